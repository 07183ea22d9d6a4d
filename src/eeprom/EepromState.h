// Process-wide state of the EEPROM and parameter-text work.
#pragma once

namespace zyrak::eeprom {

struct EepromState {};

}  // namespace zyrak::eeprom
