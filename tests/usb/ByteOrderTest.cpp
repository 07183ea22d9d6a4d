// The wire's two byte orders, written and read a byte at a time: the bytes
// are the same on any host, a field may start at any address (packet fields
// sit at odd offsets), and nothing beside the field is touched.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "usb/ByteOrder.h"

namespace zyrak::testing {
namespace {

TEST(ByteOrderTest, FieldsHoldTheirBytesAtEveryAlignment) {
  struct Case {
    const char* name;
    void (*put)(uint8_t*, uint32_t);
    uint32_t (*get)(const uint8_t*);
    uint32_t value;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"little 16", PutLe16, [](const uint8_t* p) -> uint32_t { return GetLe16(p); }, 0xA1B2, {0xB2, 0xA1}},
      {"little 32", PutLe32, GetLe32, 0x8899AABBu, {0xBB, 0xAA, 0x99, 0x88}},
      {"big 16", PutBe16, [](const uint8_t* p) -> uint32_t { return GetBe16(p); }, 0xA1B2, {0xA1, 0xB2}},
      {"big 32", PutBe32, GetBe32, 0x8899AABBu, {0x88, 0x99, 0xAA, 0xBB}},
  };
  for (const Case& c : cases) {
    for (size_t at = 0; at < 8; ++at) {
      alignas(8) std::array<uint8_t, 16> buf;
      buf.fill(0xEE);
      c.put(buf.data() + at, c.value);
      const std::vector<uint8_t> field(buf.begin() + static_cast<long>(at),
                                       buf.begin() + static_cast<long>(at + c.bytes.size()));
      EXPECT_EQ(field, c.bytes) << c.name << " at " << at;
      for (size_t i = 0; i < buf.size(); ++i) {
        if (i < at || i >= at + c.bytes.size()) {
          ASSERT_EQ(buf[i], 0xEE) << c.name << " at " << at << " wrote byte " << i;
        }
      }
      EXPECT_EQ(c.get(buf.data() + at), c.value) << c.name << " at " << at;
    }
  }
}

}  // namespace
}  // namespace zyrak::testing
