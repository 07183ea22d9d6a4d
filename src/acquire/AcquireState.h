// Process-wide state of spectrum acquisition (read timers and the like).
// Per-channel values live in the channel rows.
#pragma once

namespace zyrak::acquire {

struct AcquireState {};

}  // namespace zyrak::acquire
