/*
 * Checks sizes and lays out storage: vectors refuse negative sizes, and the matrix allocates one
 * uninitialised block plus a table of row pointers into it.
 */
#include "dsp/Containers.h"

#include <stdexcept>

namespace zyrak::dsp {

template <class T>
int32_t BasicVector<T>::CheckedSize(int32_t size) {
  if (size < 0) throw std::length_error("negative vector size");
  return size;
}

// CheckedSize is defined only here, so these two are the element types BasicVector can be built
// with.
template class BasicVector<double>;
template class BasicVector<int32_t>;

DoubleMatrix::DoubleMatrix(int32_t rows, int32_t columns) : rows_(rows), columns_(columns) {
  if (rows < 0 || columns < 0) throw std::length_error("negative matrix size");
  // Widened before multiplying, so 50000 x 50000 stays exactly 2.5e9 instead of wrapping in
  // int32_t.
  const size_t elements = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  block_ = std::make_unique_for_overwrite<double[]>(elements);
  rowPointers_ = std::make_unique_for_overwrite<double*[]>(static_cast<size_t>(rows));
  for (int32_t i = 0; i < rows; ++i) rowPointers_[i] = block_.get() + static_cast<size_t>(i) * columns;
}

}  // namespace zyrak::dsp
