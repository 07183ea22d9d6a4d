// The colour calculation against the published CIE values, its failure codes
// and the table-loading rules.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "ColorTestSupport.h"
#include "MessageRecorder.h"
#include "color/ColorCalculation.h"
#include "color/ColorSpaces.h"
#include "color/TableLoading.h"

namespace zyrak::color::test {
namespace {

class ColorCalculationTest : public ::testing::Test {
 protected:
  void SetUp() override { log.Attach(ui); }

  int32_t Calc(const ColorRequest& r, const std::vector<double>& s, const std::string& path = TablePath()) {
    return ColorCalculation(state, ui, path, true, r, s.data());
  }
  // XYZ scaled to Y = 100.
  std::vector<double> RelativeXyz() const {
    const ColorResults& r = state.result;
    return {100 * r.X / r.Y, 100.0, 100 * r.Z / r.Y};
  }

  ColorState state;
  Ui ui;
  testing::MessageRecorder log;
};

std::vector<double> Flat(size_t n, double v) { return std::vector<double>(n, v); }

// The white of the file's illuminants, seen through a perfect reflector: this
// is the file's own 1 nm data, which reproduces the CIE's 5 nm sums.
TEST_F(ColorCalculationTest, PerfectReflectorGivesTheIlluminantWhite) {
  const auto ref = ReferenceResults();
  struct Case {
    uint32_t illuminant;
    int32_t observer;
    const char* xyz;
    double tolerance;
  };
  const Case cases[] = {
      {3, 0, "xyz_d65_2deg_5nm", 0.0005},  {0, 0, "xyz_a_2deg_5nm", 0.0005},
      {0, 0, "xyz_a_2deg_1nm", 0.0005},    {3, 0, "xyz_d65_2deg_1nm", 0.02},
      {3, 1, "xyz_d65_10deg_1nm", 0.02},   {0, 1, "xyz_a_10deg_1nm", 0.02},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Calc({0, c.illuminant, c.observer, 360, 830, 1}, Flat(471, 100)), 1) << c.xyz;
    const auto want = ref.at(c.xyz);
    EXPECT_NEAR(state.result.X, want[0], c.tolerance) << c.xyz;
    EXPECT_NEAR(state.result.Y, 100, 1e-9) << c.xyz;
    EXPECT_NEAR(state.result.Z, want[2], c.tolerance) << c.xyz;
    EXPECT_NEAR(state.result.labL, 100, 1e-9);
    EXPECT_NEAR(state.result.labA, 0, 1e-9);
    EXPECT_NEAR(state.result.labB, 0, 1e-9);
    EXPECT_NEAR(state.result.hunterL, 100, 1e-9);
    EXPECT_NEAR(state.result.hunterA, 0, 1e-9);
  }
  EXPECT_TRUE(log.texts.empty());
}

// Emission: the CIE's own 1 nm spectra of A and D65 measured as light sources.
TEST_F(ColorCalculationTest, StandardIlluminantsAsSources) {
  const auto ref = ReferenceResults();
  struct Case {
    const char* spd;
    int32_t observer;
    const char* xyz;
    const char* xy;
    double xyzTolerance, xyTolerance;
  };
  const Case cases[] = {
      {"cie_d65_1nm.csv", 0, "xyz_d65_2deg_1nm", "xy_d65_2deg_1nm", 0.0005, 1e-5},
      {"cie_a_1nm.csv", 0, "xyz_a_2deg_1nm", "xy_a_2deg_1nm", 0.0005, 1e-5},
      {"cie_d65_1nm.csv", 1, "xyz_d65_10deg_1nm", "xy_d65_10deg_1nm", 0.0005, 1e-5},
      {"cie_a_1nm.csv", 1, "xyz_a_10deg_1nm", nullptr, 0.001, 0},
  };
  for (const Case& c : cases) {
    const auto spd = ReferenceColumn(c.spd, 1, 360, 830);
    ASSERT_EQ(Calc({1, 4, c.observer, 360, 830, 1}, spd), 1) << c.spd;
    const auto xyz = RelativeXyz();
    const auto want = ref.at(c.xyz);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], want[i], c.xyzTolerance) << c.xyz << " " << i;
    if (c.xy != nullptr) {
      EXPECT_NEAR(state.result.x, ref.at(c.xy)[0], c.xyTolerance) << c.xy;
      EXPECT_NEAR(state.result.y, ref.at(c.xy)[1], c.xyTolerance) << c.xy;
    }
    EXPECT_NEAR(state.result.x + state.result.y + state.result.z, 1, 1e-12);
  }
  // Emission is photometric: 683 lm/W × step.
  const auto a = ReferenceColumn("cie_a_1nm.csv", 1, 360, 830);
  ASSERT_EQ(Calc({1, 0, 0, 360, 830, 1}, a), 1);
  double y = 0;
  for (size_t k = 0; k < a.size(); ++k) y += a[k] * state.observer[k * 3 + 1];
  EXPECT_NEAR(state.result.Y, 683 * y, 1e-9 * state.result.Y);
  EXPECT_NEAR(state.result.cct, ref.at("cct_robertson_a")[0], 0.1);
}

// The reference values use the CIE's 1 nm D65, a linear interpolation of its
// 10 nm table; the colour table carries the Sprague interpolation of the 5 nm
// table, which moves the blue sample 12 by up to 0.025.
TEST_F(ColorCalculationTest, TestSamplesUnderD65) {
  const auto ref = ReferenceResults();
  constexpr double kTolerance = 0.025;
  // Sample reflectances in percent, from the table file's own 1 nm samples.
  ASSERT_EQ(Calc({0, 3, 0, 360, 830, 1}, Flat(471, 100)), 1);
  for (auto [column, id] : {std::pair{0, "tcs01_d65_2deg"}, {8, "tcs09_d65_2deg"}, {11, "tcs12_d65_2deg"}}) {
    std::vector<double> reflectance;
    for (int k = 0; k < kTableRows; ++k) reflectance.push_back(100 * state.samples[k * kSampleCount + column]);
    ASSERT_EQ(Calc({0, 3, 0, 360, 830, 1}, reflectance), 1);
    const auto want = ref.at(id);
    const size_t lab = want.size() - 6;  // L*a*b* then L*u*v* close every entry
    const ColorResults& r = state.result;
    EXPECT_NEAR(r.labL, want[lab], kTolerance) << id;
    EXPECT_NEAR(r.labA, want[lab + 1], kTolerance) << id;
    EXPECT_NEAR(r.labB, want[lab + 2], kTolerance) << id;
    EXPECT_NEAR(r.luvL, want[lab + 3], kTolerance) << id;
    EXPECT_NEAR(r.luvU, want[lab + 4], kTolerance) << id;
    EXPECT_NEAR(r.luvV, want[lab + 5], kTolerance) << id;
    EXPECT_NEAR(r.lchC, std::hypot(r.labA, r.labB), 1e-12);
    EXPECT_NEAR(r.lchH, std::atan2(r.labB, r.labA), 1e-12);
  }
}

TEST_F(ColorCalculationTest, FailureCodes) {
  struct Case {
    const char* what;
    ColorRequest request;
    std::vector<double> spectrum;
    int32_t status;
  };
  const Case cases[] = {
      {"one point", {0, 3, 0, 400, 400, 1}, Flat(1, 100), -99},
      {"zero step", {0, 3, 0, 400, 500, 0}, Flat(101, 100), -99},
      {"end before start", {1, 3, 0, 500, 400, 1}, Flat(1, 100), -99},
      {"reflectance wholly below 360 nm", {0, 3, 0, 300, 350, 1}, Flat(51, 100), -3},
      {"reflectance wholly above 830 nm", {0, 3, 0, 840, 900, 5}, Flat(13, 100), -3},
      {"black source", {1, 3, 0, 380, 780, 5}, Flat(81, 0), -2},
      {"black sample", {0, 3, 0, 380, 780, 5}, Flat(81, 0), -2},
  };
  for (const Case& c : cases) EXPECT_EQ(Calc(c.request, c.spectrum), c.status) << c.what;
  EXPECT_EQ(ColorCalculation(state, ui, TablePath(), false, {1, 3, 0, 380, 780, 5}, Flat(81, 1).data()), -1);

  ASSERT_EQ(Calc({0, 3, 0, 380, 780, 5}, Flat(81, 50)), 1);
  EXPECT_EQ(state.pointCount, 81);
  // Points outside 360..830 nm count for nothing, however large.
  std::vector<double> wide(111, 50);  // 300..850 nm at 5 nm
  for (int i = 0; i < 12; ++i) wide[static_cast<size_t>(i)] = 1e6;
  for (int i = 107; i < 111; ++i) wide[static_cast<size_t>(i)] = 1e6;
  ASSERT_EQ(Calc({0, 3, 0, 300, 850, 5}, wide), 1);
  EXPECT_NEAR(state.result.Y, 50, 1e-9);
  EXPECT_NEAR(state.result.labA, 0, 1e-9);
}

// CIELAB switches each component to the linear form on its own (CIE 15);
// CIELUV's L switches at 0.01.
TEST(ColorSpacesTest, BranchThresholds) {
  struct Case {
    double X, Y, Z;
  };
  for (const Case c : {Case{0.88, 50, 50}, Case{50, 0.95, 50}, Case{50, 50, 0.5}, Case{0.5, 0.5, 0.5}}) {
    ColorResults r;
    r.X = c.X, r.Y = c.Y, r.Z = c.Z;
    ComputeColorSpaces(r, 95.047, 100, 108.883);
    const double fx = c.X / 95.047, fy = c.Y / 100, fz = c.Z / 108.883;
    auto f = [](double t) { return t >= 0.008856 ? std::cbrt(t) : 7.787 * t + 0.137931034482; };
    EXPECT_NEAR(r.labL, 116 * f(fy) - 16, 1e-9);
    EXPECT_NEAR(r.labA, 500 * (f(fx) - f(fy)), 1e-9);
    EXPECT_NEAR(r.labB, 200 * (f(fy) - f(fz)), 1e-9);
    EXPECT_LE(r.labL, 100);
    const double luvL = fy > 0.01 ? 116 * std::cbrt(fy) - 16 : 116 * (7.787 * fy + 0.137931034482) - 16;
    EXPECT_NEAR(r.luvL, luvL, 1e-9);
  }
  // Between 0.008856 and 0.01: cube root for L*, linear for the CIELUV L.
  ColorResults r;
  r.X = r.Y = r.Z = 0.95;
  ComputeColorSpaces(r, 100, 100, 100);
  EXPECT_DOUBLE_EQ(r.labL, 116 * std::cbrt(0.0095) - 16);
  EXPECT_DOUBLE_EQ(r.luvL, 116 * (7.787 * 0.0095 + 0.137931034482) - 16);
}

class TableLoadingTest : public ColorCalculationTest {};

TEST_F(TableLoadingTest, MissingFileIsReportedAndTheTablesKept) {
  const std::string missing = TableDir() + "/no-such-ColorVal.zrk";
  EXPECT_EQ(Calc({0, 3, 0, 380, 780, 5}, Flat(81, 100), missing), -3);
  ASSERT_EQ(log.texts, std::vector<std::string>{"Can not open ColorVal.zrk file!"});

  ASSERT_EQ(Calc({0, 3, 0, 380, 780, 5}, Flat(81, 40)), 1);
  const ColorResults good = state.result;
  log.texts.clear();
  EXPECT_EQ(Calc({0, 3, 0, 380, 780, 5}, Flat(81, 40), missing), 1);
  EXPECT_EQ(log.texts.size(), 1u);
  EXPECT_DOUBLE_EQ(state.result.X, good.X);
  EXPECT_DOUBLE_EQ(state.result.labB, good.labB);

  // A truncated file counts as unreadable: no block is half replaced.
  const auto shortFile = std::filesystem::path(TableDir()) / "short-ColorVal.zrk";
  // Removed first rather than overwritten: MinGW's copy_file refuses to
  // overwrite ("File exists") whatever the options say.
  std::filesystem::remove(shortFile);
  std::filesystem::copy_file(TablePath(), shortFile);
  std::filesystem::resize_file(shortFile, 60000);
  log.texts.clear();
  EXPECT_EQ(Calc({0, 0, 0, 380, 780, 5}, Flat(81, 40), shortFile.string()), 1);
  EXPECT_EQ(log.texts.size(), 1u);
  const auto samples = state.samples;
  ASSERT_EQ(Calc({0, 0, 0, 380, 780, 5}, Flat(81, 40)), 1);
  EXPECT_EQ(samples, state.samples);
}

TEST_F(TableLoadingTest, UnknownObserverReusesTheLastTableWithoutCompounding) {
  ASSERT_EQ(Calc({0, 0, 0, 380, 780, 5}, Flat(81, 30)), 1);
  const double xn = state.Xn;
  const ColorResults first = state.result;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Calc({0, 0, 2, 380, 780, 5}, Flat(81, 30)), 1);
    EXPECT_DOUBLE_EQ(state.Xn, xn);
    EXPECT_DOUBLE_EQ(state.result.X, first.X);
  }
  // An unknown illuminant keeps the previous illuminant table and white point.
  ASSERT_EQ(Calc({0, 9, 0, 380, 780, 5}, Flat(81, 30)), 1);
  EXPECT_DOUBLE_EQ(state.Xn, xn);
  EXPECT_DOUBLE_EQ(state.xw, 0.44757);
  EXPECT_TRUE(log.texts.empty());
}

}  // namespace
}  // namespace zyrak::color::test
