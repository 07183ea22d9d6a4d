// A fresh Library on the wall clock (without the protocol's fixed sleeps) with
// several simulated instruments, for tests that call into the library from
// several threads at once.
//
// The simulated instruments take their own locks, so the library's worker
// threads and its callers reach them directly, as an application's do.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimBench.h"
#include "platform/Clock.h"
#include "zyrakusb.h"

namespace zyrak::testing {

// The wall clock without the protocol's fixed waits (400 ms after a first
// open, 50 ms per memory packet): a sleep only fires the timers already due.
// Waits, time-outs and the simulated exposures stay real.
class NoSleepClock final : public Clock {
 public:
  double NowMs() override { return real_.NowMs(); }
  void Sleep(uint32_t) override { real_.Sleep(0); }
  bool Wait(Event& ev, uint32_t ms) override { return real_.Wait(ev, ms); }
  void ScheduleAt(double atMs, std::function<void()> fn) override { real_.ScheduleAt(atMs, std::move(fn)); }

 private:
  RealClock real_;
};

// One instrument of the bench: its product, input mode and pixel count.
struct BenchSeat {
  uint16_t productId;
  int32_t mode;
  int32_t pixels;
};

// Four instruments of the two dialects that give spectra (a UsbType 0
// instrument converts no input mode: its reads fail), each with its own pixel
// count and calibration, so a spectrum that lands on the wrong channel shows.
inline const std::vector<BenchSeat>& FourSeats() {
  static const std::vector<BenchSeat> seats = {{kType3, 1, 1024},
                                               {static_cast<uint16_t>(kType3 + 1), 1, 512},
                                               {kType2, 0, 512},
                                               {static_cast<uint16_t>(kType2 + 1), 0, 256}};
  return seats;
}

// Integration time every channel reads with.
inline constexpr int32_t kIntegrationMs = 5;

class ThreadBench : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = &ResetLibrary();
    lib->clock = std::make_shared<NoSleepClock>();
    auto sim = std::make_unique<sim::SimDriver>();
    sim->SetRecording(false);  // tens of thousands of requests
    int n = 0;
    for (const BenchSeat& s : FourSeats()) {
      sim::InstrumentConfig c = Instrument(s.productId);
      c.pixels = static_cast<uint32_t>(s.pixels);
      c.model = s.mode;
      c.readNoise = 0;  // every read of a channel gives the same spectrum
      c.wavelengthCoefs = {300.0 + 50.0 * n, 0.4, 0.0, 0.0};
      c.serial = "THREADS" + std::to_string(n++);
      sim->Add(c);
    }
    driver = sim.get();
    lib->SetDriver(std::move(sim));
  }
  void TearDown() override { ResetLibrary(); }

  // Readies every seat on its channel (from this thread).
  void ReadyAll() {
    for (size_t ch = 0; ch < FourSeats().size(); ++ch) Ready(static_cast<int32_t>(ch));
  }
  void Ready(int32_t ch) {
    const BenchSeat& s = FourSeats()[static_cast<size_t>(ch)];
    ASSERT_EQ(zyrakTestUSB(0, s.pixels, s.mode, ch, 0), 1) << "channel " << ch;
    ASSERT_GT(zyrakSetTimeUSB(kIntegrationMs, ch), 0) << "channel " << ch;
  }

  Library* lib = nullptr;
  sim::SimDriver* driver = nullptr;
};

// Runs `body(i)` on `n` threads and joins them.
inline void OnThreads(int n, const std::function<void(int)>& body) {
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) threads.emplace_back(body, i);
  for (auto& t : threads) t.join();
}

// Real milliseconds `fn` took.
inline double RealMs(const std::function<void()>& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace zyrak::testing
