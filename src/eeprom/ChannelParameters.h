// Loading a channel's stored parameters (x-axis flag, bad pixels, low-noise
// flag, detector code) from the instrument's EEPROM text when it is readied,
// and its time base when it is first asked for.
#pragma once

#include <cstdint>

namespace zyrak {

class Library;

void LoadChannelParameters(Library& lib, int32_t ch);

// Loads the channel's time base and time unit from the EEPROM text.
void LoadTimeBase(Library& lib, int32_t ch);

namespace eeprom {
// The loaders with their results: 1 (or the time base); -1 the text could
// not be read (nothing changed, the next call tries again); -55 bad channel.
int32_t LoadChannelParametersResult(Library& lib, int32_t ch);
int32_t LoadTimeBaseResult(Library& lib, int32_t ch);
}  // namespace eeprom

}  // namespace zyrak
