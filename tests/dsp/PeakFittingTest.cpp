/*
 * Tests CurveFitting and GetPeakFitting on peaks built from exact formulas, so the expected centre
 * is known in advance. CurveFitting takes x and y arrays and returns the centre as a double, with
 * -1.0 meaning refused; the Gaussian and Lorentzian methods overwrite y with their transformed
 * values. GetPeakFitting takes raw uint16 pixels and a starting pixel and reports through kPeakOk,
 * kPeakBadArguments or kPeakAtDataEnd. The refusal test shows it writes the centre only on
 * kPeakOk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/PeakFitting.h"

namespace zyrak::dsp {
namespace {

TEST(CurveFitting, CentroidGaussianLorentzian) {
  const double x3[] = {1, 2, 3};
  double y3[] = {1, 2, 1};
  // The symmetric triple 1, 2, 1 around x = 2 is expected to give exactly 2.
  EXPECT_EQ(CurveFitting(x3, y3, 3, kCentroid), 2.0);

  std::vector<double> x, gauss, lorentz;
  for (int i = 3; i <= 8; ++i) {
    x.push_back(i);
    // The log of this Gaussian and the reciprocal of this Lorentzian are both parabolas with
    // vertex 5.3, which the fits must recover to 1e-9.
    gauss.push_back(std::exp(-(i - 5.3) * (i - 5.3)));
    lorentz.push_back(1.0 / (1.0 + (i - 5.3) * (i - 5.3)));
  }
  EXPECT_NEAR(CurveFitting(x.data(), gauss.data(), 6, kGaussian), 5.3, 1e-9);
  EXPECT_NEAR(gauss[0], -(3 - 5.3) * (3 - 5.3), 1e-12);  // y now holds ln y
  EXPECT_NEAR(CurveFitting(x.data(), lorentz.data(), 6, kLorentzian), 5.3, 1e-9);
  EXPECT_NEAR(lorentz[0], 1.0 + (3 - 5.3) * (3 - 5.3), 1e-12);  // and 1 / y
}

TEST(CurveFitting, UnknownMethodOrNoPointsIsMinusOneAndTouchesNothing) {
  const double x[] = {1, 2, 3};
  double y[] = {1, 2, 1};
  EXPECT_EQ(CurveFitting(x, y, 3, 3), -1.0);
  EXPECT_EQ(CurveFitting(x, y, 3, -1), -1.0);
  EXPECT_EQ(CurveFitting(x, y, 0, kGaussian), -1.0);
  EXPECT_EQ(CurveFitting(nullptr, y, 3, kCentroid), -1.0);
  // Y is unchanged, so a refusal returns before any transform of y.
  EXPECT_EQ(y[1], 2.0);
}

TEST(CurveFitting, ZeroIntensityGivesANonFiniteCentre) {
  const double x[] = {1, 2, 3};
  double y[] = {0, 2, 1};
  // The Gaussian takes the log of y, and y[0] = 0 makes the centre non-finite instead of a
  // refusal.
  EXPECT_FALSE(std::isfinite(CurveFitting(x, y, 3, kGaussian)));
}

// A raw spectrum: dark level 100 and a symmetric peak on `centre`.
std::vector<uint16_t> RawPeak(int pixels, int centre, double halfWidth = 3.0) {
  // For example, with centre 100 and half-width 3, pixel 100 reads 3100 and pixel 103 reads 100 +
  // round(3000·e⁻¹) = 1204.
  std::vector<uint16_t> data(pixels, 100);
  for (int i = 0; i < pixels; ++i) {
    const double d = (i - centre) / halfWidth;
    data[i] = static_cast<uint16_t>(100 + std::lround(3000.0 * std::exp(-d * d)));
  }
  return data;
}

TEST(GetPeakFitting, SymmetricPeakIsFoundOnItsPixelByEveryMethod) {
  const auto data = RawPeak(256, 100);
  for (int method : {kCentroid, kGaussian, kLorentzian}) {
    double centre = 0;
    ASSERT_EQ(GetPeakFitting(data.data(), 256, 100, method, centre), kPeakOk) << method;
    EXPECT_NEAR(centre, 100.0, 1e-9) << method;
  }
  double centre = 0;
  // Unknown method 9 still reports kPeakOk but writes -1 as the centre.
  EXPECT_EQ(GetPeakFitting(data.data(), 256, 100, 9, centre), kPeakOk);
  EXPECT_EQ(centre, -1.0);
}

TEST(GetPeakFitting, SubPixelCentre) {
  std::vector<uint16_t> data(256);
  for (int i = 0; i < 256; ++i) {
    // The true centre lies between pixels. The search starts at pixel 120 and must land within
    // 0.05 of 120.4.
    const double d = (i - 120.4) / 4.0;
    data[i] = static_cast<uint16_t>(std::lround(100 + 20000.0 * std::exp(-d * d)));
  }
  double centre = 0;
  ASSERT_EQ(GetPeakFitting(data.data(), 256, 120, kGaussian, centre), kPeakOk);
  EXPECT_NEAR(centre, 120.4, 0.05);
}

TEST(GetPeakFitting, RefusalsAndPeaksAtTheEnds) {
  const auto data = RawPeak(256, 100);
  double centre = 7.0;
  EXPECT_EQ(GetPeakFitting(nullptr, 256, 100, 0, centre), kPeakBadArguments);
  EXPECT_EQ(GetPeakFitting(data.data(), 0, 100, 0, centre), kPeakBadArguments);
  EXPECT_EQ(GetPeakFitting(data.data(), 256, 0, 0, centre), kPeakBadArguments);
  EXPECT_EQ(GetPeakFitting(data.data(), 256, 256, 0, centre), kPeakBadArguments);
  EXPECT_EQ(GetPeakFitting(data.data(), 29, 20, 0, centre), kPeakBadArguments);  // no baseline window
  EXPECT_EQ(centre, 7.0);

  // A zero dark level makes the threshold 0: every pixel qualifies.
  const std::vector<uint16_t> dark(100, 0);
  // Flat zero data lets the qualifying region run to both ends of the array.
  EXPECT_EQ(GetPeakFitting(dark.data(), 100, 50, 0, centre), kPeakAtDataEnd);
  // Peaks whose flank runs into either end.
  const auto left = RawPeak(256, 2, 6.0);
  EXPECT_EQ(GetPeakFitting(left.data(), 256, 3, 0, centre), kPeakAtDataEnd);
  const auto right = RawPeak(256, 250, 6.0);
  EXPECT_EQ(GetPeakFitting(right.data(), 256, 250, 0, centre), kPeakAtDataEnd);
  // A peak on the very last pixel has no right flank to read.
  auto last = RawPeak(256, 100);
  last[255] = 4000;
  EXPECT_EQ(GetPeakFitting(last.data(), 256, 255, 0, centre), kPeakAtDataEnd);
  // Still 7.0 after every non-kPeakOk call, so failures leave the centre untouched.
  EXPECT_EQ(centre, 7.0);
}

}  // namespace
}  // namespace zyrak::dsp
