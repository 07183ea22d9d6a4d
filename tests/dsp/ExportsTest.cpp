// The exports as an application sees them: messages reach the installed
// handler, unusable pointers and counts are refused, and random, non-finite
// and extreme arguments never crash or write outside the caller's arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "MessageRecorder.h"
#include "api/TheLibrary.h"
#include "dsp/DataExport.h"
#include "zyrakusb.h"

namespace zyrak::dsp {
namespace {

// SetUp attaches the recorder to a freshly reset library's ui, so every message text shown during
// a test is appended to messages.texts and answered with OK. TearDown resets again so that no
// handler pointing into this fixture outlives it.
struct DspExports : ::testing::Test {
  testing::MessageRecorder messages;
  void SetUp() override { messages.Attach(ResetLibrary().ui); }
  void TearDown() override { ResetLibrary(); }
};

// Two refusals that should each show exactly one message: half = 1 for the derivative, and a zero
// fourth parameter for the export. The final vector comparison also checks their order and that
// nothing else was shown.
TEST_F(DspExports, MessagesReachTheApplicationHandler) {
  double in[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out[8];
  EXPECT_EQ(zyrakConvertDerivativeDouble(1, 1, 2, 0, in, out, 8), -1);
  const int32_t params[5] = {0, 400, 500, 0, 1000};
  const double coefs[9] = {};
  int32_t count = 5;
  EXPECT_EQ(zyrakDataExport(params, coefs, in, out, &count), -1);
  // Count was 5 on entry, so this checks that a failed export clears it rather than leaving it
  // alone.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(messages.texts, (std::vector<std::string>{"nPointHalf must be more than 1", "nIncX can't be zero"}));
}

// Every refusal here must be silent: the last check requires that none of them produced a message.
TEST_F(DspExports, NullPointersAndEmptyArraysAreRefused) {
  double d[4] = {1, 2, 3, 4}, out[4];
  uint16_t raw[4] = {1, 2, 3, 4};
  int32_t count = 9;
  const int32_t params[5] = {0, 400, 500, 10, 1000};
  ExportCoefficients block{};
  EXPECT_EQ(zyrakPolyFit(nullptr, d, 4, out, 1), -1);
  EXPECT_EQ(zyrakPolyFit(d, d, 0, out, 1), -1);
  EXPECT_EQ(zyrakSmoothingUSB(0, 1, nullptr, 4), -1);
  EXPECT_EQ(zyrakSmoothingUSB(0, 1, d, 0), -1);
  EXPECT_EQ(zyrakConvertDerivativeDouble(1, 2, 2, 0, nullptr, out, 4), -1);
  EXPECT_EQ(zyrakConvertDerivativeDouble(1, 2, 2, 0, d, nullptr, 4), -1);
  EXPECT_EQ(zyrakConvertDerivativeInt(1, 2, 2, 0, raw, out, -1), -1);
  EXPECT_EQ(zyrakDifferentiateDouble(1, d, nullptr, out, 4), -1);
  EXPECT_EQ(zyrakCurveFitting(d, nullptr, 4, 0), -1.0);
  EXPECT_EQ(zyrakGetPeakFitting(raw, 4, 2, 0, nullptr), -1);
  EXPECT_EQ(zyrakDataExport(params, nullptr, d, out, &count), -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(zyrakDataExport1(params, &block, nullptr, out, &count), -1);
  EXPECT_EQ(zyrakDataExport1(params, &block, d, out, nullptr), -1);
  // Result is preset to 5.0 so the next check shows that null coefficients produce an explicit
  // 0.0.
  double result = 5.0;
  zyrakPolyCalc(nullptr, 3, 2.0, &result);
  EXPECT_EQ(result, 0.0);
  zyrakPolyCalc(d, 3, 2.0, nullptr);  // nothing to write to: nothing happens
  EXPECT_EQ(zyrakSaveData(), 1);
  EXPECT_TRUE(messages.texts.empty());
}

// Three equal x values make a straight-line fit singular, which is refused. With x = y = 1,2,3 the
// fit is c = {0, 1}, so evaluating at 10 gives 10.
TEST_F(DspExports, PolyFitReportsASingularSystem) {
  const double x[] = {3, 3, 3}, y[] = {1, 2, 3};
  double c[2];
  EXPECT_EQ(zyrakPolyFit(x, y, 3, c, 1), -1);
  const double x2[] = {1, 2, 3};
  EXPECT_EQ(zyrakPolyFit(x2, y, 3, c, 1), 1);
  EXPECT_NEAR(c[0], 0.0, 1e-12);
  EXPECT_NEAR(c[1], 1.0, 1e-12);
  double v = 0;
  zyrakPolyCalc(c, 1, 10.0, &v);
  EXPECT_NEAR(v, 10.0, 1e-10);
}

// ---- fuzz ----

constexpr int kGuard = 16;
// Every slot outside the usable window keeps this value, and Intact compares against it exactly.
constexpr double kCanary = 1.2345e300;

// An output array with canaries either side: writes outside it show up
// here, and under AddressSanitizer so do writes beyond the canaries.
struct Guarded {
  // Layout is kGuard canaries, then n usable slots, then kGuard more canaries. For example, n = 5
  // gives 37 doubles with the window at indices 16 to 20.
  std::vector<double> storage;
  explicit Guarded(size_t n) : storage(n + 2 * kGuard, kCanary) {}
  double* data() { return storage.data() + kGuard; }
  // Checks both guard blocks from the outside in. A NaN written over a canary also fails, because
  // NaN never compares equal.
  bool Intact() const {
    for (int i = 0; i < kGuard; ++i)
      if (storage[i] != kCanary || storage[storage.size() - 1 - i] != kCanary) return false;
    return true;
  }
};

// All draws come from one generator, so a seed replays a whole run only while the order of draws
// stays unchanged.
struct Fuzz {
  std::mt19937 rng;
  explicit Fuzz(unsigned seed) : rng(seed) {}

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
  // Small, large, negative and non-finite values.
  double Value() {
    // Four of ten draws are special (NaN, ±infinity, ±1e300, zero). The other six are uniform in
    // [-5000, 70000).
    switch (Int(0, 9)) {
      case 0: return std::numeric_limits<double>::quiet_NaN();
      case 1: return Chance(0.5) ? INFINITY : -INFINITY;
      case 2: return Chance(0.5) ? 1e300 : -1e300;
      case 3: return 0.0;
      default: return std::uniform_real_distribution<double>(-5000, 70000)(rng);
    }
  }
  // A parameter: mostly plausible, sometimes extreme.
  int Param(int lo, int hi) {
    // Three of eight draws are INT32_MIN, INT32_MAX or anything in [-1000, 1000]; the remaining
    // five fall in [lo, hi].
    switch (Int(0, 7)) {
      case 0: return std::numeric_limits<int32_t>::min();
      case 1: return std::numeric_limits<int32_t>::max();
      case 2: return Int(-1000, 1000);
      default: return Int(lo, hi);
    }
  }
  // A non-positive n gives an empty vector. When finite is false, each element comes from Value
  // and may be non-finite.
  std::vector<double> Values(int n, bool finite) {
    std::vector<double> v(n > 0 ? n : 0);
    for (auto& x : v) x = finite ? std::uniform_real_distribution<double>(0, 60000)(rng) : Value();
    return v;
  }
};

// Seeded, and the seed is in every failure message.
constexpr unsigned kSeed = 20261212;

TEST_F(DspExports, FuzzSmoothingAndDerivatives) {
  Fuzz f(kSeed);
  for (int iter = 0; iter < 400; ++iter) {
    // One iteration in ten draws a count in [-3, 0], which must be refused. Otherwise the count is
    // 1 to 300, or up to 5000 one time in five. Size never drops below 1, so the arrays stay
    // allocatable when n is not positive.
    const int n = f.Chance(0.1) ? f.Int(-3, 0) : f.Int(1, f.Chance(0.2) ? 5000 : 300);
    const int size = n > 0 ? n : 1;
    auto in = f.Values(size, f.Chance(0.5));
    std::vector<uint16_t> raw(size);
    for (auto& r : raw) r = static_cast<uint16_t>(f.Int(0, 65535));

    Guarded data(size);
    std::copy(in.begin(), in.end(), data.data());
    const int method = f.Param(-1, 3), parameter = f.Param(-5, 120);
    // Smoothing works in place on the guarded copy. Any method and parameter must succeed when n >
    // 0 and fail otherwise.
    EXPECT_EQ(zyrakSmoothingUSB(method, parameter, data.data(), n), n > 0 ? 1 : -1);
    EXPECT_TRUE(data.Intact()) << "seed " << kSeed << " iteration " << iter;

    const int type = f.Param(-1, 2), half = f.Param(0, 40), order = f.Param(-2, 8), derivative = f.Param(-2, 5);
    Guarded out(size);
    const int32_t rd = zyrakConvertDerivativeDouble(type, half, order, derivative, in.data(), out.data(), n);
    // Both conversions write into the same out, and only 1 or -1 is accepted from either.
    const int32_t ri = zyrakConvertDerivativeInt(type, half, order, derivative, raw.data(), out.data(), n);
    EXPECT_TRUE(rd == 1 || rd == -1);
    EXPECT_TRUE(ri == 1 || ri == -1);
    const int interval = f.Param(0, 22);
    auto x = f.Values(size, f.Chance(0.7));
    const int32_t rq = zyrakDifferentiateDouble(interval, in.data(), x.data(), out.data(), n);
    EXPECT_TRUE(rq == 1 || rq == -1);
    // Checked after all three writers have used out, so a stray write from any of them fails here.
    EXPECT_TRUE(out.Intact()) << "seed " << kSeed << " iteration " << iter;
  }
}

TEST_F(DspExports, FuzzFitting) {
  Fuzz f(kSeed + 1);
  for (int iter = 0; iter < 400; ++iter) {
    const int n = f.Chance(0.1) ? f.Int(-3, 0) : f.Int(1, 400);
    const int size = n > 0 ? n : 1;
    auto x = f.Values(size, f.Chance(0.5));
    auto y = f.Values(size, f.Chance(0.5));
    const int extremes[] = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 5000, 40};
    const int order = f.Chance(0.9) ? f.Int(-2, 8) : extremes[f.Int(0, 3)];
    // Orders 0 to 40 get order + 1 slots and anything else gets one slot. A call with order 5000
    // therefore passes only if it writes at most one coefficient.
    Guarded coefs(order >= 0 && order <= 40 ? order + 1 : 1);
    const int32_t rf = zyrakPolyFit(x.data(), y.data(), n, coefs.data(), order);
    EXPECT_TRUE(rf == 1 || rf == -1);
    EXPECT_TRUE(coefs.Intact()) << "seed " << kSeed + 1 << " iteration " << iter;
    double value = 0;
    // Here x serves as the coefficient array. Order is capped at size - 1 so evaluation stays
    // inside x, while negative orders pass through unchanged.
    zyrakPolyCalc(x.data(), std::min(order, size - 1), f.Value(), &value);

    Guarded ycopy(size);
    std::copy(y.begin(), y.end(), ycopy.data());
    // CurveFitting can rewrite y in place, hence the guarded copy.
    zyrakCurveFitting(x.data(), ycopy.data(), n, f.Param(-1, 3));
    EXPECT_TRUE(ycopy.Intact());

    std::vector<uint16_t> raw(size);
    const int dark = f.Int(0, 200);
    // The largest value is 200 + 60000, which fits in uint16_t. The small-spread branch gives
    // nearly flat data with no clear peak.
    for (auto& r : raw) r = static_cast<uint16_t>(dark + f.Int(0, f.Chance(0.5) ? 10 : 60000));
    double centre = 0;
    const int32_t rp = zyrakGetPeakFitting(raw.data(), n, f.Param(0, size), f.Param(-1, 3), &centre);
    EXPECT_TRUE(rp == 1 || rp == -1 || rp == -4);
  }
}

TEST_F(DspExports, FuzzResampledExport) {
  Fuzz f(kSeed + 2);
  for (int iter = 0; iter < 300; ++iter) {
    int32_t params[5] = {f.Param(-1, 3), f.Param(100, 30000), f.Param(100, 30000), f.Param(-2, 50),
                         f.Param(250, 6000)};
    // The caller provides room for the points it asked for; keep that room
    // affordable by drawing the range again while it is not.
    const int64_t points = ExportPointCount(params);
    // Collapsing the range to a single x bounds the room allocated below. Room is at least 1 even
    // when the count is zero or negative.
    if (points > 100000) params[kExportEndX] = params[kExportStartX];
    const int64_t room = std::max<int64_t>(ExportPointCount(params), 1);
    const int pixels = params[kExportPixels];
    auto spectrum = f.Values(pixels > 0 && pixels <= 6000 ? pixels : 1, f.Chance(0.5));
    // A pixel count above 6000 is replaced by 1, the spectrum's actual size, so the export is
    // never told the spectrum is longer than it is.
    if (pixels > 6000) params[kExportPixels] = static_cast<int32_t>(spectrum.size());

    ExportCoefficients block{};
    const bool plausible = f.Chance(0.6);
    block.laserWavelength = plausible ? 785.0 : f.Value();
    for (int i = 0; i < 4; ++i) {
      block.a[i] = plausible ? (i == 0 ? 700.0 : i == 1 ? 0.05 : 0.0) : f.Value();
      block.b[i] = plausible ? (i == 0 ? -14000.0 : i == 1 ? 20.0 : 0.0) : f.Value();
      block.r[i] = f.Value();
      block.s[i] = f.Value();
    }
    block.nRamanCoefs = f.Int(0, 1);
    // Same wavelength and a/b coefficients in the order of block, so both exports see one
    // calibration.
    double plain[9] = {block.laserWavelength, block.a[0], block.a[1], block.a[2], block.a[3],
                       block.b[0], block.b[1], block.b[2], block.b[3]};

    Guarded out(static_cast<size_t>(room));
    int32_t count = -1;
    const int32_t r0 = zyrakDataExport(params, plain, spectrum.data(), out.data(), &count);
    EXPECT_TRUE(r0 == 1 || r0 == -1);
    // Success must report exactly ExportPointCount(params) points, and failure must report zero.
    EXPECT_TRUE(r0 == 1 ? count == ExportPointCount(params) : count == 0);
    // The second export reuses out and count, and only the canaries are checked afterwards.
    const int32_t r1 = zyrakDataExport1(params, &block, spectrum.data(), out.data(), &count);
    EXPECT_TRUE(r1 == 1 || r1 == -1);
    EXPECT_TRUE(out.Intact()) << "seed " << kSeed + 2 << " iteration " << iter;
  }
}

}  // namespace
}  // namespace zyrak::dsp
