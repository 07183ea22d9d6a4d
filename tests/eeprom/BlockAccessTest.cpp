// Raw EEPROM blocks, erase and the 64 KB dump: packets byte for byte, the
// protocol waits, and what lands in the simulated memory.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "EepromFixture.h"
#include "usb/Opcodes.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using Blocks = EepromFixture;

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), uint8_t{1});
  return v;
}

TEST_F(Blocks, WriteSendsWholeBlocksThenAnEmptyOne) {
  PlugOne(kType3);
  ASSERT_GT(InitDevices(), 0);
  const std::vector<uint8_t> data = Pattern(120);
  ASSERT_EQ(zyrakWriteBlockUSB(0xFFC0, data.data(), 120, 0), 1);

  const auto& rx = Received(0);
  ASSERT_EQ(rx.size(), 4u);
  EXPECT_EQ(rx[0][0], op::kEepromErase);
  const uint16_t addresses[] = {0xFFC0, 0x0000, 0x0040};  // only 16 bits travel
  const uint8_t counts[] = {60, 60, 0};
  for (size_t i = 0; i < 3; ++i) {
    const sim::Packet& p = rx[1 + i];
    EXPECT_EQ(p[0], 0x32);
    EXPECT_EQ(p[1], addresses[i] >> 8);
    EXPECT_EQ(p[2], addresses[i] & 0xFF);
    EXPECT_EQ(p[3], counts[i]);
    for (size_t j = 0; j < 60; ++j) EXPECT_EQ(p[4 + j], j < counts[i] ? data[60 * i + j] : 0xFF) << i << "," << j;
  }
  EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{400, 1000, 50, 50, 50}));
  EXPECT_EQ(Mem().erases, 1u);
  EXPECT_EQ(Mem().raw[0xFFC0], 1);
  EXPECT_EQ(Mem().raw[0x0000 + 59], 120);
  EXPECT_EQ(Mem().raw[0xFFC0 + 60], 0xFF);  // the 4 bytes between blocks stay erased
}

TEST_F(Blocks, ReadStoresOnlyTheRequestedLength) {
  PlugOne(kType3);
  ASSERT_GT(InitDevices(), 0);
  const std::vector<uint8_t> data = Pattern(60);
  ASSERT_EQ(zyrakWriteBlockUSB(0x0200, data.data(), 60, 0), 1);

  std::vector<uint8_t> buf(70, 0xEE);
  ASSERT_EQ(zyrakReadBlockUSB(0x0200, buf.data(), 59, 0), 1);
  EXPECT_EQ(Received(0, op::kEepromBlockRead).size(), 1u);
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 59, data.begin()));
  EXPECT_EQ(buf[59], 0xEE);  // the instrument answered 60, the caller asked for 59

  ASSERT_EQ(zyrakReadBlockUSB(0x0200, buf.data(), 60, 0), 1);
  const auto reads = Received(0, op::kEepromBlockRead);
  ASSERT_EQ(reads.size(), 3u);  // a whole block more, as the instrument expects
  EXPECT_EQ(reads[2][1], 0x02);
  EXPECT_EQ(reads[2][2], 0x40);
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 60, data.begin()));
  EXPECT_EQ(buf[60], 0xEE);
}

TEST_F(Blocks, RefusesWhatCannotBeMovedSafely) {
  PlugOne(kType3);
  ASSERT_GT(InitDevices(), 0);
  uint8_t b[60] = {};
  EXPECT_EQ(zyrakWriteBlockUSB(0, nullptr, 10, 0), -2);
  EXPECT_EQ(zyrakWriteBlockUSB(0, b, 0, 0), -2);
  EXPECT_EQ(zyrakWriteBlockUSB(0, b, -5, 0), -2);
  EXPECT_EQ(zyrakReadBlockUSB(0, nullptr, 10, 0), -2);
  EXPECT_EQ(zyrakReadBlockUSB(0, b, -60, 0), -2);
  EXPECT_EQ(zyrakReadBlockUSB(0, b, 10, 32), -55);
  EXPECT_TRUE(Received(0).empty());
}

TEST_F(Blocks, EraseOnDialect2WaitsAndSendsNothing) {
  PlugOne(kType2);
  EXPECT_EQ(zyrakEraseBlockUSB(0), 0);
  EXPECT_TRUE(Received(0).empty());
  EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{1000}));
}

TEST_F(Blocks, DumpReads1093BlocksWithWrappingAddresses) {
  PlugOne(kType3);
  ASSERT_GT(InitDevices(), 0);
  for (size_t i = 0; i < 65536; ++i) Mem().raw[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  ASSERT_EQ(zyrakRead64KEEPORM(0), 1);

  const auto req = Received(0, op::kRead64K);
  ASSERT_EQ(req.size(), 1093u);
  EXPECT_EQ(req[1023][1], 0xFF);
  EXPECT_EQ(req[1023][2], 0xC0);
  EXPECT_EQ(req[1024][1], 0x00);
  EXPECT_EQ(req[1024][2], 0x00);
  ASSERT_EQ(lib->eepromImage.size(), 65600u);
  for (size_t blk : {size_t{0}, size_t{500}, size_t{1024}, size_t{1092}})
    for (size_t j = 0; j < 60; ++j)
      ASSERT_EQ(lib->eepromImage[60 * blk + j], Mem().raw[(64 * blk + j) & 0xFFFF]) << blk << "," << j;
  EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{400}));  // no waits between dump blocks
}

}  // namespace
}  // namespace zyrak::testing
