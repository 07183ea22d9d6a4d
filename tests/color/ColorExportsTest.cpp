// The colour exports: the instrument requirement, pointer refusals, the
// getters, and finding the colour table through ZYRAK_DATA_DIR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ColorTestSupport.h"
#include "MessageRecorder.h"
#include "api/TheLibrary.h"
#include "zyrakusb.h"

namespace zyrak::color::test {
namespace {

class ColorExportsTest : public ::testing::Test {
 protected:
  // Attaches the recorder to the freshly reset library's ui, so it must follow ResetLibrary;
  // ZYRAK_DATA_DIR points the exports at the test table directory.
  void SetUp() override {
    Library& lib = ResetLibrary();
    log.Attach(lib.ui);
    ::setenv("ZYRAK_DATA_DIR", TableDir().c_str(), 1);
  }
  // Resets again after unsetting the variable, so the devicesPresent flag a test forces to 1 and
  // its last colour result do not outlast the test.
  void TearDown() override {
    ::unsetenv("ZYRAK_DATA_DIR");
    ResetLibrary();
  }
  testing::MessageRecorder log;
};

// The same white reflectance request fails with -1 until devicesPresent is set, then succeeds;
// neither outcome logs a message.
TEST_F(ColorExportsTest, NeedsADiscoveredInstrument) {
  const std::vector<double> white(81, 100);
  EXPECT_EQ(zyrakColorCal(0, 3, 0, 380, 780, 5, white.data()), -1);
  TheLibrary().devicesPresent = 1;
  EXPECT_EQ(zyrakColorCal(0, 3, 0, 380, 780, 5, white.data()), 1);
  EXPECT_TRUE(log.texts.empty());
}

TEST_F(ColorExportsTest, GettersHandOutTheLastResult) {
  double a = 1, b = 1, c = 1;
  // Getters return status 1 and copy fields of TheLibrary().color.result, which hold zeros until a
  // calculation runs.
  EXPECT_EQ(zyrakGetLab(&a, &b, &c), 1);
  EXPECT_EQ(a, 0);  // zeros before any calculation
  EXPECT_EQ(zyrakGetColorTemperature(), 0);

  TheLibrary().devicesPresent = 1;
  const auto f11 = ReferenceColumn("cie_fl1_12_5nm.csv", 11, 380, 780);
  // Mode 1 with illuminant 4 treats the F11 lamp spectrum as a light source, so every getter below
  // has non-trivial values to compare.
  ASSERT_EQ(zyrakColorCal(1, 4, 0, 380, 780, 5, f11.data()), 1);
  const ColorResults& r = TheLibrary().color.result;
  // Pairs each three-value getter with the result fields it must hand out in order; a null first
  // or third pointer makes it return -1.
  struct Triple {
    int32_t(ZYRAK_CALL* get)(double*, double*, double*);
    double x, y, z;
  };
  const Triple triples[] = {
      {zyrakGetLXYZ, r.X, r.Y, r.Z},           {zyrakGetSxyz, r.x, r.y, r.z},
      {zyrakGetLab, r.labL, r.labA, r.labB},   {zyrakGetLuv, r.luvL, r.luvU, r.luvV},
      {zyrakGetLCh, r.lchL, r.lchC, r.lchH},   {zyrakGetHunterLab, r.hunterL, r.hunterA, r.hunterB},
  };
  for (const Triple& t : triples) {
    ASSERT_EQ(t.get(&a, &b, &c), 1);
    EXPECT_EQ(a, t.x);
    EXPECT_EQ(b, t.y);
    EXPECT_EQ(c, t.z);
    EXPECT_EQ(t.get(nullptr, &b, &c), -1);
    EXPECT_EQ(t.get(&a, &b, nullptr), -1);
  }
  ASSERT_EQ(zyrakGetUCSuv(&a, &b), 1);
  EXPECT_EQ(a, r.uPrime);
  EXPECT_EQ(b, r.vPrime);
  EXPECT_EQ(zyrakGetUCSuv(&a, nullptr), -1);
  EXPECT_NEAR(zyrakGetColorTemperature(), 3998.7, 0.1);
  EXPECT_NEAR(zyrakGetCRI(), 82.83, 0.05);
  EXPECT_EQ(zyrakGetPeakWavelength(), r.peakWavelength);
  EXPECT_NEAR(zyrakGetPeakWavelength(), 545, 1);  // the terbium line of F11
  EXPECT_EQ(zyrakGetFWHM(), r.fwhm);

  // Pre-filled with -1000 beyond the 14 written slots, so any write past index 13 shows at index
  // 14.
  std::vector<double> cri(16, -1000);
  ASSERT_EQ(zyrakGet14CRI(cri.data()), 1);
  for (int j = 0; j < 14; ++j) EXPECT_EQ(cri[static_cast<size_t>(j)], r.ri[static_cast<size_t>(j)]);
  EXPECT_EQ(cri[14], -1000);  // exactly 14 written
  EXPECT_EQ(zyrakGet14CRI(nullptr), -1);

  const double wl = zyrakGetDominantWL();
  EXPECT_GT(wl, 570);
  EXPECT_LT(wl, 590);
  EXPECT_EQ(zyrakGetPurity(), r.purity);
}

// Null spectra or null outputs are refused with -1; zyrakPowerCal rejects a one-point or zero-step
// grid with -99, and 380..780 nm at 5 nm sets 81 points.
TEST_F(ColorExportsTest, RefusesNullArraysAndShortGrids) {
  TheLibrary().devicesPresent = 1;
  EXPECT_EQ(zyrakColorCal(1, 3, 0, 380, 780, 5, nullptr), -1);
  const std::vector<double> ones(401, 1.0);
  double r = 0, p = 0;
  EXPECT_EQ(zyrakGetPower(380, 780, 1, nullptr, &r, &p), -1);
  EXPECT_EQ(zyrakGetPower(380, 780, 1, ones.data(), nullptr, &p), -1);
  EXPECT_EQ(zyrakGetPowerScotopic(380, 780, 1, ones.data(), &r, nullptr), -1);
  EXPECT_EQ(zyrakPowerCal(400, 400, 1), -99);
  EXPECT_EQ(zyrakPowerCal(400, 500, 0), -99);
  EXPECT_EQ(zyrakPowerCal(380, 780, 5), 1);
  EXPECT_EQ(TheLibrary().color.pointCount, 81);
  // Before any colour calculation the luminous curve comes from the table.
  ASSERT_EQ(zyrakGetPower(380, 780, 1, ones.data(), &r, &p), 1);
  // r counts the 401 points of 380..780 nm at 1 nm.
  EXPECT_EQ(r, 401);
  EXPECT_NEAR(p, 683 * 106.857, 683 * 0.01);
  EXPECT_TRUE(log.texts.empty());
}

}  // namespace
}  // namespace zyrak::color::test
