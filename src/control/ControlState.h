// Process-wide state of the instrument controls (side lines, cooler, front
// end, laser controller) and of the identity exports.
#pragma once

namespace zyrak::control {

struct ControlState {};

}  // namespace zyrak::control
