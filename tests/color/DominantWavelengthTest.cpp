// Dominant and complementary wavelength and purity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ColorTestSupport.h"
#include "MessageRecorder.h"
#include "color/ColorCalculation.h"
#include "color/DominantWavelength.h"

namespace zyrak::color::test {
namespace {

class DominantWavelengthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.Attach(ui);
    Measure(std::vector<double>(471, 100), 0, 3);  // loads the 2° locus
  }
  void Measure(const std::vector<double>& s, int32_t mode, uint32_t illuminant) {
    // The 471 values of SetUp match 360 to 830 nm inclusive at a step of 1; only the mode and the
    // illuminant vary between calls.
    ASSERT_EQ(ColorCalculation(state, ui, TablePath(), true, {mode, illuminant, 0, 360, 830, 1}, s.data()), 1);
  }
  std::vector<double> Sample(int column) const {
    std::vector<double> r;
    // Column c of row k is at k * kSampleCount + c, so the samples are stored row by row, and the
    // chosen column is scaled by 100.
    for (int k = 0; k < kTableRows; ++k) r.push_back(100 * state.samples[k * kSampleCount + column]);
    return r;
  }
  ColorState state;
  Ui ui;
  testing::MessageRecorder log;
};

TEST_F(DominantWavelengthTest, ReferenceColours) {
  const auto ref = ReferenceResults();
  const auto a = ReferenceColumn("cie_a_1nm.csv", 1, 360, 830);
  struct Case {
    const char* id;
    std::vector<double> spectrum;
    int32_t mode;
    double xw, yw;
  };
  const Case cases[] = {
      {"dominant_wl_tcs09_d65", Sample(8), 0, 0.31273, 0.32902},
      {"dominant_wl_tcs12_d65", Sample(11), 0, 0.31273, 0.32902},
      {"dominant_wl_a_vs_e", a, 1, 1.0 / 3, 1.0 / 3},
      {"dominant_wl_a_vs_d65", a, 1, 0.31273, 0.32902},
  };
  for (const Case& c : cases) {
    Measure(c.spectrum, c.mode, 3);
    // The white point is overwritten after the measurement, so DominantWavelength uses each case's
    // own white.
    state.xw = c.xw;
    state.yw = c.yw;
    const auto& want = ref.at(c.id);
    // The reference row's last two numbers are the wavelength and then the purity.
    EXPECT_NEAR(DominantWavelength(state), want[want.size() - 2], 0.05) << c.id;
    EXPECT_NEAR(state.result.purity, want.back(), 0.0005) << c.id;
  }
}

TEST_F(DominantWavelengthTest, PurpleGivesTheComplementaryWavelength) {
  state.xw = state.yw = 1.0 / 3;
  state.result.x = 0.40;
  state.result.y = 0.20;
  const double wl = DominantWavelength(state);
  ASSERT_GT(wl, 490);
  ASSERT_LT(wl, 570);
  // The purple-line point lies on the chord from 360 to 830 nm, beyond the
  // colour as seen from the white point; the locus point lies opposite.
  const double x360 = state.locus[0], y360 = state.locus[1];
  // The locus holds one x,y pair per nanometre from 360, so 830 nm is pair 470, at index 940.
  const double x830 = state.locus[940], y830 = state.locus[941];
  // A zero cross product puts the purple-line point on the straight line through the 360 and 830
  // nm ends.
  const double cross = (x830 - x360) * (state.yp - y360) - (y830 - y360) * (state.xp - x360);
  EXPECT_NEAR(cross, 0, 1e-12);
  const double toPurple = std::hypot(state.xp - 1.0 / 3, state.yp - 1.0 / 3);
  const double toSample = std::hypot(0.40 - 1.0 / 3, 0.20 - 1.0 / 3);
  EXPECT_NEAR(state.result.purity, toSample / toPurple, 1e-12);
  EXPECT_LT(state.result.purity, 1);
  // Linear interpolation between the locus pairs either side of wl: for example, 512.4 gives k 152
  // and f 0.4.
  const int k = static_cast<int>(wl) - 360;
  const double f = wl - static_cast<int>(wl);
  const double lx = state.locus[k * 2] + f * (state.locus[k * 2 + 2] - state.locus[k * 2]);
  EXPECT_LT(lx, 1.0 / 3);  // on the green side, opposite the purple
}

TEST_F(DominantWavelengthTest, SampleStraightAboveTheWhiteHasNone) {
  state.xw = 0.3127;
  state.yw = 0.3291;
  state.result.x = 0.3127;
  state.result.y = 0.5;
  state.result.purity = 0.25;
  // A sample straight above the white point gives 0, and the purity set beforehand is left
  // unchanged.
  EXPECT_EQ(DominantWavelength(state), 0);
  EXPECT_EQ(state.result.purity, 0.25);
}

}  // namespace
}  // namespace zyrak::color::test
