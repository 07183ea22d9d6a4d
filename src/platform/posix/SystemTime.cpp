/*
 * Reads and sleeps against the steady clock in milliseconds, so a deadline taken from MonotonicMs
 * can be handed to SleepUntilMonotonicMs.
 */
#include "platform/SystemTime.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <thread>

namespace zyrak {

namespace {
using Steady = std::chrono::steady_clock;
}  // namespace

double MonotonicMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(Steady::now().time_since_epoch()).count();
}

void SleepUntilMonotonicMs(double ms) {
  // Rounded up so the sleep never ends before the deadline: 1.0000004 ms becomes 1000001 ns.
  const auto ns = static_cast<int64_t>(std::ceil(ms * 1e6));
#if defined(__linux__)
  // steady_clock is CLOCK_MONOTONIC here: a timed sleep on that clock with
  // TIMER_ABSTIME.
  timespec at{};
  at.tv_sec = static_cast<time_t>(ns / 1000000000);
  at.tv_nsec = static_cast<long>(ns % 1000000000);
  // The target is absolute, so repeating after an interrupt does not lengthen the sleep.
  // clock_nanosleep returns the error number instead of setting errno.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
#else
  std::this_thread::sleep_until(Steady::time_point(std::chrono::duration_cast<Steady::duration>(std::chrono::nanoseconds(ns))));
#endif
}

}  // namespace zyrak
