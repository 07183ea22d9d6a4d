// Process-wide state of the EEPROM and parameter-text work: the load flags
// of the two parameter loaders and the device instance ID slots.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zyrak::eeprom {

inline constexpr int kDeviceIdSlots = 32;

struct EepromState {
  // Per channel: the readying loader's results are in the channel row.
  std::array<int32_t, 32> badPixelsLoaded{};
  // Per channel: TimeBase/TimeBaseUnit are loaded; a dialect-3 text write
  // clears it so the next request reads the text again.
  std::array<int32_t, 32> timeBaseLoaded{};

  // Instance IDs of the latest zyrakUpdateDeviceID, by discovery order; a
  // slot stays empty until first filled. The text and the byte copy are
  // the same text: two getters hand out one, the third the other.
  std::array<std::optional<std::string>, kDeviceIdSlots> deviceIdText;
  std::array<std::optional<std::string>, kDeviceIdSlots> deviceIdBytes;
  int32_t lastDeviceIdCount = 0;
};

}  // namespace zyrak::eeprom
