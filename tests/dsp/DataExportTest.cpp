#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <vector>

#include "MessageRecorder.h"
#include "ReferenceLoops.h"
#include "dsp/DataExport.h"
#include "dsp/ExportSegments.h"
#include "dsp/Polynomial.h"

namespace zyrak::dsp {
namespace {

static_assert(sizeof(ExportCoefficients) == 144);
static_assert(offsetof(ExportCoefficients, a) == 8 && offsetof(ExportCoefficients, b) == 40);
static_assert(offsetof(ExportCoefficients, s) == 112);

constexpr double kUnwritten = -999.0;

struct DataExportTest : ::testing::Test {
  testing::RecordingUi r;
  std::vector<double> spectrum;
  ExportCoefficients coefs{};

  // wavelength = 2 * pixel, pixel = wavelength / 2, over `pixels` pixels.
  void DoublingCalibration(int pixels) {
    coefs = ExportCoefficients{};
    coefs.a[1] = 2.0;
    coefs.b[1] = 0.5;
    spectrum.resize(pixels);
    for (int p = 0; p < pixels; ++p) spectrum[p] = 1000.0 + 3.0 * p + (p % 5) * 0.25;
  }

  std::vector<double> Run(int option, int start, int end, int inc, int pixels, int32_t& result, bool raman = true) {
    const int32_t params[5] = {option, start, end, inc, pixels};
    std::vector<double> out(2000, kUnwritten);
    int32_t count = -7;
    result = DataExport(params, coefs, raman, spectrum.data(), out.data(), count, r.ui);
    out.resize(count);
    return out;
  }
};

TEST_F(DataExportTest, AxisRunsEitherWay) {
  DoublingCalibration(1000);
  int32_t result = 0;
  auto down = Run(0, 500, 400, 10, 1000, result);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(down.size(), 11u);
  for (int i = 0; i <= 10; ++i) EXPECT_NEAR(down[i], spectrum[(500 - 10 * i) / 2], 1e-9) << i;
  auto up = Run(0, 400, 405, 2, 1000, result);
  ASSERT_EQ(up.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(up[i], spectrum[200 + i], 1e-9) << i;
}

TEST_F(DataExportTest, LinearInterpolationBetweenPixels) {
  DoublingCalibration(1000);
  int32_t result = 0;
  const auto out = Run(0, 20, 1990, 1, 1000, result);
  ASSERT_EQ(out.size(), 1971u);
  for (int i = 0; i < 1971; ++i) {
    const int x = 20 + i;
    const double expected = x % 2 == 0 ? spectrum[x / 2] : (spectrum[(x - 1) / 2] + spectrum[(x + 1) / 2]) / 2.0;
    EXPECT_NEAR(out[i], expected, 1e-8) << x;
  }
}

// The export must do exactly the plain loop's arithmetic: same samples, same
// closing points, same fits, same evaluation, bit for bit.
TEST_F(DataExportTest, MatchesThePlainLoopBitForBit) {
  spectrum.resize(3000);
  for (int p = 0; p < 3000; ++p) spectrum[p] = 500.0 + 400.0 * std::sin(p * 0.01) + (p % 3);
  coefs = ExportCoefficients{};
  const double a[4] = {350.0, 0.2, -2e-6, 1e-11};
  const double b[4] = {-1750.0, 5.0, 0.0, 0.0};
  for (int i = 0; i < 4; ++i) {
    coefs.a[i] = a[i];
    coefs.b[i] = b[i];
  }
  int32_t result = 0;
  const auto out = Run(0, 360, 900, 1, 3000, result);
  ASSERT_EQ(result, 1);
  reference::Segment segments[10];
  reference::BuildSegments(a, 3000, segments);
  std::vector<double> expected(out.size(), kUnwritten);
  reference::ResampleWavelength(b, segments, 300, spectrum.data(), 3000, 360, 1, static_cast<int32_t>(out.size()),
                                expected.data());
  EXPECT_EQ(out, expected);
}

TEST_F(DataExportTest, LastPixelAndBeyond) {
  DoublingCalibration(1000);
  int32_t result = 0;
  // 1998 is pixel 999 exactly, 1999 lies inside the last pixel, 2002 and -4
  // are outside the spectrum and are not written.
  const auto out = Run(0, 1998, 2002, 1, 1000, result);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_NEAR(out[0], spectrum[999], 1e-9);
  EXPECT_NEAR(out[1], spectrum[999], 1e-9);
  EXPECT_EQ(out[4], kUnwritten);
  const auto before = Run(0, -4, -4, 1, 1000, result);
  EXPECT_EQ(before[0], kUnwritten);
}

TEST_F(DataExportTest, WavenumberAndRamanShiftAxes) {
  // A realistic grating: 500 nm + 0.1 nm per pixel, its inverse exact.
  spectrum.resize(2048);
  for (int p = 0; p < 2048; ++p) spectrum[p] = p;  // the value is the pixel
  coefs = ExportCoefficients{};
  coefs.laserWavelength = 500.0;
  coefs.a[0] = 500.0;
  coefs.a[1] = 0.1;
  coefs.b[0] = -5000.0;
  coefs.b[1] = 10.0;
  int32_t result = 0;
  // The segment cubics are least-squares fits of a straight line here, good
  // to far better than this.
  const double tolerance = 1e-4;
  // 18000 cm^-1 is 555.5556 nm: pixel 555.556.
  auto wavenumber = Run(1, 18000, 18000, 1, 2048, result);
  ASSERT_EQ(result, 1);
  EXPECT_NEAR(wavenumber[0], (1e7 / 18000 - 500.0) / 0.1, tolerance);
  // Laser 500 nm = 20000 cm^-1; a 1000 cm^-1 shift is 1e7 / 19000 nm.
  auto shift = Run(2, 1000, 1000, 1, 2048, result);
  EXPECT_NEAR(shift[0], (1e7 / 19000 - 500.0) / 0.1, tolerance);
  // A laser wavelength of 0 puts the line at 0 cm^-1: v = 1e7 / -x < 0 nm,
  // outside the spectrum.
  coefs.laserWavelength = 0.0;
  shift = Run(2, 1000, 1000, 1, 2048, result);
  EXPECT_EQ(shift[0], kUnwritten);
  // Options outside 0..2 are the wavelength axis.
  auto other = Run(7, 600, 600, 1, 2048, result);
  EXPECT_NEAR(other[0], 1000.0, tolerance);
}

TEST_F(DataExportTest, RamanCoefficientsMapTheShiftDirectly) {
  spectrum.resize(1024);
  for (int p = 0; p < 1024; ++p) spectrum[p] = p;
  coefs = ExportCoefficients{};
  coefs.nRamanCoefs = 1;
  coefs.r[0] = 100.0;  // shift = 100 + 2 p
  coefs.r[1] = 2.0;
  coefs.s[0] = -50.0;
  coefs.s[1] = 0.5;
  int32_t result = 0;
  auto out = Run(2, 101, 301, 100, 1024, result);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NEAR(out[0], 0.5, 1e-9);
  EXPECT_NEAR(out[1], 50.5, 1e-9);
  EXPECT_NEAR(out[2], 100.5, 1e-9);
  // The plain export has no Raman set: the same block is read as wavelength
  // coefficients, all zero here, so no point lands in the spectrum.
  out = Run(2, 101, 301, 100, 1024, result, false);
  EXPECT_EQ(result, 1);
  for (double v : out) EXPECT_EQ(v, kUnwritten);
}

TEST_F(DataExportTest, Refusals) {
  DoublingCalibration(1000);
  int32_t result = 0;
  auto out = Run(0, 400, 500, 0, 1000, result);
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(r.messages.texts, std::vector<std::string>{"nIncX can't be zero"});
  out = Run(0, 400, 500, -10, 1000, result);  // a negative step
  EXPECT_EQ(result, -1);
  out = Run(0, 400, 500, 10, 299, result);  // too few pixels for ten cubic segments
  EXPECT_EQ(result, -1);
  out = Run(0, -2147483647 - 1, 2147483647, 1, 1000, result);  // more points than a count holds
  EXPECT_EQ(result, -1);
  EXPECT_EQ(r.messages.texts.size(), 1u);
}


// The segment is chosen by a Horner value with an error bound, and by
// PolyCalc only close to a boundary: on a wavenumber axis (fractional axis
// values, where PolyCalc calls pow) the export must still do exactly the
// plain loop's arithmetic.
TEST_F(DataExportTest, WavenumberAxisMatchesThePlainLoopBitForBit) {
  spectrum.resize(3000);
  for (int p = 0; p < 3000; ++p) spectrum[p] = 500.0 + 400.0 * std::sin(p * 0.01) + (p % 3);
  coefs = ExportCoefficients{};
  const double a[4] = {350.0, 0.2, -2e-6, 1e-11};
  // A fitted inverse, as callers pass one: not the exact inverse of a.
  std::vector<double> px, nm;
  for (int p = 0; p < 3000; ++p) {
    px.push_back(p);
    nm.push_back(PolyCalc(a, 3, p));
  }
  double b[4];
  ASSERT_EQ(PolyFit(nm.data(), px.data(), 3000, b, 3), kPolyFitOk);
  for (int i = 0; i < 4; ++i) {
    coefs.a[i] = a[i];
    coefs.b[i] = b[i];
  }
  const int32_t params[5] = {1, 10600, 28500, 1, 3000};
  std::vector<double> out(17901, kUnwritten);
  int32_t count = 0;
  ASSERT_EQ(DataExport(params, coefs, false, spectrum.data(), out.data(), count, r.ui), 1);
  ASSERT_EQ(count, 17901);
  reference::Segment segments[10];
  reference::BuildSegments(a, 3000, segments);
  std::vector<double> v(17901), expected(17901, kUnwritten);
  for (int i = 0; i < 17901; ++i) v[i] = 1e7 / (10600.0 + i);
  reference::ResampleAt(b, segments, 300, spectrum.data(), 3000, v.data(), 17901, expected.data());
  EXPECT_EQ(out, expected);
}

// Axis values within a few units in the last place of every segment boundary
// of several cubics: the finder agrees with PolyCalc each time.
TEST(SegmentFinder, AgreesWithPolyCalcAtTheBoundaries) {
  const double inverses[][4] = {{-1750.0, 5.0, 0.0, 0.0},
                                {-1752.3, 5.01, 1e-4, -3e-7},
                                {-3.1e4, 61.0, -0.013, 2.2e-6},
                                {1e5, -120.0, 0.03, -1e-6}};
  const int32_t width = 300;
  int checked = 0;
  for (const auto& b : inverses) {
    const SegmentFinder finder(b, width);
    for (int j = 1; j < kExportSegments; ++j) {
      // Newton for PolyCalc(b, v) = j * width from the linear guess.
      double v = (j * width - b[0]) / b[1];
      for (int it = 0; it < 60; ++it) {
        const double f = PolyCalc(b, 3, v) - j * width;
        const double df = b[1] + 2 * b[2] * v + 3 * b[3] * v * v;
        v -= f / df;
      }
      for (int step = -40; step <= 40; ++step) {
        double w = v;
        for (int s = 0; s < std::abs(step); ++s) w = std::nextafter(w, step < 0 ? -1e300 : 1e300);
        ASSERT_EQ(finder.Find(w), SegmentOf(PolyCalc(b, 3, w) / width)) << "boundary " << j << " v " << w;
        ++checked;
      }
    }
    for (double w : {0.0, -1e300, 1e300, std::nan(""), std::numeric_limits<double>::infinity()})
      EXPECT_EQ(finder.Find(w), SegmentOf(PolyCalc(b, 3, w) / width)) << w;
  }
  EXPECT_EQ(checked, 4 * 9 * 81);
}

// The segment fits used to be made in raw axis units, with sums of x^6 near
// 1e36 at a million pixels: the mapping drifted by up to a tenth of a pixel.
// With a straight calibration (pixel p at 350 + p / 4 nm) and the pixel
// number as the value, every exported point must read its own pixel.
TEST_F(DataExportTest, NoDriftAtAMillionPixels) {
  const int pixels = 1 << 20;
  spectrum.resize(pixels);
  for (int p = 0; p < pixels; ++p) spectrum[p] = p;
  coefs = ExportCoefficients{};
  coefs.a[0] = 350.0;
  coefs.a[1] = 0.25;
  coefs.b[0] = -1400.0;
  coefs.b[1] = 4.0;
  const int32_t params[5] = {0, 350, 262493, 1, pixels};
  std::vector<double> out(262144, kUnwritten);
  int32_t count = 0;
  ASSERT_EQ(DataExport(params, coefs, false, spectrum.data(), out.data(), count, r.ui), 1);
  ASSERT_EQ(count, 262144);
  double worst = 0.0;
  for (int i = 0; i < count; ++i) worst = std::max(worst, std::fabs(out[i] - 4.0 * i));
  EXPECT_LT(worst, 1e-6);
}

}  // namespace
}  // namespace zyrak::dsp
