// Multi-frame reads: the frame count in the start packet, the buffer sized
// for the frames, every frame against what the detector meant, the time
// stamps split over the frames, and the time-out of a free-running series.
#include <algorithm>

#include "ReadVariantsFixture.h"
#include "usb/CUsbDevice.h"
#include "usb/Opcodes.h"

namespace zyrak::testing {
namespace {

class MultiFrameTest : public ReadVariantsFixture {};

TEST_F(MultiFrameTest, FourFramesInOneAcquisition) {
  for (const int32_t mode : {1, 2}) {
    FreshBench();
    ReadyQuiet(kType3, mode, 1024);
    std::vector<uint16_t> data(4 * 1024, 0xBEEF);
    EXPECT_EQ(zyrakFrameDataReadUSB(4, 0, data.data(), 0), 4096);
    EXPECT_EQ(Row().transfer.requested, 8192u);
    EXPECT_EQ(Row().transfer.received, 8192u);
    EXPECT_EQ(Row().frameBytes, 8192u);
    const auto start = Received(0, op::kStartAcquisition).back();
    EXPECT_EQ(Head(start, 5), (std::vector<uint8_t>{2, 0, 1, 0, 4}));
    const auto meant = Meant(1024);
    for (int f = 0; f < 4; ++f)
      EXPECT_TRUE(std::equal(meant.begin(), meant.end(), data.begin() + 1024 * f)) << "mode " << mode << " frame " << f;
  }
}

TEST_F(MultiFrameTest, SameFrameCountKeepsTheBufferAndASingleReadStillWorks) {
  ReadyQuiet(kType3, 1);
  std::vector<uint16_t> data(3 * 512);
  ASSERT_EQ(zyrakFrameDataReadUSB(3, 0, data.data(), 0), 1536);
  const uint8_t* buffer = Row().frameBuffer.data();
  ASSERT_EQ(zyrakFrameDataReadUSB(3, 0, data.data(), 0), 1536);
  EXPECT_EQ(Row().frameBuffer.data(), buffer);
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), 512);
  EXPECT_EQ(Received(0, op::kStartAcquisition).back()[3], 1);  // single frame again
}

TEST_F(MultiFrameTest, UnreadableFrameCountsAreRefused) {
  ReadyQuiet(kType3, 1);
  std::vector<uint16_t> data(512);
  const size_t before = Received(0).size();
  EXPECT_EQ(zyrakFrameDataReadUSB(0, 0, data.data(), 0), -2);
  EXPECT_EQ(zyrakFrameDataReadUSB(-5, 0, data.data(), 0), -2);
  EXPECT_EQ(zyrakFrameDataReadUSB(0x10000, 0, data.data(), 0), -2);
  EXPECT_EQ(zyrakFrameDataReadUSB(1, 0, nullptr, 0), -1);
  EXPECT_EQ(Received(0).size(), before);
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), 512);  // the channel still reads
}

TEST_F(MultiFrameTest, TimeStampsSplitTheReadEvenly) {
  ReadyQuiet(kType3, 1);
  zyrakSetTimeUSB(100, 0);
  std::vector<uint16_t> data(4 * 512);
  double starts[4] = {}, ends[4] = {};
  const double t0 = clock->NowMs() / 1000;
  EXPECT_EQ(zyrakFrameDataReadUSB_0(4, 0, data.data(), starts, ends, 0), 2048);
  // The simulated detector sends all four frames one integration time after the start.
  for (int f = 0; f < 4; ++f) {
    EXPECT_DOUBLE_EQ(starts[f], t0 + 0.025 * f);
    EXPECT_DOUBLE_EQ(ends[f], t0 + 0.025 * (f + 1));
  }
  EXPECT_EQ(zyrakFrameDataReadUSB_0(4, 0, data.data(), nullptr, ends, 0), -1);
}

TEST_F(MultiFrameTest, FreeRunningSeriesTimesOutAfterItsFrames) {
  ReadyQuiet(kType3, 1);
  zyrakSetTimeUSB(100, 0);
  Inst(0).SetFault(sim::Fault::Silent);
  std::vector<uint16_t> data(3 * 512, 0xBEEF);
  const double t0 = clock->NowMs();
  EXPECT_EQ(zyrakFrameDataReadUSB(3, 0, data.data(), 0), -1);
  // Each attempt: 3 frames x (2 + 1) x 100 ms + 5000 + 5000.
  EXPECT_EQ(Row().link.device->BulkInEndPt->TimeOut, 10900u);
  EXPECT_DOUBLE_EQ(clock->NowMs() - t0, 3 * 10900.0);
  EXPECT_EQ(Received(0, op::kAbortRead).size(), 3u);
  EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](uint16_t v) { return v == 0xBEEF; }));
}

TEST_F(MultiFrameTest, Dialect2CarriesNoFrameCount) {
  ReadyQuiet(kType2, 1);
  std::vector<uint16_t> data(2 * 512, 0xBEEF);
  // The start packet cannot ask for two frames: one arrives, short of two.
  EXPECT_EQ(zyrakFrameDataReadUSB(2, 0, data.data(), 0), -1);
  EXPECT_EQ(Received(0, op::kStartAcquisition).size(), 3u);
  EXPECT_EQ(zyrakFrameDataReadUSB(1, 0, data.data(), 0), 512);
}

// Input modes other than 1 and 2 have no multi-frame conversion: the read is
// refused before anything is sent, rather than reporting pixels it never wrote.
TEST_F(MultiFrameTest, ModeWithoutFrameConversionIsRefused) {
  ReadyQuiet(kType2, 0);
  std::vector<uint16_t> data(512, 0xBEEF);
  EXPECT_EQ(zyrakFrameDataReadUSB(1, 0, data.data(), 0), -2);
  EXPECT_TRUE(Received(0, op::kStartAcquisition).empty());
  EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](uint16_t v) { return v == 0xBEEF; }));
}

}  // namespace
}  // namespace zyrak::testing
