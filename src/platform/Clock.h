// Time for the protocol: every wait and time-out of the library goes through a
// Clock, so tests can run thousands of protocol waits on a virtual clock that
// jumps instead of sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <vector>

namespace zyrak {

class Event;

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since an arbitrary start.
  virtual double NowMs() = 0;
  virtual void Sleep(uint32_t ms) = 0;
  // Waits until `ev` is signalled or `ms` have passed (0xFFFFFFFF: no limit).
  // True when signalled. An auto-reset event is reset by a successful wait.
  virtual bool Wait(Event& ev, uint32_t ms) = 0;
  // Runs `fn` once the clock has reached `atMs`. Timers fire while some thread
  // sleeps or waits on this clock; the simulated instruments use them to finish
  // a transfer later ("the frame arrives after the integration time").
  virtual void ScheduleAt(double atMs, std::function<void()> fn) = 0;
};

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Timers kept in due order; shared by both clocks.
class TimerQueue {
 public:
  void Add(double atMs, std::function<void()> fn);
  // Earliest due time, or a huge value when empty.
  double NextDue();
  // Pops and runs every timer due at or before `nowMs`; returns whether any ran.
  bool RunDue(double nowMs);

 private:
  struct Timer {
    double at;
    uint64_t seq;
    std::function<void()> fn;
  };
  std::mutex mutex_;
  std::vector<Timer> timers_;
  uint64_t seq_ = 0;
};

// The wall clock (steady).
class RealClock final : public Clock {
 public:
  RealClock();
  double NowMs() override;
  void Sleep(uint32_t ms) override;
  bool Wait(Event& ev, uint32_t ms) override;
  void ScheduleAt(double atMs, std::function<void()> fn) override;

 private:
  double start_;
  TimerQueue timers_;
};

// A clock whose time moves only when someone sleeps or waits: Sleep(400)
// advances it by exactly 400 ms at once. Waits jump to the next timer or to the
// deadline, whichever comes first. Meant for one thread at a time.
class VirtualClock final : public Clock {
 public:
  double NowMs() override;
  void Sleep(uint32_t ms) override;
  bool Wait(Event& ev, uint32_t ms) override;
  void ScheduleAt(double atMs, std::function<void()> fn) override;

  // Every Sleep, in order, for tests that check protocol waits.
  const std::vector<uint32_t>& Sleeps() const { return sleeps_; }
  void ClearSleeps() { sleeps_.clear(); }

 private:
  void AdvanceTo(double t);
  double now_ = 0;
  TimerQueue timers_;
  std::vector<uint32_t> sleeps_;
};

}  // namespace zyrak
