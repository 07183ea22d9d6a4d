// The system's monotonic time and sleep, under the wall clock (RealClock):
// one implementation per system.
#pragma once

namespace zyrak {

// Milliseconds since an arbitrary start, never going back.
double MonotonicMs();
// Blocks the calling thread until MonotonicMs() reads at least `ms`. The
// deadline is absolute: however late the thread is woken or however often it
// is interrupted, the sleep ends at the deadline plus one wake-up latency,
// never at the sum of several.
void SleepUntilMonotonicMs(double ms);

}  // namespace zyrak
