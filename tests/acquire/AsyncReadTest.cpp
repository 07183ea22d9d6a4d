// The asynchronous read: start, wait for Done, the frame it received; a frame
// that never comes ends within the read's time-out; the worker is always
// joined (by the next read, a new start, or the Library going), never left
// running. The pick-up reads afresh with the start's trigger.
#include <algorithm>

#include "ReadVariantsFixture.h"
#include "acquire/AsyncRead.h"
#include "acquire/FrameConversion.h"
#include "usb/Opcodes.h"

namespace zyrak::testing {
namespace {

constexpr uint32_t kPixels = 512;
constexpr uint32_t kRealWaitMs = 10000;

class AsyncReadTest : public ReadVariantsFixture {
 protected:
  AsyncWorker& Worker() { return lib->acquire.async[0]; }
  // What the frame buffer decodes to, as the single read would convert it.
  std::vector<uint16_t> Decoded() {
    std::vector<uint16_t> out(kPixels);
    const acquire::FrameFormat f{Row().usbType, Row().inputMode, Row().timingMode, kPixels, lib->lastPixelCount};
    acquire::ConvertFrame(Row().frameBuffer, f, out);
    return out;
  }
};

TEST_F(AsyncReadTest, StartThenDoneThenTheFrame) {
  ReadyQuiet(kType3, 1);
  zyrakSetTimeUSB(60, 0);
  const double t0 = clock->NowMs();
  ASSERT_EQ(zyrakSendCmd4Int(0, 0), 1);
  EXPECT_EQ(acquire::WaitAsyncRead(lib->acquire.async[0], lib->channels[0], kRealWaitMs), 1);
  EXPECT_FALSE(Worker().Joinable());
  EXPECT_TRUE(Row().transfer.done->IsSet());
  EXPECT_EQ(Row().transfer.received, 2 * kPixels);
  EXPECT_EQ(Row().transfer.requested, 2 * kPixels);
  EXPECT_EQ(Row().transfer.trigger, 0);
  EXPECT_DOUBLE_EQ(clock->NowMs() - t0, 60.0);
  EXPECT_EQ(Decoded(), Meant(kPixels));
  const auto starts = Received(0, op::kStartAcquisition);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(Head(starts[0], 4), (std::vector<uint8_t>{2, 0, 0, 1}));
}

TEST_F(AsyncReadTest, FrameThatNeverComesEndsWithinTheTimeOut) {
  struct Case {
    const char* name;
    int32_t trigger;
    double waitedMs;
  };
  // Free running: (2 + 1) x 35 + 5000 + 5000. Triggered without a trigger
  // time-out waits without limit, which the virtual clock ends at once as
  // nothing can ever signal it.
  const Case cases[] = {{"free running", 0, 10105.0}, {"external trigger", 1, 0.0}};
  for (const Case& c : cases) {
    FreshBench();
    ReadyQuiet(kType3, 1);
    Inst(0).SetFault(sim::Fault::Silent);
    const double t0 = clock->NowMs();
    ASSERT_EQ(zyrakSendCmd4Int(c.trigger, 0), 1) << c.name;
    EXPECT_EQ(acquire::WaitAsyncRead(lib->acquire.async[0], lib->channels[0], kRealWaitMs), -1) << c.name;
    EXPECT_FALSE(Worker().Joinable()) << c.name;
    EXPECT_TRUE(Row().transfer.done->IsSet()) << c.name;
    EXPECT_EQ(Row().transfer.received, 0u) << c.name;
    EXPECT_DOUBLE_EQ(clock->NowMs() - t0, c.waitedMs) << c.name;
  }
}

TEST_F(AsyncReadTest, PickUpReadsAgainWithTheStartsTrigger) {
  ReadyQuiet(kType3, 1);
  ASSERT_EQ(zyrakSendCmd4Int(1, 0), 1);
  EXPECT_EQ(acquire::WaitAsyncRead(lib->acquire.async[0], lib->channels[0], kRealWaitMs), -1);  // no trigger came
  clock->ScheduleAt(clock->NowMs() + 500, [&] { Inst(0).FireTrigger(); });
  std::vector<uint16_t> data(kPixels, 0xBEEF);
  EXPECT_EQ(zyrakGetDataUSB(data.data(), 0), static_cast<int32_t>(kPixels));
  EXPECT_FALSE(Worker().Joinable());
  EXPECT_EQ(data, Meant(kPixels));
  const auto starts = Received(0, op::kStartAcquisition);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1][1], 1);
  EXPECT_EQ(Row().readTrigger, 1);

  // One attempt only: a silent instrument fails at once, no abort packet.
  Inst(0).SetFault(sim::Fault::Silent);
  EXPECT_EQ(zyrakGetDataUSB(data.data(), 0), -1);
  EXPECT_EQ(Received(0, op::kStartAcquisition).size(), 3u);
  EXPECT_TRUE(Received(0, op::kAbortRead).empty());
  EXPECT_EQ(Row().transfer.status, -1);
}

TEST_F(AsyncReadTest, RefusedWithoutAReadableChannel) {
  EXPECT_EQ(zyrakSendCmd4Int(0, 0), -1);  // no instrument
  ReadyQuiet(kType3, 1);
  EXPECT_EQ(zyrakSendCmd4Int(0, 5), -1);  // never readied
  EXPECT_EQ(zyrakSendCmd4Int(0, 40), -55);
  EXPECT_EQ(zyrakGetDataUSB(nullptr, 0), -1);
}

// On the wall clock a worker really blocks. A transfer without limit (an
// external trigger that never comes) must still end when a new start, the
// channel's next read or the Library's end comes.
class AsyncReadRealClock : public ReadVariantsFixture {
 protected:
  void SetUp() override {
    lib = &ResetLibrary();
    auto real = std::make_shared<RealClock>();
    lib->clock = real;
    auto d = std::make_unique<sim::SimDriver>();
    sim = d.get();
    sim->SetClock(real);
    lib->SetDriver(std::move(d));
  }
};

TEST_F(AsyncReadRealClock, BlockedWorkerIsEndedAndJoined) {
  ReadyQuiet(kType3, 1);
  ASSERT_EQ(zyrakSendCmd4Int(1, 0), 1);
  EXPECT_FALSE(lib->acquire.async[0].WaitFinished(50));  // still waiting for the trigger
  // A second start ends the first worker before it begins its own.
  ASSERT_EQ(zyrakSendCmd4Int(1, 0), 1);
  EXPECT_TRUE(lib->acquire.async[0].Joinable());
  // Ending it aborts the transfer: it fails and Done is signalled.
  acquire::EndAsyncRead(*lib, 0);
  EXPECT_FALSE(lib->acquire.async[0].Joinable());
  EXPECT_EQ(lib->channels[0].transfer.status, -1);
  EXPECT_TRUE(lib->channels[0].transfer.done->IsSet());

  // Left blocked at the end: the Library's end joins it.
  ASSERT_EQ(zyrakSendCmd4Int(1, 0), 1);
  EXPECT_FALSE(lib->acquire.async[0].Finished());
  ResetLibrary();
}

}  // namespace
}  // namespace zyrak::testing
