#include "platform/SystemTime.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

// The performance counter for time stamps and Sleep for waits. Sleep counts
// in whole milliseconds (and the scheduler's tick may stretch it); the wall
// clock's loops sleep again for whatever is left.
namespace zyrak {

double MonotonicMs() {
  // The frequency is fixed at boot and cheap to ask for: nothing is kept
  // between calls.
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Sleep takes a length, not a deadline: the length left is worked out at the
// last moment, and the wall clock's loop sleeps again if the tick cut it short.
void SleepUntilMonotonicMs(double ms) {
  const double left = ms - MonotonicMs();
  if (left <= 0) return;
  Sleep(static_cast<DWORD>(std::min(std::ceil(left), 4294967294.0)));
}

}  // namespace zyrak
