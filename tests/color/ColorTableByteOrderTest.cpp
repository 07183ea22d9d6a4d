// The colour table file is little-endian whatever the host: the generator
// writes each double low byte first, and the loader assembles the bytes in
// that order from wherever they lie in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "ColorTestSupport.h"
#include "color/ColorTableFile.h"

namespace zyrak::color::test {
namespace {

TEST(ColorTableByteOrderTest, GeneratedFileStoresDoublesLowByteFirst) {
  std::ifstream f(TablePath(), std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  ASSERT_EQ(file.size(), static_cast<size_t>(kColorTableBytes));
  // Both illuminants are 100 at 560 nm (row 260); 100.0 is 0x4059000000000000.
  const std::vector<uint8_t> hundred = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x59, 0x40};
  for (const TableBlock block : {kIlluminantABlock, kIlluminantD65Block}) {
    const auto at = file.begin() + block.offset + 260 * 8;
    EXPECT_EQ(std::vector<uint8_t>(at, at + 8), hundred) << "block at " << block.offset;
  }
}

TEST(ColorTableByteOrderTest, DoublesDecodeFromEveryAlignment) {
  const std::array<uint8_t, 32> bytes = {
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // 1.0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0,  // -2.5
      0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F,  // 0.1
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // the smallest subnormal
  };
  const double expected[] = {1.0, -2.5, 0.1, std::numeric_limits<double>::denorm_min()};
  for (size_t at = 0; at < 8; ++at) {
    alignas(8) std::array<uint8_t, 40> buf{};
    std::copy(bytes.begin(), bytes.end(), buf.begin() + static_cast<long>(at));
    double out[4] = {};
    DecodeLittleEndianDoubles(buf.data() + at, 4, out);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(std::bit_cast<uint64_t>(out[i]), std::bit_cast<uint64_t>(expected[i])) << "value " << i << " at " << at;
  }
}

}  // namespace
}  // namespace zyrak::color::test
