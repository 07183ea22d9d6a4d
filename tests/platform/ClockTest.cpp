// Clocks and events: the virtual clock jumps, timers fire in order, events
// reset as their kind says.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/Event.h"

namespace zyrak::testing {
namespace {

TEST(VirtualClockTest, SleepJumpsAndFiresTimersInOrder) {
  VirtualClock c;
  std::vector<std::pair<int, double>> fired;
  c.ScheduleAt(300, [&] { fired.push_back({2, c.NowMs()}); });
  c.ScheduleAt(100, [&] { fired.push_back({1, c.NowMs()}); });
  c.ScheduleAt(900, [&] { fired.push_back({3, c.NowMs()}); });
  c.Sleep(400);
  EXPECT_DOUBLE_EQ(c.NowMs(), 400);
  EXPECT_EQ(fired, (std::vector<std::pair<int, double>>{{1, 100}, {2, 300}}));
  EXPECT_EQ(c.Sleeps(), std::vector<uint32_t>{400});
}

TEST(VirtualClockTest, WaitEndsAtTheSignallingTimerOrAtTheDeadline) {
  VirtualClock c;
  Event ev(/*manualReset=*/false);
  c.ScheduleAt(70, [&] { ev.Set(); });
  EXPECT_TRUE(c.Wait(ev, 1000));
  EXPECT_DOUBLE_EQ(c.NowMs(), 70);
  EXPECT_FALSE(ev.IsSet());  // auto reset consumed it
  EXPECT_FALSE(c.Wait(ev, 250));
  EXPECT_DOUBLE_EQ(c.NowMs(), 320);
  // Without limit and with nothing left to signal it, the wait gives up
  // instead of hanging the test.
  EXPECT_FALSE(c.Wait(ev, kInfinite));
}

TEST(EventTest, ManualResetStaysSet) {
  VirtualClock c;
  Event ev(/*manualReset=*/true);
  ev.Set();
  EXPECT_TRUE(c.Wait(ev, 0));
  EXPECT_TRUE(c.Wait(ev, 0));
  ev.Reset();
  EXPECT_FALSE(c.Wait(ev, 0));
}

TEST(RealClockTest, TimersFireWhileWaiting) {
  RealClock c;
  Event ev(false);
  c.ScheduleAt(c.NowMs() + 5, [&] { ev.Set(); });
  EXPECT_TRUE(c.Wait(ev, 5000));
  EXPECT_FALSE(c.Wait(ev, 1));
}

}  // namespace
}  // namespace zyrak::testing
