// Process-wide state of the detector front end and the laser-controller
// board: the one byte the library remembers of each.
#pragma once

#include <cstdint>

namespace zyrak::control {

struct FrontEndState {
  // Last value written to the board's control register 25. The ADC select
  // sits in its low three bits; the rest is kept when a new input is chosen.
  // One for the whole library, whichever channel or board was addressed.
  uint8_t controlShadow = 0;
  // The board's port byte. Nothing transfers it (the port operation is
  // inert), so the port exports read and change only this copy.
  uint8_t portByte = 0;
};

}  // namespace zyrak::control
