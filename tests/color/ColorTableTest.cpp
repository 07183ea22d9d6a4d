// The generated colour table: layout, and agreement of its 1 nm tables with the
// CIE's own 1 nm publications.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ColorTableBuilder.h"
#include "ColorTestSupport.h"
#include "Sprague.h"
#include "color/ColorTableFile.h"

namespace zyrak::color::test {
namespace {

std::vector<double> Block(TableBlock block) {
  std::vector<double> v(static_cast<size_t>(block.count));
  EXPECT_TRUE(ReadTableBlock(TablePath(), block, v.data()));
  return v;
}

TEST(SpragueTest, PassesThroughTheNodesAndReproducesAQuartic) {
  // A polynomial of degree 4 is reproduced exactly away from the ends.
  auto poly = [](double x) { return 0.5 + x * (0.3 + x * (-0.02 + x * (0.001 + x * -2e-5))); };
  std::vector<double> nodes;
  for (int i = 0; i <= 20; ++i) nodes.push_back(poly(i * 5.0));
  const auto fine = colortable::SpragueInterpolate(nodes, 5);
  ASSERT_EQ(fine.size(), 101u);
  for (size_t i = 0; i < nodes.size(); ++i) EXPECT_DOUBLE_EQ(fine[i * 5], nodes[i]);
  for (int x = 10; x <= 90; ++x) EXPECT_NEAR(fine[static_cast<size_t>(x)], poly(x), 1e-9) << x;
  EXPECT_TRUE(colortable::SpragueInterpolate(std::vector<double>(5, 1.0), 5).empty());
}

TEST(ColorTableFileTest, HasTheFixedSizeAndLayout) {
  EXPECT_EQ(std::filesystem::file_size(TablePath()), static_cast<uintmax_t>(kColorTableBytes));
  // Illuminants are relative with S(560) = 100; V(λ) is ȳ of the 2° observer.
  EXPECT_DOUBLE_EQ(Block(kIlluminantABlock)[260], 100.0);
  EXPECT_DOUBLE_EQ(Block(kIlluminantD65Block)[260], 100.0);
  const auto obs = Block(kObserver2Block);
  const auto v = Block(kPhotopicBlock);
  for (int k = 0; k < kTableRows; ++k) ASSERT_EQ(v[k], obs[k * 3 + 1]);
  // The 15th sample is not defined by CIE 13.3 and is left at zero.
  const auto tcs = Block(kSamplesBlock);
  for (int k = 0; k < kTableRows; ++k) ASSERT_EQ(tcs[k * kSampleCount + 14], 0.0);
  for (double x : tcs) ASSERT_GE(x, 0.0);
}

// Sprague-interpolated 5 nm tables against the CIE 1 nm tables and
// 3-decimal 5 nm samples: the bounds are the largest differences between the
// two publications (the CIE 1 nm D65 is a linear interpolation of 10 nm data,
// the 1 nm colour-matching functions were not made by Sprague's formula).
TEST(ColorTableFileTest, AgreesWithThePublishedOneNanometreTables) {
  struct Case {
    const char* file;
    TableBlock block;
    int stride, column, firstNm, lastNm;
    double tolerance;
  };
  const Case cases[] = {
      {"cie1931_2deg_1nm.csv", kObserver2Block, 3, 0, 360, 830, 5e-4},
      {"cie1931_2deg_1nm.csv", kObserver2Block, 3, 1, 360, 830, 5e-4},
      {"cie1931_2deg_1nm.csv", kObserver2Block, 3, 2, 360, 830, 5e-4},
      {"cie1964_10deg_1nm.csv", kObserver10Block, 3, 0, 360, 830, 3.5e-3},
      {"cie1964_10deg_1nm.csv", kObserver10Block, 3, 2, 360, 830, 3.5e-3},
      {"cie_a_1nm.csv", kIlluminantABlock, 1, 0, 300, 830, 1e-9},
      {"cie_d65_1nm.csv", kIlluminantD65Block, 1, 0, 300, 830, 1.7},
      {"cie1951_scotopic_vprime.csv", kScotopicBlock, 1, 0, 380, 780, 0},
  };
  for (const Case& c : cases) {
    const auto table = Block(c.block);
    const auto ref = ReferenceColumn(c.file, static_cast<size_t>(c.column) + 1, c.firstNm, c.lastNm);
    ASSERT_EQ(ref.size() * c.stride, table.size()) << c.file;
    double worst = 0;
    for (size_t k = 0; k < ref.size(); ++k) worst = std::fmax(worst, std::fabs(table[k * c.stride + c.column] - ref[k]));
    EXPECT_LE(worst, c.tolerance) << c.file << " column " << c.column;
  }
  // Test-colour samples: exact at every tabulated 5 nm point.
  const auto tcs = Block(kSamplesBlock);
  for (const auto& row : ReferenceRows("cie133_tcs_5nm.csv")) {
    const int k = static_cast<int>(row[0]) - kTableFirstNm;
    for (int j = 0; j < 14; ++j) ASSERT_NEAR(tcs[k * kSampleCount + j], row[j + 1], 1e-12) << row[0];
  }
}

TEST(ColorTableFileTest, LocusIsTheChromaticityOfTheFunctions) {
  const auto obs = Block(kObserver10Block);
  const auto locus = Block(kLocus10Block);
  for (int k = 0; k < kTableRows; ++k) {
    const double sum = obs[k * 3] + obs[k * 3 + 1] + obs[k * 3 + 2];
    ASSERT_NEAR(locus[k * 2], obs[k * 3] / sum, 1e-15);
    ASSERT_NEAR(locus[k * 2 + 1], obs[k * 3 + 1] / sum, 1e-15);
  }
  const auto locus2 = Block(kLocus2Block);
  EXPECT_NEAR(locus2[(520 - 360) * 2], 0.0743, 1e-4);  // CIE 15: x, y at 520 nm
  EXPECT_NEAR(locus2[(520 - 360) * 2 + 1], 0.8338, 1e-4);
}

TEST(ColorTableGeneratorTest, RefusesIncompleteSources) {
  std::string error;
  EXPECT_FALSE(colortable::BuildColorTable({"/nonexistent", std::string(ZYRAK_SOURCE_DIR) + "/data"}, error));
  EXPECT_NE(error.find("CIE1931-2deg-XYZ.cmf"), std::string::npos) << error;

  const auto dir = std::filesystem::path(ZYRAK_BINARY_DIR) / "tests" / "color" / "short-colord";
  std::filesystem::create_directories(dir / "cmf");
  {
    std::ofstream f(dir / "cmf" / "CIE1931-2deg-XYZ.cmf");
    f << "SPECTRAL_START_NM\t360.0\nSPECTRAL_END_NM\t830.0\nSPECTRAL_BANDS\t95\nBEGIN_DATA\n 0.1 0.2\n 0.1 0.2\n 0.1 0.2\nEND_DATA\n";
  }
  EXPECT_FALSE(colortable::BuildColorTable({dir.string(), std::string(ZYRAK_SOURCE_DIR) + "/data"}, error));
  EXPECT_NE(error.find("SPECTRAL_BANDS"), std::string::npos) << error;
}

}  // namespace
}  // namespace zyrak::color::test
