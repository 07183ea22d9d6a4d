// Small dense containers for the numeric helpers: a vector of doubles, a
// vector of 32-bit integers (the LU row record) and a row-major matrix whose
// rows are reached through row pointers into one contiguous block.
//
// Storage is allocated uninitialised, like the fixed-size work arrays these
// replace; every routine that uses them writes before it reads. A negative
// size throws std::length_error, which the export guard turns into a failure.
#pragma once

#include <cstdint>
#include <memory>

namespace zyrak::dsp {

template <class T>
class BasicVector {
 public:
  explicit BasicVector(int32_t size) : size_(CheckedSize(size)), data_(std::make_unique_for_overwrite<T[]>(size_)) {}

  int32_t Size() const { return size_; }
  T* Data() { return data_.get(); }
  const T* Data() const { return data_.get(); }
  T& operator[](int32_t i) { return data_[i]; }
  const T& operator[](int32_t i) const { return data_[i]; }

 private:
  static int32_t CheckedSize(int32_t size);

  int32_t size_;
  std::unique_ptr<T[]> data_;
};

using DoubleVector = BasicVector<double>;
using IntVector = BasicVector<int32_t>;

class DoubleMatrix {
 public:
  DoubleMatrix(int32_t rows, int32_t columns);

  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  // Row i as a pointer to its Columns() elements.
  double* operator[](int32_t i) { return rowPointers_[i]; }
  const double* operator[](int32_t i) const { return rowPointers_[i]; }

 private:
  int32_t rows_;
  int32_t columns_;
  std::unique_ptr<double[]> block_;
  std::unique_ptr<double*[]> rowPointers_;
};

}  // namespace zyrak::dsp
