#include "eeprom/ChannelParameters.h"

namespace zyrak {

// The EEPROM text transfer is not in this build yet: the channel keeps its
// power-up parameters (no bad pixels, x axis as read, detector code 17).
void LoadChannelParameters(Library&, int32_t) {}
void LoadTimeBase(Library&, int32_t) {}

}  // namespace zyrak
