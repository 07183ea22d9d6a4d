#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "MessageRecorder.h"
#include "ReferenceLoops.h"
#include "dsp/DataExport.h"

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
  // The segment cubics come from normal equations in raw nanometres (x^6
  // near 1e16), which keeps about five decimals of a pixel.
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

}  // namespace
}  // namespace zyrak::dsp
