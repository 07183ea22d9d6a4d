// ModelCal.zrk, field by field: 32-bit integers and doubles low byte first
// at fixed offsets whatever the host, and a file read into memory at any
// address (an odd one here) loads the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ident/PeakTable.h"

namespace zyrak::ident::test {
namespace {

TEST(PeakTableFileLayoutTest, FieldsAreLittleEndianAndLoadFromAnOddAddress) {
  PeakTable t;
  t.nPoints = 300;
  t.nPeaks = 2;
  t.dNoise = 0.5;
  t.nPos[0] = 7;
  t.nPos[1] = 299;
  t.dHeight[1] = -2.5;
  t.dProminence[0] = 0.1;
  const auto bytes = SerializePeakTable(t);
  ASSERT_EQ(bytes.size(), kPeakTableFileSize);

  const struct {
    size_t offset;
    std::vector<uint8_t> bytes;
  } fields[] = {
      {0, {0x2C, 0x01, 0x00, 0x00}},                                  // points
      {4, {0x02, 0x00, 0x00, 0x00}},                                  // peaks
      {8, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F}},          // noise 0.5
      {16 + 4, {0x2B, 0x01, 0x00, 0x00}},                             // second position
      {16 + 1200 + 8, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0}},  // second height -2.5
      {16 + 3600, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},  // first prominence 0.1
  };
  for (const auto& f : fields) {
    const auto at = bytes.begin() + static_cast<long>(f.offset);
    EXPECT_EQ(std::vector<uint8_t>(at, at + static_cast<long>(f.bytes.size())), f.bytes) << "offset " << f.offset;
  }

  std::vector<uint8_t> shifted(bytes.size() + 1);
  std::copy(bytes.begin(), bytes.end(), shifted.begin() + 1);
  const auto back = ParsePeakTable(std::span<const uint8_t>(shifted).subspan(1));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->nPoints, 300);
  EXPECT_EQ(back->nPeaks, 2);
  EXPECT_EQ(back->dNoise, 0.5);
  EXPECT_EQ(back->nPos, t.nPos);
  EXPECT_EQ(back->dHeight, t.dHeight);
  EXPECT_EQ(back->dProminence, t.dProminence);
}

}  // namespace
}  // namespace zyrak::ident::test
