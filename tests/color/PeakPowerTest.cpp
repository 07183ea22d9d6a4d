// Peak wavelength and FWHM; radiometric, photometric and scotopic power.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ColorTestSupport.h"
#include "MessageRecorder.h"
#include "color/PeakWidth.h"
#include "color/Power.h"
#include "color/Sampling.h"

namespace zyrak::color::test {
namespace {

ColorState Grid(int32_t start, int32_t end, int32_t step) {
  ColorState s;
  // EXPECT rather than ASSERT, since ASSERT cannot return from a function with a value; a refused
  // grid is reported, and the state is still returned.
  EXPECT_EQ(SetSampling(s, start, end, step), 1);
  return s;
}

TEST(PeakWidthTest, GaussianLine) {
  // A Gaussian of 20 nm FWHM centred between samples.
  ColorState s = Grid(500, 600, 1);
  // FWHM = 2·sqrt(2 ln 2)·sigma, so 20 nm gives sigma of about 8.493 nm.
  const double sigma = 20 / (2 * std::sqrt(2 * std::log(2.0)));
  std::vector<double> line;
  for (int nm = 500; nm <= 600; ++nm) line.push_back(1000 * std::exp(-std::pow(nm - 550.3, 2) / (2 * sigma * sigma)));
  ComputePeakAndWidth(s, line.data());
  EXPECT_NEAR(s.result.peakWavelength, 550.3, 0.01);
  EXPECT_NEAR(s.result.fwhm, 20, 0.05);
}

TEST(PeakWidthTest, PlateauReportsItsMiddle) {
  ColorState s = Grid(400, 416, 2);
  // The plateau 9, 9, 9 covers points 3 to 5, which is 406 to 410 nm at 2 nm steps from 400.
  const std::vector<double> v{1, 2, 5, 9, 9, 9, 4, 2, 1};
  ComputePeakAndWidth(s, v.data());
  EXPECT_NEAR(s.result.peakWavelength, 408, 1e-9);  // point 4 of 0..8
  EXPECT_GT(s.result.fwhm, 0);
}

// A maximum on the first or the last point has no neighbour on one side: the
// peak is that point (or its plateau's middle) and the width is 0; nothing
// outside the array is read.
TEST(PeakWidthTest, MaximumAtAnEnd) {
  struct Case {
    std::vector<double> values;
    double peak;
  };
  const Case cases[] = {
      {{9, 5, 3, 1, 0}, 400},
      {{0, 1, 3, 5, 9}, 404},
      {{9, 9, 9, 2, 1}, 401},
      {{1, 2, 7, 7}, 402.5},  // a plateau up to the last point is fitted through its ends
  };
  for (const Case& c : cases) {
    // The grid has as many 1 nm points as the case has values; for example, 5 values span 400 to
    // 404.
    ColorState s = Grid(400, 400 + static_cast<int32_t>(c.values.size()) - 1, 1);
    // fwhm starts at 77, so the later check for 0 shows that the width was written.
    s.result.fwhm = 77;
    ComputePeakAndWidth(s, c.values.data());
    EXPECT_NEAR(s.result.peakWavelength, c.peak, 1e-9) << c.peak;
    EXPECT_EQ(s.result.fwhm, 0) << c.peak;
  }
}

TEST(PeakWidthTest, TooFlatAParabolaKeepsThePreviousValues) {
  ColorState s = Grid(400, 404, 1);
  s.result.peakWavelength = 123;
  s.result.fwhm = 45;
  // The three points around the maximum differ by 1e-10, so a parabola through them is almost
  // flat; the values set above must survive.
  const std::vector<double> v{0, 1, 1 + 1e-10, 1, 0};
  ComputePeakAndWidth(s, v.data());
  EXPECT_EQ(s.result.peakWavelength, 123);
  EXPECT_EQ(s.result.fwhm, 45);
}

class PowerTest : public ::testing::Test {
 protected:
  void SetUp() override { log.Attach(ui); }
  ColorState state;
  Ui ui;
  testing::MessageRecorder log;
};

TEST_F(PowerTest, OnesOverTheVisible) {
  const std::vector<double> ones(401, 1.0);
  double radiometric = -1, photometric = -1;
  ASSERT_EQ(PhotopicPower(state, ui, TablePath(), 380, 780, 1, ones.data(), radiometric, photometric), 1);
  double sumV = 0;
  // state.photopic is indexed from 360 nm at 1 nm, so 380 nm is index 20.
  for (int nm = 380; nm <= 780; ++nm) sumV += state.photopic[static_cast<size_t>(nm - 360)];
  // Radiometric power is the plain sum, so 401 ones give 401.
  EXPECT_EQ(radiometric, 401);
  // For a spectrum of ones, photometric power is 683 times the V(λ) sum over the same range.
  EXPECT_NEAR(photometric, 683 * sumV, 1e-9);
  EXPECT_NEAR(sumV, 106.857, 0.01);  // Σ V(λ) at 1 nm, CIE 1924
  EXPECT_EQ(state.pointCount, 401);

  double scotopic = -1;
  // 300 to 379 nm is 80 points; the scotopic result is expected to be 0 there, with no message
  // logged.
  ASSERT_EQ(ScotopicPower(state, ui, TablePath(), 300, 379, 1, ones.data(), radiometric, scotopic), 1);
  EXPECT_EQ(radiometric, 80);
  EXPECT_EQ(scotopic, 0);
  EXPECT_TRUE(log.texts.empty());
}

TEST_F(PowerTest, ScotopicToPhotopicRatios) {
  const auto ref = ReferenceResults();
  for (auto [file, id] : {std::pair{"cie_a_1nm.csv", "sp_ratio_a"}, {"cie_d65_1nm.csv", "sp_ratio_d65"}}) {
    const auto spd = ReferenceColumn(file, 1, 380, 780);
    double radiometric = 0, photopic = 0, scotopic = 0;
    ASSERT_EQ(PhotopicPower(state, ui, TablePath(), 380, 780, 1, spd.data(), radiometric, photopic), 1);
    ASSERT_EQ(ScotopicPower(state, ui, TablePath(), 380, 780, 1, spd.data(), radiometric, scotopic), 1);
    // The scotopic-to-photopic ratio over 380 to 780 nm is checked against the last number of the
    // matching reference row.
    EXPECT_NEAR(scotopic / photopic, ref.at(id).back(), 0.0005) << id;
  }
}

TEST_F(PowerTest, RefusalsAndMissingTable) {
  const std::vector<double> ones(10, 1.0);
  double radiometric = 5, photometric = 6;
  // A one-point range (400 to 400) and, on the next line, a zero step are refused with -99 before
  // the outputs or pointCount are written.
  EXPECT_EQ(PhotopicPower(state, ui, TablePath(), 400, 400, 1, ones.data(), radiometric, photometric), -99);
  EXPECT_EQ(ScotopicPower(state, ui, TablePath(), 400, 500, 0, ones.data(), radiometric, photometric), -99);
  EXPECT_EQ(radiometric, 5);
  EXPECT_EQ(photometric, 6);
  EXPECT_EQ(state.pointCount, 0);

  // A missing table is not a refusal: the call returns 1, still sums the ten ones, reports
  // photometric 0 and logs one message.
  EXPECT_EQ(PhotopicPower(state, ui, TableDir() + "/none.zrk", 400, 409, 1, ones.data(), radiometric, photometric),
            1);
  EXPECT_EQ(radiometric, 10);
  EXPECT_EQ(photometric, 0);
  EXPECT_EQ(log.texts, std::vector<std::string>{"Can not open ColorVal.zrk file!"});
}

}  // namespace
}  // namespace zyrak::color::test
