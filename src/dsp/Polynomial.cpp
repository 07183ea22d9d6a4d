#include "dsp/Polynomial.h"

#include <cmath>
#include <vector>

namespace zyrak::dsp {

namespace {

// Whole numbers below this are held exactly, and so are their products
// while those stay below it.
constexpr double kExactLimit = 0x1p53;

bool IsWholeNumber(double x) {
  return std::fabs(x) < kExactLimit && x == static_cast<double>(static_cast<int64_t>(x));
}

// The successive powers x^0, x^1, x^2, ... with IntPower's values, each from
// the one before by one multiplication while that is exact.
class PowerSequence {
 public:
  explicit PowerSequence(double x) : x_(x), exact_(IsWholeNumber(x)) {}

  double Next() {
    const int32_t k = k_++;
    double p;
    if (k == 0) {
      p = 1.0;
    } else if (x_ == 0.0) {
      p = 0.0;
    } else if (k == 1) {
      p = x_;
    } else if (k == 2) {
      p = x_ * x_;
    } else {
      // The product of two whole numbers rounds to a value of at least 2^53
      // whenever the exact product is that large, so a product below 2^53 is
      // exact.
      p = last_ * x_;
      if (!(exact_ && std::fabs(p) < kExactLimit)) p = std::pow(x_, static_cast<double>(k));
    }
    exact_ = exact_ && std::fabs(p) < kExactLimit;
    last_ = p;
    return p;
  }

 private:
  double x_;
  bool exact_;
  int32_t k_ = 0;
  double last_ = 1.0;
};

}  // namespace

double IntPower(double x, int32_t k) {
  if (k == 0) return 1.0;
  if (x == 0.0) return 0.0;
  // pow gives x itself for k = 1, and the compiler already turns pow(x, 2)
  // into x * x wherever it sees the exponent: the same values, no call.
  if (k == 1) return x;
  if (k == 2) return x * x;
  if (k > 2 && IsWholeNumber(x)) {
    // By squaring: every partial product is at most |x|^k in size (|x| >= 1),
    // so a result below 2^53 means every step was exact.
    double result = 1.0, base = x;
    for (uint32_t e = static_cast<uint32_t>(k);;) {
      if (e & 1u) result *= base;
      e >>= 1;
      if (e == 0) break;
      base *= base;
    }
    if (std::fabs(result) < kExactLimit) return result;
  }
  return std::pow(x, static_cast<double>(k));
}

double PolyCalc(const double* coefs, int32_t order, double x) {
  // The powers are IntPower's, each from the one before while that is exact
  // (written out rather than through PowerSequence: this runs once per point
  // of a whole spectrum).
  double sum = 0.0;
  if (order < 0) return sum;
  sum = sum + 1.0 * coefs[0];
  if (x == 0.0) {
    for (int32_t i = 1; i <= order; ++i) sum = sum + 0.0 * coefs[i];
    return sum;
  }
  if (order >= 1) sum = sum + x * coefs[1];
  if (order < 2) return sum;
  double power = x * x;
  sum = sum + power * coefs[2];
  bool exact = IsWholeNumber(x) && std::fabs(power) < kExactLimit;
  for (int32_t i = 3; i <= order; ++i) {
    const double next = power * x;
    if (exact && std::fabs(next) < kExactLimit) {
      power = next;
    } else {
      power = std::pow(x, static_cast<double>(i));
      exact = false;
    }
    sum = sum + power * coefs[i];
  }
  return sum;
}

namespace {

// Largest order PolyFit accepts: its normal matrix is (order + 1)^2 doubles and
// x^(2 order) overflows long before this for any real axis.
constexpr int32_t kMaxFitOrder = 1024;

}  // namespace

int32_t PolyFit(const double* x, const double* y, int32_t count, double* coefs, int32_t order) {
  if (x == nullptr || y == nullptr || coefs == nullptr || count < 1 || order < 0 || order > kMaxFitOrder)
    return kPolyFitFailed;
  const int32_t m = order + 1;
  const int32_t powers = 2 * order + 1;

  // Every element a[i][j] of the normal matrix is the sum over the points of
  // x^(i+j), so the 2 order + 1 distinct sums are formed once, each still
  // accumulated in point order, and shared by the elements with equal i + j.
  std::vector<double> powerSum(static_cast<size_t>(powers), 0.0);
  std::vector<double> b(static_cast<size_t>(m), 0.0);
  std::vector<double> xk(static_cast<size_t>(powers));
  for (int32_t k = 0; k < count; ++k) {
    PowerSequence power(x[k]);
    for (int32_t p = 0; p < powers; ++p) xk[p] = power.Next();
    for (int32_t p = 0; p < powers; ++p) powerSum[p] += xk[p];
    for (int32_t i = 0; i < m; ++i) b[i] += xk[i] * y[k];
  }
  return SolveNormalEquations(powerSum.data(), b.data(), order, coefs);
}

int32_t SolveNormalEquations(const double* powerSums, double* b, int32_t order, double* coefs) {
  const int32_t m = order + 1;
  std::vector<double> a(static_cast<size_t>(m) * m);
  auto at = [&a, m](int32_t r, int32_t c) -> double& { return a[static_cast<size_t>(r) * m + c]; };
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j < m; ++j) at(i, j) = powerSums[i + j];

  std::vector<int32_t> l(static_cast<size_t>(m));
  std::vector<double> s(static_cast<size_t>(m));
  for (int32_t i = 0; i < m; ++i) {
    l[i] = i;
    double big = 0.0;
    for (int32_t j = 0; j < m; ++j)
      if (std::fabs(at(i, j)) > big) big = std::fabs(at(i, j));
    s[i] = big;
  }

  for (int32_t k = 0; k < m - 1; ++k) {
    // Only a strictly larger ratio moves the pivot, so ties keep the earliest row.
    int32_t best = k;
    double bestRatio = std::fabs(at(l[k], k)) / s[l[k]];
    for (int32_t j = k + 1; j < m; ++j) {
      const double ratio = std::fabs(at(l[j], k)) / s[l[j]];
      if (ratio > bestRatio) {
        bestRatio = ratio;
        best = j;
      }
    }
    std::swap(l[k], l[best]);
    const int32_t pivotRow = l[k];
    for (int32_t i = k + 1; i < m; ++i) {
      const int32_t row = l[i];
      const double r = at(row, k) / at(pivotRow, k);
      for (int32_t c = k + 1; c < m; ++c) at(row, c) = at(row, c) - r * at(pivotRow, c);
      b[row] = b[row] - r * b[pivotRow];
    }
  }

  coefs[order] = b[l[order]] / at(l[order], order);
  for (int32_t i = order - 1; i >= 0; --i) {
    double sum = 0.0;
    for (int32_t j = i + 1; j <= order; ++j) sum += at(l[i], j) * coefs[j];
    coefs[i] = (b[l[i]] - sum) / at(l[i], i);
  }

  // A singular system shows itself as a zero pivot, and the divisions by it
  // leave infinities or NaNs: report that instead of success.
  for (int32_t i = 0; i <= order; ++i)
    if (!std::isfinite(coefs[i])) return kPolyFitFailed;
  return kPolyFitOk;
}

}  // namespace zyrak::dsp
