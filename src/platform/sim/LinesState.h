// What the simulated instrument keeps for: shutter, LED, TTL, analog and external lines, the cooler, identity registers.
#pragma once

namespace zyrak::sim {

struct LinesState {};

}  // namespace zyrak::sim
