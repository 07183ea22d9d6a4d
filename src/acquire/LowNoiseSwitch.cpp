#include "acquire/LowNoiseSwitch.h"

#include "api/Library.h"

namespace zyrak {

// Low-noise reads are not in this build yet; the switch only records the mode.
int32_t SwitchLowNoiseMode(Library& lib, int32_t on, int32_t ch) {
  lib.channels[static_cast<size_t>(ch)].lowNoiseMode = on != 0 ? 1 : 0;
  return 1;
}

std::vector<uint8_t>& LowNoiseBlock(Library& lib, int32_t ch) {
  static_assert(sizeof(lib.acquire.lowNoiseBlock) / sizeof(lib.acquire.lowNoiseBlock[0]) == kChannelCount);
  return lib.acquire.lowNoiseBlock[static_cast<size_t>(ch)];
}

int32_t ReadLowNoiseSpectrum(Library&, int32_t, uint16_t*, int32_t) { return -1; }

}  // namespace zyrak
