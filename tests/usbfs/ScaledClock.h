// The wall clock run faster: every protocol wait and time-out of the library
// lasts 1/factor of its nominal length. The emulated instruments answer in
// real time (microseconds), so nothing but the waits shrinks: a 10 s read
// time-out becomes 1 s, the 400 ms wait after opening a device 40 ms. libusb
// polls an emulated device node thousands of times a second while it waits,
// so short waits keep the scenarios quick.
#pragma once

#include <algorithm>

#include "platform/Clock.h"

namespace usbfs {

class ScaledClock final : public zyrak::Clock {
 public:
  explicit ScaledClock(unsigned factor) : factor_(factor) {}
  double NowMs() override { return real_.NowMs() * factor_; }
  void Sleep(uint32_t ms) override { real_.Sleep(ms / factor_); }
  bool Wait(zyrak::Event& ev, uint32_t ms) override {
    return real_.Wait(ev, ms == zyrak::kInfinite ? ms : std::max<uint32_t>(1, ms / factor_));
  }
  void ScheduleAt(double atMs, std::function<void()> fn) override { real_.ScheduleAt(atMs / factor_, std::move(fn)); }

 private:
  unsigned factor_;
  zyrak::RealClock real_;
};

}  // namespace usbfs
