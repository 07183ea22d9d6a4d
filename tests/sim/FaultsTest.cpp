// Instruments that misbehave: every export comes back with an error code
// within its time-out.
#include <gtest/gtest.h>

#include <array>

#include "SimBench.h"
#include "sim/SimInstrument.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using Faults = SimBench;

// The longest any single query may take: the first-open wait plus the
// bulk-in time-out after an open.
constexpr double kQueryBudgetMs = 400 + 10000;

TEST_F(Faults, SilentInstrumentTimesOutAndAborts) {
  PlugOne();
  ASSERT_EQ(InitDevices(), 1);
  Inst(0).SetFault(sim::Fault::Silent);
  const double t0 = clock->NowMs();
  EXPECT_EQ(zyrakWarmUpDone(0), -1);  // no answer: a failure, not the query's own bytes decoded
  EXPECT_DOUBLE_EQ(clock->NowMs() - t0, kQueryBudgetMs);
  EXPECT_EQ(Inst(0).AbortRequests(), 1u);
}

TEST_F(Faults, UnpluggedWhileWaitingForTheAnswer) {
  PlugOne();
  ASSERT_EQ(InitDevices(), 1);
  Inst(0).SetFault(sim::Fault::Silent);
  const double t0 = clock->NowMs();
  clock->ScheduleAt(t0 + 400 + 120, [this] { Inst(0).Unplug(); });
  std::array<uint8_t, 24> answer{};
  EXPECT_EQ(zyrakLaserCommand(1, answer.data(), 0), -1);  // no answer
  EXPECT_DOUBLE_EQ(clock->NowMs() - t0, 520.0);  // ended by the unplug, not the time-out
  // Everything after fails at once.
  const double t1 = clock->NowMs();
  EXPECT_EQ(zyrakWarmUpDone(0), -1);
  EXPECT_EQ(zyrakSoftReset(0), -1);  // the packet did not go out
  EXPECT_DOUBLE_EQ(clock->NowMs(), t1);
}

TEST_F(Faults, StalledPipesFailAtOnce) {
  sim::InstrumentConfig c = Instrument(kType3);
  c.fault = sim::Fault::Stall;
  sim->Add(c);
  const double t0 = clock->NowMs();
  EXPECT_EQ(zyrakLedLaser(0), -1);
  EXPECT_EQ(zyrakWarmUpDone(0), -1);
  EXPECT_DOUBLE_EQ(clock->NowMs() - t0, 400.0);
  EXPECT_TRUE(Received(0).empty());
}

TEST_F(Faults, UnpluggedBeforeDiscoveryIsNotThere) {
  sim::InstrumentConfig c = Instrument(kType3);
  c.fault = sim::Fault::Unplugged;
  sim->Add(c);
  EXPECT_EQ(zyrakWarmUpDone(0), -1);
  EXPECT_EQ(GetInitFlag(), 0);
}

TEST_F(Faults, ReadyingAnUnpluggedChannelStillReturnsWithinTheWait) {
  PlugOne();
  ASSERT_EQ(InitDevices(), 1);
  Inst(0).Unplug();
  const double t0 = clock->NowMs();
  EXPECT_EQ(zyrakTestUSB(1, 1024, 0, 0, 0), -1);  // the configuration packet is lost: readying fails
  EXPECT_DOUBLE_EQ(clock->NowMs() - t0, 400.0);
}

}  // namespace
}  // namespace zyrak::testing
