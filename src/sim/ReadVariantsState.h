// What the simulated instrument keeps for the DSP read (it averages a number
// of exposures itself) and for low-noise frames.
#pragma once

#include <cstdint>

namespace zyrak::sim {

struct ReadVariantsState {
  // Opcode 54 (set-up): external trigger, exposures to average, two flags.
  bool dspTrigger = false;
  uint8_t dspCount = 0;
  bool dspFlagA = false;
  bool dspFlagB = false;
  uint32_t dspSetups = 0;
  uint32_t dspStarts = 0;
  // Exposures the exposure in progress averages (0: a plain exposure).
  uint32_t averaging = 0;

  uint32_t lowNoiseFrames = 0;
  // The row band the last low-noise frame was laid out for.
  int32_t bandFirst = 0;
  int32_t bandLast = 0;
  int32_t bandOffset = 0;
};

}  // namespace zyrak::sim
