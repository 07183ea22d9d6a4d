// The low-noise row sum on hand-made blocks: the band and its defaults, the
// offset, neighbours standing in for defective pixels, and bands the block
// cannot hold.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "acquire/LowNoiseConversion.h"

namespace zyrak::acquire {
namespace {

constexpr uint32_t kColumns = 8;

// 70 rows of kColumns samples; sample (k, c) carries the inverse of value(k, c).
struct Area {
  std::vector<uint8_t> block = std::vector<uint8_t>(2 * 70 * kColumns, 0);
  std::vector<uint8_t> bitmap = std::vector<uint8_t>(kColumns / 8 * 70 + 128, 0);
  void Set(uint32_t k, uint32_t c, uint32_t value) {
    const uint32_t raw = 0xFFFF - value;
    block[2 * (k * kColumns + c)] = static_cast<uint8_t>(raw);
    block[2 * (k * kColumns + c) + 1] = static_cast<uint8_t>(raw >> 8);
  }
  void Fill(uint32_t value) {
    for (uint32_t k = 0; k < 70; ++k)
      for (uint32_t c = 0; c < kColumns; ++c) Set(k, c, value);
  }
  void Defect(uint32_t k, uint32_t c) {
    const uint32_t i = k * kColumns + c;
    bitmap[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  }
  std::vector<uint16_t> Convert(LowNoiseBand band) {
    std::vector<uint16_t> out(kColumns, 0xBEEF);
    ConvertLowNoise(block, bitmap, band, out);
    return out;
  }
};

TEST(LowNoiseConversion, BandSumLessOffsets) {
  struct Case {
    const char* name;
    LowNoiseBand band;
    uint16_t expected;
  };
  // Every pixel reads 1000 after inversion.
  const Case cases[] = {
      {"defaults 32..44, offset 200", {0, 0, 0}, 13 * 1000 - 12 * 200},
      {"explicit band", {32, 44, 200}, 10600},
      {"one row: no offset taken", {10, 10, 500}, 1000},
      {"offsets larger than the sum floor at 0", {30, 31, 5000}, 0},
      {"first row above last row", {50, 40, 1}, 0},
      {"band past the 70 rows sums the rows there are", {60, 200, 1}, 10 * 1000 - 140},
  };
  for (const Case& c : cases) {
    Area a;
    a.Fill(1000);
    const auto out = a.Convert(c.band);
    EXPECT_EQ(out, std::vector<uint16_t>(kColumns, c.expected)) << c.name;
  }
}

TEST(LowNoiseConversion, SumsAboveTheSampleRangeClampTo65535) {
  Area a;
  a.Fill(60000);
  EXPECT_EQ(a.Convert({1, 3, 1}), std::vector<uint16_t>(kColumns, 65535));
}

TEST(LowNoiseConversion, DefectivePixelsTakeTheirNearestGoodNeighbours) {
  Area a;
  a.Fill(0);
  // Only row 5 is summed; its values rise by 100 per column.
  for (uint32_t c = 0; c < kColumns; ++c) a.Set(5, c, 100 * (c + 1));
  a.Defect(5, 0);  // left edge: the right neighbour alone
  a.Defect(5, 3);  // run of two: nearest good pixels 2 and 5
  a.Defect(5, 4);
  a.Defect(5, 7);  // right edge: the left neighbour alone
  a.Set(5, 2, 301);  // odd sum: the halving truncates
  const auto out = a.Convert({5, 5, 1});
  EXPECT_EQ(out, (std::vector<uint16_t>{200, 200, 301, 450, 450, 600, 700, 700}));
}

TEST(LowNoiseConversion, ColumnWithNoGoodPixelInItsRowsGivesZero) {
  Area a;
  a.Fill(1000);
  for (uint32_t c = 0; c < kColumns; ++c) a.Defect(6, c);
  // Row 6 alone: every pixel defective, no neighbour anywhere in the row.
  EXPECT_EQ(a.Convert({6, 6, 1}), std::vector<uint16_t>(kColumns, 0));
  // Rows 6..7: row 6 adds nothing, row 7 counts; one offset still taken.
  EXPECT_EQ(a.Convert({6, 7, 10}), std::vector<uint16_t>(kColumns, 990));
}

TEST(LowNoiseConversion, ShortBitmapReadsAsGood) {
  Area a;
  a.Fill(1000);
  a.bitmap.clear();
  EXPECT_EQ(a.Convert({1, 2, 100}), std::vector<uint16_t>(kColumns, 1900));
  EXPECT_FALSE(DefectBit(a.bitmap, kColumns, 69, 7));
}

}  // namespace
}  // namespace zyrak::acquire
