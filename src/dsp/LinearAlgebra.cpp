/*
 * Crout LU decomposition with implicit pivoting and the matching solve. ludcmp first stores each
 * row's inverse largest magnitude as its scale. For each column it then forms the upper entries,
 * and after them the lower candidates, choosing the pivot by scaled size. lubksb must receive the
 * matrix and permutation exactly as ludcmp left them. It replays the row exchanges during forward
 * substitution and then back-substitutes.
 */
#include "dsp/LinearAlgebra.h"

#include <cmath>

#include "platform/Ui.h"

namespace zyrak::dsp {

void ludcmp(DoubleMatrix& a, IntVector& permutation, double& parity, Ui& ui) {
  constexpr double kTiny = 1e-20;
  const int32_t n = a.Rows();
  DoubleVector vv(n);
  parity = 1.0;
  for (int32_t i = 0; i < n; ++i) {
    double big = 0.0;
    for (int32_t j = 0; j < n; ++j) {
      const double t = std::fabs(a[i][j]);
      if (t > big) big = t;
    }
    if (big == 0.0) ui.Message("Singular matrix in routine ludcmp");
    vv[i] = 1.0 / big;
  }
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < j; ++i) {
      double sum = a[i][j];
      for (int32_t k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0.0;
    // Starts at the diagonal so that a column of NaNs (no figure of merit
    // compares >= 0) still names a row inside the matrix.
    int32_t pivot = j;
    for (int32_t i = j; i < n; ++i) {
      double sum = a[i][j];
      for (int32_t k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      const double merit = vv[i] * std::fabs(sum);
      // With >= a tie moves the pivot to the later row.
      if (merit >= big) {
        big = merit;
        pivot = i;
      }
    }
    if (pivot != j) {
      for (int32_t k = 0; k < n; ++k) std::swap(a[pivot][k], a[j][k]);
      parity = -parity;
      // Only the scales of rows after j are read again, so row j's scale need not be kept.
      vv[pivot] = vv[j];
    }
    permutation[j] = pivot;
    if (a[j][j] == 0.0) a[j][j] = kTiny;
    if (j != n - 1) {
      const double inverse = 1.0 / a[j][j];
      // The subdiagonal entries become multipliers of a unit lower triangle whose ones are not
      // stored.
      for (int32_t i = j + 1; i < n; ++i) a[i][j] *= inverse;
    }
  }
}

void lubksb(const DoubleMatrix& a, const IntVector& permutation, DoubleVector& b) {
  const int32_t n = a.Rows();
  int32_t first = -1;  // first row whose right-hand side is nonzero
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = permutation[i];
    double sum = b[p];
    // Applies the exchange made at step i before row i is solved, so the recorded exchanges replay
    // in their original order.
    b[p] = b[i];
    if (first >= 0) {
      // Leading rows with a zero right-hand side stay zero, so the sum starts at the first nonzero
      // row.
      for (int32_t j = first; j < i; ++j) sum -= a[i][j] * b[j];
    } else if (sum != 0.0) {
      first = i;
    }
    b[i] = sum;
  }
  for (int32_t i = n - 1; i >= 0; --i) {
    double sum = b[i];
    for (int32_t j = i + 1; j < n; ++j) sum -= a[i][j] * b[j];
    // Back substitution through the upper triangle, whose diagonal holds the pivots.
    b[i] = sum / a[i][i];
  }
}

}  // namespace zyrak::dsp
