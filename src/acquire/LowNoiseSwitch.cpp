#include "acquire/LowNoiseSwitch.h"

#include "api/Library.h"

namespace zyrak {

// Low-noise reads are not in this build yet; the switch only records the mode.
int32_t SwitchLowNoiseMode(Library& lib, int32_t on, int32_t ch) {
  lib.channels[static_cast<size_t>(ch)].lowNoiseMode = on != 0 ? 1 : 0;
  return 1;
}

}  // namespace zyrak
