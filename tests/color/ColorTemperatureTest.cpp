// Correlated colour temperature (Robertson) and the colour rendering index of
// the CIE F-series lamps, against published and reference values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ColorTestSupport.h"
#include "MessageRecorder.h"
#include "color/ColorCalculation.h"
#include "color/ColorTemperature.h"

namespace zyrak::color::test {
namespace {

// X, Y, Z (Y = 1) of a CIE 1931 x, y or CIE 1960 u, v.
struct Tristimulus {
  double X, Y, Z;
};
Tristimulus FromXy(double x, double y) { return {x / y, 1, (1 - x - y) / y}; }
Tristimulus FromUv(double u, double v) {
  const double d = 2 * u - 8 * v + 4;
  return FromXy(3 * u / d, 2 * v / d);
}

TEST(RobertsonTest, ReferenceTemperatures) {
  const auto ref = ReferenceResults();
  struct Case {
    const char* id;
    Tristimulus t;
    double tolerance;
  };
  const Case cases[] = {
      {"cct_robertson_a", FromXy(0.44757, 0.40744), 0.1},
      {"cct_robertson_d65_cie15xy", FromXy(0.31272, 0.32903), 0.1},
      {"cct_robertson_uv_example", FromUv(0.193741375998230, 0.315221043940594), 0.001},
      {"cct_robertson_on_line", FromUv(0.21142, 0.32312), 1e-6},
  };
  for (const Case& c : cases) {
    const auto& want = ref.at(c.id);
    EXPECT_NEAR(RobertsonCct(c.t.X, c.t.Y, c.t.Z), want.back(), c.tolerance) << c.id;
  }
  // The corrected 325-mired line: a point on it is exactly 1e6/325 K.
  const Tristimulus on325 = FromUv(0.24792, 0.34655);
  EXPECT_NEAR(RobertsonCct(on325.X, on325.Y, on325.Z), 1e6 / 325, 1e-6);
}

TEST(RobertsonTest, NoTemperatureBeyondTheTable) {
  EXPECT_EQ(RobertsonCct(0, 0, 0), 0);
  const Tristimulus deepRed = FromXy(0.70, 0.29);     // beyond 600 mireds
  const Tristimulus deepBlue = FromXy(0.17, 0.005);   // beyond the first line
  EXPECT_EQ(RobertsonCct(deepRed.X, deepRed.Y, deepRed.Z), 0);
  EXPECT_EQ(RobertsonCct(deepBlue.X, deepBlue.Y, deepBlue.Z), 0);
}

TEST(RobertsonTest, PlanckSpectrumMatchesTheRadiationLaw) {
  std::array<double, kIlluminantRows> b{};
  PlanckSpectrum(2856, b);
  const double c2 = 0.01438432150615496;
  auto relative = [&](double nm) { return std::pow(nm, -5) / (std::exp(c2 / (nm * 1e-9 * 2856)) - 1); };
  EXPECT_NEAR(b[460 - 300] / b[560 - 300], relative(460) / relative(560), 1e-12);
  EXPECT_NEAR(b[560 - 300], 3.7419205050774633e-16 * std::pow(560e-9, -5) / (std::exp(c2 / (560e-9 * 2856)) - 1),
              1e-6 * b[560 - 300]);
}

class RenderingIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { log.Attach(ui); }
  ColorState state;
  Ui ui;
  testing::MessageRecorder log;
};

// The F-series lamps below 5000 K, where CIE 13.3 takes the Planckian radiator
// as the reference, as this library always does. The reference values come
// from the 5 nm CIE tables over 380..780 nm, which is how these lamps are
// sampled here.
TEST_F(RenderingIndexTest, FluorescentLampsBelow5000K) {
  const auto header = ReferenceHeader("cie_f_series_cct_cri.csv");
  auto column = [&](const std::string& name) {
    for (size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return i;
    ADD_FAILURE() << name;
    return size_t{0};
  };
  const auto rows = ReferenceRows("cie_f_series_cct_cri.csv");
  const auto lampHeader = ReferenceHeader("cie_fl1_12_5nm.csv");
  int tested = 0;
  for (size_t lamp = 0; lamp < 12; ++lamp) {
    const auto& row = rows[lamp];
    if (row[column("cct_robertson_computed_K")] >= 5000) continue;
    const std::string name = lampHeader[lamp + 1];
    const auto spd = ReferenceColumn("cie_fl1_12_5nm.csv", lamp + 1, 380, 780);
    ASSERT_EQ(ColorCalculation(state, ui, TablePath(), true, {1, 4, 0, 380, 780, 5}, spd.data()), 1) << name;
    const ColorResults& r = state.result;
    EXPECT_NEAR(r.x, row[column("x_computed")], 1e-5) << name;
    EXPECT_NEAR(r.y, row[column("y_computed")], 1e-5) << name;
    EXPECT_NEAR(r.cct, row[column("cct_robertson_computed_K")], 0.1) << name;
    EXPECT_NEAR(r.ra, row[column("ra_computed")], 0.05) << name;
    // CIE 15 lists 95 for F8, whose Ra computes to 95.50 by every method.
    if (name != "F8") {
      EXPECT_NEAR(r.ra, row[column("ra_published")], 0.5) << name;
    }
    for (int j = 0; j < kSpecialIndices; ++j)
      EXPECT_NEAR(r.ri[j], row[column("R" + std::to_string(j + 1) + "_computed")], 0.1) << name << " R" << j + 1;
    ++tested;
  }
  EXPECT_EQ(tested, 9);  // F2, F3, F4, F6, F8, F9, F10, F11, F12
  EXPECT_TRUE(log.texts.empty());
}

TEST_F(RenderingIndexTest, StandardIlluminantsAsSources) {
  const auto ref = ReferenceResults();
  const auto a = ReferenceColumn("cie_a_1nm.csv", 1, 360, 830);
  ASSERT_EQ(ColorCalculation(state, ui, TablePath(), true, {1, 0, 0, 360, 830, 1}, a.data()), 1);
  EXPECT_NEAR(state.result.cct, ref.at("cct_robertson_a").back(), 0.1);
  EXPECT_NEAR(state.result.ra, 100, 0.05);
  for (double ri : state.result.ri) EXPECT_NEAR(ri, 100, 0.1);
  const auto d65 = ReferenceColumn("cie_d65_1nm.csv", 1, 360, 830);
  ASSERT_EQ(ColorCalculation(state, ui, TablePath(), true, {1, 3, 0, 360, 830, 1}, d65.data()), 1);
  EXPECT_NEAR(state.result.cct, ref.at("cct_robertson_d65_1nm").back(), 0.1);
}

// Without a temperature there is no reference radiator for this spectrum:
// CCT 0, the old radiator kept, and no rendering index made against it.
TEST_F(RenderingIndexTest, NoTemperatureGivesNoIndex) {
  const auto a = ReferenceColumn("cie_a_1nm.csv", 1, 360, 830);
  ASSERT_EQ(ColorCalculation(state, ui, TablePath(), true, {1, 0, 0, 360, 830, 1}, a.data()), 1);
  const auto radiator = state.reference;
  std::vector<double> red(471, 0);
  for (int nm = 640; nm <= 660; ++nm) red[static_cast<size_t>(nm - 360)] = 1;
  ASSERT_EQ(ColorCalculation(state, ui, TablePath(), true, {1, 0, 0, 360, 830, 1}, red.data()), 1);
  EXPECT_EQ(state.result.cct, 0);
  EXPECT_EQ(state.result.ra, 0);
  for (double ri : state.result.ri) EXPECT_EQ(ri, 0);
  EXPECT_EQ(state.reference, radiator);
}

}  // namespace
}  // namespace zyrak::color::test
