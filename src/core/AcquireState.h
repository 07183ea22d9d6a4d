// Process-wide state of spectrum acquisition: the read timers, the DSP-read
// flag, and per channel the low-noise blocks and the asynchronous read's
// worker. Other per-channel values (integration time, timings, transfer
// record) live in the channel rows.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/AsyncWorker.h"

namespace zyrak::acquire {

// What low-noise mode keeps for one channel.
struct LowNoiseChannel {
  // The 70-row block a low-noise read lands in (70 x pixel count samples).
  std::vector<uint8_t> block;
  // One bit per detector pixel, 70 rows; a set bit marks a defective pixel.
  // Empty until the mode is first switched on.
  std::vector<uint8_t> bitmap;
  int32_t bitmapLoaded = 0;
};

struct AcquireState {
  // Reads on different channels may run at once and share these, so they
  // are atomic. Which read's value one sees then is a matter of timing.

  // Seconds of the library's clock at the last StartTimer / StopTimer, and the
  // interval between them in milliseconds.
  std::atomic<double> readStartTime{0.0};
  std::atomic<double> readEndTime{0.0};
  std::atomic<float> readElapsedMs{0.0f};
  // The clock reading (ms) StartTimer took, for StopTimer's interval.
  std::atomic<double> startCounterMs{0.0};

  // Set by a completed DSP read, cleared by every other read: while set the
  // DSP reads skip their settling waits.
  std::atomic<int32_t> dspReadActive{0};

  // Per channel (32 rows).
  std::array<LowNoiseChannel, 32> lowNoise;

  // Declared last: destroyed first, so a worker still blocked in its transfer
  // is ended and joined while the buffers it writes still exist.
  std::array<AsyncWorker, 32> async;
};

}  // namespace zyrak::acquire
