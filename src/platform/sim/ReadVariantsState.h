// What the simulated instrument keeps for: multi-frame, DSP, averaged and asynchronous reads, and low-noise frames.
#pragma once

namespace zyrak::sim {

struct ReadVariantsState {};

}  // namespace zyrak::sim
