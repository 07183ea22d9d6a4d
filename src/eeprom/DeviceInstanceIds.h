// Instance IDs of the attached USB devices, kept in 32 slots for the ID
// getters. Linux has no device-setup service: the list comes from the
// driver's own enumeration, and each device's ID is made the way Windows
// makes one, "USB\VID_vvvv&PID_pppp\serial".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/EepromState.h"

namespace zyrak {
class Library;
}

namespace zyrak::eeprom {

// One entry per present device in driver order; an entry without a value is
// a device whose ID could not be had (it would not open).
std::optional<std::vector<std::optional<std::string>>> ListInstanceIds(Library& lib);

// 1 when the count changed since the last call, else -1.
int32_t UpdateDeviceIds(Library& lib, uint32_t& count);
// The slot's text, or nothing for an empty slot.
std::optional<std::string> DeviceIdText(const EepromState& st, int32_t slot);
std::optional<std::string> DeviceIdBytes(const EepromState& st, int32_t slot);

}  // namespace zyrak::eeprom
