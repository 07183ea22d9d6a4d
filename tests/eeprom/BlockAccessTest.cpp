// Raw EEPROM blocks, erase and the 64 KB dump: packets byte for byte, the
// protocol waits, and what lands in the simulated memory.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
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
  ASSERT_EQ(zyrakWriteBlockUSB(0xFF80, data.data(), 120, 0), 1);

  const auto& rx = Received(0);
  ASSERT_EQ(rx.size(), 4u);
  EXPECT_EQ(rx[0][0], op::kEepromErase);
  // Only 16 bits travel: the closing packet (it carries nothing) wraps to 0.
  const uint16_t addresses[] = {0xFF80, 0xFFC0, 0x0000};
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
  EXPECT_EQ(Mem().raw[0xFF80], 1);
  EXPECT_EQ(Mem().raw[0xFFC0 + 59], 120);
  EXPECT_EQ(Mem().raw[0xFF80 + 60], 0xFF);  // the 4 bytes between blocks stay erased
  EXPECT_EQ(Mem().raw[0x0000], 0xFF);
}

// Length 0 is a write like any other: the erase, then the closing packet of
// count 0 the firmware takes as the end. A read of 0 asks for one block and
// stores nothing.
TEST_F(Blocks, ZeroLengthErasesAndEnds) {
  PlugOne(kType3);
  ASSERT_GT(InitDevices(), 0);
  uint8_t b[60];
  std::fill(std::begin(b), std::end(b), uint8_t{0xEE});
  ASSERT_EQ(zyrakWriteBlockUSB(0x0100, b, 0, 0), 1);
  const auto& rx = Received(0);
  ASSERT_EQ(rx.size(), 2u);
  EXPECT_EQ(rx[0][0], op::kEepromErase);
  EXPECT_EQ(Head(rx[1], 4), (std::vector<uint8_t>{0x32, 0x01, 0x00, 0}));
  EXPECT_EQ(Mem().erases, 1u);

  ASSERT_EQ(zyrakReadBlockUSB(0x0100, b, 0, 0), 1);
  EXPECT_EQ(Received(0, op::kEepromBlockRead).size(), 1u);
  EXPECT_EQ(b[0], 0xEE);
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

// Blocks address a 64 KB memory with a 16-bit field: a block past its end
// would wrap round onto the tables at its start (the low-noise bitmap at 0).
TEST_F(Blocks, RefusesWhatCannotBeMovedSafely) {
  PlugOne(kType3);
  ASSERT_GT(InitDevices(), 0);
  std::vector<uint8_t> b(240, 0x5A);
  struct Case {
    const char* what;
    int32_t result;
    std::function<int32_t()> call;
  };
  const Case cases[] = {
      {"write, null data", -2, [&] { return zyrakWriteBlockUSB(0, nullptr, 10, 0); }},
      {"write, negative length", -2, [&] { return zyrakWriteBlockUSB(0, b.data(), -5, 0); }},
      {"write, negative address", -2, [&] { return zyrakWriteBlockUSB(-64, b.data(), 10, 0); }},
      {"write, address past 64 KB", -2, [&] { return zyrakWriteBlockUSB(0x10000, b.data(), 10, 0); }},
      {"write, wraps to address 0", -2, [&] { return zyrakWriteBlockUSB(0xFFC0, b.data(), 120, 0); }},
      {"write, last block runs past the end", -2, [&] { return zyrakWriteBlockUSB(0xFFC8, b.data(), 57, 0); }},
      {"write, huge length", -2, [&] { return zyrakWriteBlockUSB(0, b.data(), INT32_MAX, 0); }},
      {"read, null buffer", -2, [&] { return zyrakReadBlockUSB(0, nullptr, 10, 0); }},
      {"read, negative length", -2, [&] { return zyrakReadBlockUSB(0, b.data(), -60, 0); }},
      {"read, length whose byte size overflows", -2, [&] { return zyrakReadBlockUSB(0x4000, b.data(), INT32_MAX, 0); }},
      {"read, address past 64 KB", -2, [&] { return zyrakReadBlockUSB(0x10000, b.data(), 1, 0); }},
      {"read, wraps to address 0", -2, [&] { return zyrakReadBlockUSB(0xFFF0, b.data(), 60, 0); }},
      {"read, bad channel", -55, [&] { return zyrakReadBlockUSB(0, b.data(), 10, 32); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.result) << c.what;
  EXPECT_TRUE(Received(0).empty());
  EXPECT_EQ(b, std::vector<uint8_t>(240, 0x5A));
  // The last bytes of the memory are reachable.
  EXPECT_EQ(zyrakWriteBlockUSB(0xFFC4, b.data(), 60, 0), 1);
  EXPECT_EQ(zyrakReadBlockUSB(0xFFC4, b.data(), 60, 0), 1);
}

// A transfer that fails ends the call with -1 at once; the caller's buffer
// and the library's image keep what they held.
TEST_F(Blocks, FailedTransfersFailAndLeaveTheOutputsAlone) {
  struct Case {
    sim::Fault fault;
    const char* what;
    int32_t erase, write;  // silent instruments take commands: only reads fail
  };
  const Case cases[] = {
      {sim::Fault::Silent, "silent", 1, 1},
      {sim::Fault::Stall, "stalled", -1, -1},
      {sim::Fault::Unplugged, "unplugged", -1, -1},
  };
  for (const Case& c : cases) {
    FreshBench();
    PlugOne(kType3);
    for (size_t i = 0; i < 65536; ++i) Mem().raw[i] = static_cast<uint8_t>(i);
    ASSERT_EQ(zyrakRead64KEEPORM(0), 1) << c.what;
    const std::vector<uint8_t> image = lib->eepromImage;
    Inst(0).SetFault(c.fault);
    clock->ClearSleeps();
    const double t0 = clock->NowMs();

    std::vector<uint8_t> buf(130, 0xEE);
    EXPECT_EQ(zyrakReadBlockUSB(0x4000, buf.data(), 130, 0), -1) << c.what;
    EXPECT_EQ(buf, std::vector<uint8_t>(130, 0xEE)) << c.what;
    EXPECT_EQ(zyrakRead64KEEPORM(0), -1) << c.what;
    EXPECT_EQ(lib->eepromImage, image) << c.what;
    EXPECT_EQ(zyrakEraseBlockUSB(0), c.erase) << c.what;
    EXPECT_EQ(zyrakWriteBlockUSB(0, buf.data(), 130, 0), c.write) << c.what;
    // At most one time-out for each of the two reads: no call waits per block.
    EXPECT_LE(clock->NowMs() - t0, 2 * 10000.0 + 2 * 1000 + 3 * 50 + 1) << c.what;
  }
}

// The cable pulled in the middle of a dump: the dump fails at that block and
// the image is not half new.
TEST_F(Blocks, DumpCutShortLeavesTheImageAsItWas) {
  FaultAfterDriver& cut = FaultLater();
  PlugOne(kType3);
  ASSERT_EQ(zyrakRead64KEEPORM(0), 1);
  const std::vector<uint8_t> image = lib->eepromImage;
  for (size_t i = 0; i < 65536; ++i) Mem().raw[i] = 0x11;
  cut.Arm(2 * 500 + 1, sim::Fault::Silent);  // answers stop at block 500
  EXPECT_EQ(zyrakRead64KEEPORM(0), -1);
  EXPECT_EQ(Received(0, op::kRead64K).size(), 1093u + 501u);
  EXPECT_EQ(lib->eepromImage, image);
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
