// The single spectrum read end to end on the simulated bench: time-outs per
// trigger mode on the virtual clock, retries and the abort packet, every pixel
// format against what the detector meant to send, faults.
#include <algorithm>
#include <cmath>

#include "AcquireFixture.h"
#include "usb/CUsbDevice.h"
#include "usb/Opcodes.h"

namespace zyrak::testing {
namespace {

constexpr uint16_t kUntouched = 0xBEEF;

class ReadTest : public AcquireFixture {
 protected:
  // Reads channel 0 into `data`; returns the result and the virtual time it took.
  std::pair<int32_t, double> TimedRead(int32_t trigger, std::vector<uint16_t>& data) {
    data.assign(Row().pixelCount, kUntouched);
    const double t0 = clock->NowMs();
    const int32_t r = zyrakDataReadUSB(trigger, data.data(), 0);
    return {r, clock->NowMs() - t0};
  }
  uint32_t BulkInTimeOut() { return Row().link.device->BulkInEndPt->TimeOut; }
};

TEST_F(ReadTest, FrameArrivesOneIntegrationTimeAfterTheStart) {
  Ready(kType3, 1);
  zyrakSetTimeUSB(250, 0);
  std::vector<uint16_t> data;
  const auto [r, ms] = TimedRead(0, data);
  EXPECT_EQ(r, 512);
  EXPECT_DOUBLE_EQ(ms, 250.0);
  EXPECT_EQ(Row().readAttempts, 10u);
  EXPECT_EQ(Row().transfer.status, 1);
  EXPECT_TRUE(Row().transfer.done->IsSet());
  const auto start = Received(0, op::kStartAcquisition).at(0);
  EXPECT_EQ(Head(start, 4), (std::vector<uint8_t>{2, 0, 0, 1}));
}

// A frame that never comes: three attempts, each bounded by the time-out its
// trigger mode gives, then -1 with the caller's array untouched.
TEST_F(ReadTest, SilentInstrumentTimesOutPerTriggerMode) {
  struct Case {
    const char* name;
    uint16_t product;
    int32_t trigger;
    int32_t timingsFirst;  // -1: not set
    int32_t timeBase;      // 0: not set
    uint32_t perAttempt;
    size_t aborts;
  };
  const Case cases[] = {
      // (TimingsCount + 1) x IntegrationTime + 5000 + 5000
      {"free running", kType3, 0, -1, 0, 300 + 5000 + 5000, 3},
      {"free running, UsbType 2: no abort packet", kType2, 0, -1, 0, 10300, 0},
      // TriggerTimeout (15 x 10) + 5000 + 5000
      {"triggered", kType3, 1, 10, 0, 150 + 10000, 3},
      // the margin from time base 3: 100 x 3 x 2 + 5000
      {"free running, time base 3", kType3, 0, -1, 3, 300 + 5000 + 5600, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshBench();
    Ready(c.product, c.product == kType3 ? 1 : 0);
    zyrakSetTimeUSB(100, 0);
    if (c.timingsFirst >= 0) zyrakSetTimingsUSB(c.timingsFirst, 2, 0);
    if (c.timeBase != 0) zyrakSetTimeBaseUSB(c.timeBase, 0);
    Inst(0).SetFault(sim::Fault::Silent);
    std::vector<uint16_t> data;
    const auto [r, ms] = TimedRead(c.trigger, data);
    EXPECT_EQ(r, -1);
    EXPECT_DOUBLE_EQ(ms, 3.0 * c.perAttempt);
    EXPECT_EQ(BulkInTimeOut(), c.perAttempt);
    EXPECT_EQ(Received(0, op::kStartAcquisition).size(), 3u);
    EXPECT_EQ(Received(0, op::kAbortRead).size(), c.aborts);
    EXPECT_EQ(Row().readAttempts, 3u);
    EXPECT_EQ(Row().transfer.status, -1);
    EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](uint16_t v) { return v == kUntouched; }));
  }
}

TEST_F(ReadTest, ExternalTriggerWithoutTimeOutWaitsForTheTrigger) {
  Ready(kType3, 1);
  zyrakSetTimeUSB(40, 0);
  clock->ScheduleAt(clock->NowMs() + 1'000'000, [&] { Inst(0).FireTrigger(); });
  std::vector<uint16_t> data;
  const auto [r, ms] = TimedRead(1, data);
  EXPECT_EQ(r, 512);
  EXPECT_EQ(BulkInTimeOut(), kInfinite);
  EXPECT_DOUBLE_EQ(ms, 1'000'000.0 + 40);
  EXPECT_EQ(Received(0, op::kStartAcquisition).at(0)[1], 1);
}

TEST_F(ReadTest, ExternalTriggerWithinItsTimeOut) {
  Ready(kType2, 0);
  zyrakSetTimeUSB(40, 0);
  zyrakSetTimingsUSB(10, 2, 0);
  clock->ScheduleAt(clock->NowMs() + 3000, [&] { Inst(0).FireTrigger(); });
  std::vector<uint16_t> data;
  const auto [r, ms] = TimedRead(1, data);
  EXPECT_EQ(r, 512);
  EXPECT_DOUBLE_EQ(ms, 3040.0);
  EXPECT_EQ(Detector().triggersFired, 1u);
}

TEST_F(ReadTest, ShortFrameIsRetriedThenRefused) {
  Ready(kType3, 1);
  // The host now expects two bytes more than the detector sends.
  Row().pixelCount += 1;
  std::vector<uint16_t> data;
  const auto [r, ms] = TimedRead(0, data);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(Row().transfer.received, 1024u);
  EXPECT_EQ(Received(0, op::kStartAcquisition).size(), 3u);
  EXPECT_EQ(Received(0, op::kAbortRead).size(), 3u);
  EXPECT_LT(ms, 1000.0);
}

TEST_F(ReadTest, UnplugDuringTheReadFailsAtOnce) {
  Ready(kType3, 1);
  zyrakSetTimeUSB(100, 0);
  clock->ScheduleAt(clock->NowMs() + 20, [&] { Inst(0).Unplug(); });
  std::vector<uint16_t> data;
  const auto [r, ms] = TimedRead(0, data);
  EXPECT_EQ(r, -1);
  EXPECT_DOUBLE_EQ(ms, 20.0);
}

TEST_F(ReadTest, StallingInstrumentFails) {
  Ready(kType2, 0);
  Inst(0).SetFault(sim::Fault::Stall);
  std::vector<uint16_t> data;
  EXPECT_EQ(TimedRead(0, data).first, -1);
}

TEST_F(ReadTest, RefusedReads) {
  std::vector<uint16_t> data(512, 0);
  // No discovery from a read: -1 until something else ran it.
  PlugOne();
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), -1);
  EXPECT_EQ(lib->initFlag, 0);
  ASSERT_EQ(InitDevices(), 1);
  // Present but never readied: no frame buffer to read into.
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), -1);
  EXPECT_TRUE(Received(0, op::kStartAcquisition).empty());
  ASSERT_EQ(zyrakTestUSB(0, 512, 1, 0, 0), 1);
  // Channels outside the table and a null array are refused, not indexed.
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 32), -55);
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), -1), -55);
  EXPECT_EQ(zyrakDataReadUSB(0, nullptr, 0), -1);
  // A channel without an instrument behind it cannot be readied, nor read.
  EXPECT_EQ(zyrakTestUSB(0, 512, 1, 5, 0), -1);
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 5), -1);
  EXPECT_TRUE(Received(0, op::kStartAcquisition).empty());
}

TEST_F(ReadTest, ReadAfterChannelNumberChangeDoesNotOverrunTheFrameBuffer) {
  Ready(kType3, 1, 256);
  lib->disableFlag = 1;
  std::vector<uint16_t> data;
  EXPECT_EQ(TimedRead(0, data).first, 256);  // asked for 6000 bytes, got a whole frame
  EXPECT_EQ(lib->disableFlag, 0);
  EXPECT_GE(Row().frameBuffer.size(), 6000u);
}

TEST_F(ReadTest, ListedBadPixelsAreRepaired) {
  Ready(kType3, 1);
  Row().badPixelList = {};
  Row().badPixelList[0] = 3;
  Row().badPixelList[1] = 100;
  Row().badPixelList[2] = 101;
  Row().badPixelList[3] = 300;
  std::vector<uint16_t> data;
  ASSERT_EQ(TimedRead(0, data).first, 512);
  const auto& meant = Detector().lastMeant;
  auto line = [&](int lo, int hi, int j) { return meant[lo - 1] + (meant[hi + 1] - meant[lo - 1]) * j / (hi - lo + 2); };
  EXPECT_EQ(data[100], line(100, 101, 1));
  EXPECT_EQ(data[101], line(100, 101, 2));
  EXPECT_EQ(data[300], line(300, 300, 1));
  EXPECT_EQ(data[99], meant[99]);
  EXPECT_EQ(data[102], meant[102]);
  // Switched off, the raw values come through.
  zyrakSetFixBadPixel(0, 0);
  ASSERT_EQ(TimedRead(0, data).first, 512);
  EXPECT_EQ(data[100], Detector().lastMeant[100]);
}

// The light reaches the pixels through the wavelength coefficients with a flat
// response: a tungsten read follows Planck's law at 2856 K.
TEST_F(ReadTest, TungstenReadFollowsPlanck) {
  Ready(kType3, 1, 2048);
  zyrakSetTimeUSB(100, 0);
  std::vector<uint16_t> data;
  ASSERT_EQ(TimedRead(0, data).first, 2048);
  auto planck = [](double nm) { return std::pow(nm, -5.0) / std::expm1(1.4387769e7 / (nm * 2856.0)); };
  const int p1 = 200, p2 = 1400;  // 400 nm and 760 nm with 340 + 0.3 p
  const double measured = (data[p1] - 1000.0) / (data[p2] - 1000.0);
  EXPECT_NEAR(measured / (planck(400.0) / planck(760.0)), 1.0, 0.02);
}

TEST_F(ReadTest, LampLinesLandOnTheirPixels) {
  sim::InstrumentConfig c = Instrument(kType3);
  c.light = sim::Light::Lamp;
  sim->Add(c);
  ASSERT_EQ(zyrakTestUSB(0, 2048, 1, 0, 0), 1);
  zyrakSetTimeUSB(50, 0);
  std::vector<uint16_t> data;
  ASSERT_EQ(TimedRead(0, data).first, 2048);
  const long peak = std::max_element(data.begin(), data.end()) - data.begin();
  EXPECT_NEAR(peak, (546.074 - 340.0) / 0.3, 1.0);  // the mercury green line
}

// ---- every pixel format, end to end ----------------------------------------

struct Format {
  uint16_t product;
  int32_t mode;
  int32_t timing;
  int32_t pixels;
  int32_t reported;  // the read's result
};

void PrintTo(const Format& f, std::ostream* os) {
  *os << "product 0x" << std::hex << f.product << std::dec << " mode " << f.mode << " timing " << f.timing;
}

class FormatTest : public AcquireFixture, public ::testing::WithParamInterface<Format> {};

TEST_P(FormatTest, HostDecodesWhatTheDetectorMeant) {
  const Format f = GetParam();
  Ready(f.product, f.mode, f.pixels, f.timing);
  zyrakSetTimeUSB(20, 0);
  std::vector<uint16_t> data(Row().pixelCount, kUntouched);
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), f.reported);
  const auto& meant = Detector().lastMeant;
  for (size_t i = 0; i < data.size(); ++i) {
    // Past the frame the buffer holds zeros; past the meant values nothing is written.
    const int32_t want = i < meant.size() ? std::max(meant[i], 0) : kUntouched;
    ASSERT_EQ(data[i], want) << "pixel " << i;
  }
}

// Pixel count 512 unless the timing-mode-7 blocks need more; modes 7-10, 14
// and 24-29 double it when readied.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTest,
    ::testing::Values(
        // Input modes the dialect has no pixel format for: -2, the array untouched.
        Format{kType3, 1, 0, 512, 512}, Format{kType3, 2, 0, 512, 512}, Format{kType3, 0, 0, 512, -2},
        Format{kType0, 1, 0, 512, -2},
        Format{kType2, 0, 0, 512, 512}, Format{kType2, 1, 0, 512, 512}, Format{kType2, 2, 0, 512, 512},
        Format{kType2, 3, 0, 512, 512}, Format{kType2, 4, 0, 512, 512}, Format{kType2, 5, 0, 512, 512},
        Format{kType2, 6, 0, 512, 512}, Format{kType2, 7, 0, 512, 1024}, Format{kType2, 8, 0, 512, 1024},
        Format{kType2, 9, 0, 512, 1024}, Format{kType2, 10, 0, 512, 1024}, Format{kType2, 12, 0, 512, 512},
        Format{kType2, 13, 0, 512, 512}, Format{kType2, 14, 0, 512, 512}, Format{kType2, 18, 0, 512, 512},
        Format{kType2, 20, 0, 512, 512}, Format{kType2, 24, 0, 512, 512}, Format{kType2, 25, 0, 512, 512},
        Format{kType2, 26, 0, 512, 512}, Format{kType2, 27, 0, 512, 512}, Format{kType2, 28, 0, 512, 512},
        Format{kType2, 29, 0, 512, 512}, Format{kType2, 30, 0, 512, 512}, Format{kType2, 31, 0, 512, 512},
        Format{kType2, 11, 0, 512, 128}, Format{kType2, 15, 0, 512, 128}, Format{kType2, 16, 0, 512, 128},
        Format{kType2, 17, 0, 512, 128},
        Format{kType2, 2, 7, 2048, 2048}, Format{kType2, 3, 7, 2048, 2048}, Format{kType2, 4, 7, 4096, 4096},
        Format{kType2, 5, 7, 512, -2}));

}  // namespace
}  // namespace zyrak::testing
