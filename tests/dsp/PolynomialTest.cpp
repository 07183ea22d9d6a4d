#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "ReferenceLoops.h"
#include "dsp/Polynomial.h"

namespace zyrak::dsp {
namespace {

TEST(IntPower, ZeroExponentIsOneAndZeroBaseIsZero) {
  EXPECT_EQ(IntPower(0.0, 0), 1.0);
  EXPECT_EQ(IntPower(-7.5, 0), 1.0);
  EXPECT_EQ(IntPower(0.0, 3), 0.0);
  EXPECT_EQ(IntPower(-2.0, 3), -8.0);
  EXPECT_EQ(IntPower(1.5, 1), 1.5);
}

TEST(PolyCalc, SumsTermsInAscendingPowers) {
  const double c[] = {500.0, 0.25, -1e-5, 2e-9};
  EXPECT_EQ(PolyCalc(c, 0, 123.0), 500.0);
  EXPECT_EQ(PolyCalc(c, 3, 0.0), 500.0);
  EXPECT_EQ(PolyCalc(c, -1, 10.0), 0.0);
  // The summation is term by term, not Horner: the same order of operations.
  const double x = 1023.0;
  const double expected = ((((0.0 + 1.0 * c[0]) + x * c[1]) + std::pow(x, 2.0) * c[2]) + std::pow(x, 3.0) * c[3]);
  EXPECT_EQ(PolyCalc(c, 3, x), expected);
}

TEST(PolyFit, OrderZeroIsTheMean) {
  const double x[] = {1, 2, 3, 4};
  const double y[] = {2, 4, 4, 6};
  double c[1];
  EXPECT_EQ(PolyFit(x, y, 4, c, 0), 1);
  EXPECT_DOUBLE_EQ(c[0], 4.0);
}

TEST(PolyFit, ReproducesTheInterpolatingPolynomialThroughOrderPlusOnePoints) {
  const double truth[] = {3.0, -2.0, 0.5, 0.125};
  const double x[] = {-1.5, 0.0, 2.0, 3.5};
  double y[4];
  for (int i = 0; i < 4; ++i) y[i] = PolyCalc(truth, 3, x[i]);
  double c[4];
  ASSERT_EQ(PolyFit(x, y, 4, c, 3), 1);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], truth[i], 1e-12);
}

// A singular system used to come back as success with non-finite
// coefficients; it is now a failure (the coefficients stay non-finite).
TEST(PolyFit, SingularSystemIsAFailure) {
  const double x[] = {2, 2, 2, 2, 2};
  const double y[] = {1, 2, 3, 4, 5};
  double c[3];
  EXPECT_EQ(PolyFit(x, y, 5, c, 1), kPolyFitFailed);
  EXPECT_FALSE(std::isfinite(c[0]) && std::isfinite(c[1]));
  const double two[] = {1.0, 3.0};
  EXPECT_EQ(PolyFit(two, y, 2, c, 2), kPolyFitFailed);  // three coefficients, two points
}

TEST(PolyFit, RefusesUnusableArguments) {
  const double x[] = {1, 2, 3};
  double c[4] = {7, 7, 7, 7};
  EXPECT_EQ(PolyFit(nullptr, x, 3, c, 1), kPolyFitFailed);
  EXPECT_EQ(PolyFit(x, nullptr, 3, c, 1), kPolyFitFailed);
  EXPECT_EQ(PolyFit(x, x, 3, nullptr, 1), kPolyFitFailed);
  EXPECT_EQ(PolyFit(x, x, 0, c, 1), kPolyFitFailed);
  EXPECT_EQ(PolyFit(x, x, -3, c, 1), kPolyFitFailed);
  EXPECT_EQ(PolyFit(x, x, 3, c, -1), kPolyFitFailed);
  EXPECT_EQ(PolyFit(x, x, 3, c, 2147483647), kPolyFitFailed);
  EXPECT_EQ(c[0], 7.0);
}

// Least squares by Householder QR of the Vandermonde matrix in long double:
// a route that shares nothing with the normal equations.
std::vector<long double> QrFit(const std::vector<double>& x, const std::vector<double>& y, int order) {
  const int n = static_cast<int>(x.size()), m = order + 1;
  std::vector<std::vector<long double>> a(n, std::vector<long double>(m));
  std::vector<long double> b(y.begin(), y.end());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) a[i][j] = std::pow(static_cast<long double>(x[i]), j);
  for (int k = 0; k < m; ++k) {
    long double norm = 0;
    for (int i = k; i < n; ++i) norm += a[i][k] * a[i][k];
    norm = std::sqrt(norm);
    const long double alpha = a[k][k] > 0 ? -norm : norm;
    std::vector<long double> v(n, 0);
    for (int i = k; i < n; ++i) v[i] = a[i][k];
    v[k] -= alpha;
    long double vv = 0;
    for (int i = k; i < n; ++i) vv += v[i] * v[i];
    for (int j = k; j < m; ++j) {
      long double d = 0;
      for (int i = k; i < n; ++i) d += v[i] * a[i][j];
      for (int i = k; i < n; ++i) a[i][j] -= 2 * d / vv * v[i];
    }
    long double d = 0;
    for (int i = k; i < n; ++i) d += v[i] * b[i];
    for (int i = k; i < n; ++i) b[i] -= 2 * d / vv * v[i];
  }
  std::vector<long double> c(m);
  for (int i = m - 1; i >= 0; --i) {
    long double s = b[i];
    for (int j = i + 1; j < m; ++j) s -= a[i][j] * c[j];
    c[i] = s / a[i][i];
  }
  return c;
}

TEST(PolyFit, AgreesWithAnIndependentLeastSquaresFit) {
  std::mt19937 rng(20261212);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (int order = 1; order <= 4; ++order) {
    // Pixel-like abscissae centred near zero keep the normal equations well
    // enough conditioned to compare closely.
    std::vector<double> x, y;
    for (int i = 0; i < 40; ++i) {
      x.push_back(-2.0 + 0.1 * i);
      y.push_back(3.0 - x.back() + 0.5 * x.back() * x.back() + 0.3 * noise(rng));
    }
    std::vector<double> c(order + 1);
    ASSERT_EQ(PolyFit(x.data(), y.data(), 40, c.data(), order), 1);
    const auto ref = QrFit(x, y, order);
    for (int i = 0; i <= order; ++i)
      EXPECT_NEAR(c[i], static_cast<double>(ref[i]), 1e-9 * (1.0 + std::fabs(static_cast<double>(ref[i]))))
          << "order " << order << " coefficient " << i;
  }
}


// Whole-number bases are multiplied out while the power stays below 2^53; the
// values must be the ones pow gives, on both sides of that limit.
TEST(IntPower, WholeBasesGiveExactlyWhatPowGives) {
  const double bases[] = {2, -2, 3, -3, 7, 10, 1023, 2047, 65535, -65537, 208063, 208064, -208064, 1048575,
                          94906265, 94906266, 67108864, 1e15, 9007199254740991.0, 9007199254740992.0, 1e300};
  for (double x : bases)
    for (int32_t k = 3; k <= 64; ++k)
      EXPECT_EQ(IntPower(x, k), std::pow(x, static_cast<double>(k))) << x << "^" << k;
  EXPECT_EQ(IntPower(-1.0, 1000001), -1.0);
  EXPECT_EQ(IntPower(1.0, 2147483647), 1.0);
}

// PolyCalc and PolyFit build their powers one from the other while exact:
// the same bits as taking each power with pow, for pixel indices on both
// sides of 208,063 (where x^3 passes 2^53) and for fractional values.
TEST(PolyCalc, SameBitsAsTermByTermPow) {
  const double c[] = {350.0, 0.2, -2e-6, 1e-11, -3e-17, 1e-23};
  for (int32_t order = 0; order <= 5; ++order)
    for (double x = -3.0; x < 300000.0; x += 997.0)
      for (double dx : {0.0, 0.5, 0.1}) {
        double expected = 0.0;
        for (int32_t i = 0; i <= order; ++i) expected = expected + reference::Power(x + dx, i) * c[i];
        ASSERT_EQ(PolyCalc(c, order, x + dx), expected) << "order " << order << " x " << x + dx;
      }
}

TEST(PolyFit, SameBitsAsFittingWithPow) {
  for (double first : {0.0, 200000.0}) {
    std::vector<double> x, y;
    for (int i = 0; i < 4096; ++i) {
      x.push_back(first + i);
      y.push_back(400.0 + 0.15 * x.back() - 1e-6 * x.back() * x.back());
    }
    double got[4], expected[4];
    ASSERT_EQ(PolyFit(x.data(), y.data(), 4096, got, 3), kPolyFitOk);
    reference::PolyFit3(x.data(), y.data(), 4096, expected);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], expected[i]) << first << " coefficient " << i;
  }
}

}  // namespace
}  // namespace zyrak::dsp
