// Process-wide state of the instrument controls (side lines, cooler, front
// end, laser controller) and of the identity exports.
#pragma once

#include <cstdint>

#include "core/FrontEndState.h"

namespace zyrak::control {

// Side lines (shutter, LED, TTL, analog, external lines): the pulse period
// pair of the external pulse generator. zyrakSetExtPulse replaces it and
// zyrakSetPulseNo reuses it; it is one pair for every channel, for the life
// of the process.
struct LinesState {
  int32_t pulseWidth = 800;
  int32_t pulseGap = 39200;
};

struct ControlState {
  LinesState lines;  // side lines: src/control/Lines*.cpp
  // Detector front end and laser-controller board (FrontEnd*.cpp, LaserController*.cpp).
  FrontEndState frontEnd;
};

}  // namespace zyrak::control
