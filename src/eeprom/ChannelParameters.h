// Loading a channel's stored parameters (x-axis flag, bad pixels, low-noise
// flag, detector code) from the instrument's EEPROM text when it is readied.
#pragma once

#include <cstdint>

namespace zyrak {

class Library;

void LoadChannelParameters(Library& lib, int32_t ch);

// Loads the channel's time base and time unit from the EEPROM text.
void LoadTimeBase(Library& lib, int32_t ch);

}  // namespace zyrak
