// Readying a channel (zyrakTestUSB) and releasing it (zyrakCloseUSB). The
// channel is valid and past the exports' entry frame.
#pragma once

#include <cstdint>

namespace zyrak {

class Library;

// Readies channel `ch` (zyrakTestUSB): pixel count, modes, packets, buffers,
// configuration packet, stored parameters, low-noise switch. -2 for a pixel
// count outside 1 .. 4,194,304; -1 when the configuration packet did not go
// out, a transfer of the parameter text failed or the low-noise switch failed
// (the channel is then left unready, without packets or buffers).
int32_t ReadyChannel(Library& lib, int32_t timingMode, int32_t pixels, int32_t inputMode, int32_t ch);

// Releases one channel; the whole library when it was the last ready one.
int32_t CloseChannel(Library& lib, int32_t ch);

}  // namespace zyrak
