// Process-wide state of spectrum acquisition: the read timers. Per-channel
// values (integration time, timings, transfer record) live in the channel rows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zyrak::acquire {

struct AcquireState {
  // Seconds of the library's clock at the last StartTimer / StopTimer, and the
  // interval between them in milliseconds.
  double readStartTime = 0.0;
  double readEndTime = 0.0;
  float readElapsedMs = 0.0f;
  // The clock reading (ms) StartTimer took, for StopTimer's interval.
  double startCounterMs = 0.0;

  // Per channel (32 rows): the 70-row block a low-noise read lands in.
  std::array<std::vector<uint8_t>, 32> lowNoiseBlock;
};

}  // namespace zyrak::acquire
