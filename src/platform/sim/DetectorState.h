// What the simulated detector keeps: integration time, timings, the light it
// sees, pending frames.
#pragma once

namespace zyrak::sim {

struct DetectorState {};

}  // namespace zyrak::sim
