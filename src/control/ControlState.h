// Process-wide state of the instrument controls (side lines, cooler, front
// end, laser controller) and of the identity exports.
#pragma once

#include "control/FrontEndState.h"

namespace zyrak::control {

struct ControlState {
  // Detector front end and laser-controller board (FrontEnd*.cpp, LaserController*.cpp).
  FrontEndState frontEnd;
};

}  // namespace zyrak::control
