#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/Event.h"
#include "platform/SystemTime.h"

namespace zyrak {

void TimerQueue::Add(double atMs, std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  timers_.push_back({atMs, seq_++, std::move(fn)});
}

double TimerQueue::NextDue() {
  std::lock_guard<std::mutex> lock(mutex_);
  double best = std::numeric_limits<double>::infinity();
  for (const auto& t : timers_) best = std::min(best, t.at);
  return best;
}

bool TimerQueue::RunDue(double nowMs) {
  bool ran = false;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
        return a.at < b.at || (a.at == b.at && a.seq < b.seq);
      });
      if (it == timers_.end() || it->at > nowMs) return ran;
      fn = std::move(it->fn);
      timers_.erase(it);
    }
    // Run outside the lock: a timer may schedule another.
    fn();
    ran = true;
  }
}

// ---- RealClock ------------------------------------------------------------

RealClock::RealClock() : start_(MonotonicMs()) {}

double RealClock::NowMs() { return MonotonicMs() - start_; }

void RealClock::Sleep(uint32_t ms) {
  const double deadline = NowMs() + ms;
  for (;;) {
    timers_.RunDue(NowMs());
    const double now = NowMs();
    if (now >= deadline) return;
    // To the deadline or to the next timer, whichever comes first; a timer
    // added meanwhile from another thread runs when this sleep ends.
    const double until = std::min(deadline, timers_.NextDue());
    if (until > now) SleepUntilMonotonicMs(start_ + until);
  }
}

bool RealClock::Wait(Event& ev, uint32_t ms) {
  const bool forever = ms == kInfinite;
  const double deadline = forever ? std::numeric_limits<double>::infinity() : NowMs() + ms;
  for (;;) {
    timers_.RunDue(NowMs());
    if (ev.TryConsume()) return true;
    const double now = NowMs();
    if (now >= deadline) return false;
    // Wake for the next timer, the deadline, or at least every 100 ms so a
    // timer added from another thread is not missed for long. Each pass waits
    // for what is left to the same absolute deadline (measured just before
    // the wait), so late wake-ups do not add up over the passes.
    const double until = std::min({deadline, timers_.NextDue(), now + 100.0});
    const double left = until - NowMs();
    if (ev.WaitReal(std::chrono::duration<double, std::milli>(std::max(0.0, left)))) return true;
  }
}

void RealClock::ScheduleAt(double atMs, std::function<void()> fn) { timers_.Add(atMs, std::move(fn)); }

// ---- VirtualClock -----------------------------------------------------------

double VirtualClock::NowMs() { return now_; }

void VirtualClock::AdvanceTo(double t) {
  // Fire timers in order, moving time to each one as it fires.
  for (;;) {
    const double next = timers_.NextDue();
    if (next > t) break;
    now_ = std::max(now_, next);
    timers_.RunDue(now_);
  }
  now_ = std::max(now_, t);
}

void VirtualClock::Sleep(uint32_t ms) {
  sleeps_.push_back(ms);
  AdvanceTo(now_ + ms);
}

bool VirtualClock::Wait(Event& ev, uint32_t ms) {
  const bool forever = ms == kInfinite;
  const double deadline = forever ? std::numeric_limits<double>::infinity() : now_ + ms;
  timers_.RunDue(now_);
  for (;;) {
    if (ev.TryConsume()) return true;
    const double next = timers_.NextDue();
    if (next > deadline || next == std::numeric_limits<double>::infinity()) {
      // Nothing will ever signal it before the deadline. A wait without limit
      // that nothing can end would hang forever; on the virtual clock that is
      // a fault of the caller, so it is reported as a failed wait instead.
      if (!forever) now_ = std::max(now_, deadline);
      return false;
    }
    now_ = std::max(now_, next);
    timers_.RunDue(now_);
  }
}

void VirtualClock::ScheduleAt(double atMs, std::function<void()> fn) { timers_.Add(atMs, std::move(fn)); }

}  // namespace zyrak
