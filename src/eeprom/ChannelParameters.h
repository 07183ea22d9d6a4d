// Loading a channel's stored parameters (x-axis flag, bad pixels, low-noise
// flag, detector code) from the instrument's EEPROM text when it is readied,
// and its time base when it is first asked for.
#pragma once

#include <cstdint>

namespace zyrak {

class Library;

// Both loaders return 1 (LoadTimeBase: the time base), -1 when the text could
// not be read (nothing changed, the next call tries again), -55 for a bad
// channel.
int32_t LoadChannelParameters(Library& lib, int32_t ch);

// Loads the channel's time base and time unit from the EEPROM text.
int32_t LoadTimeBase(Library& lib, int32_t ch);


}  // namespace zyrak
