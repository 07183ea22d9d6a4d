// The model section of each detector type code: the section of the
// parameter text that holds the model's "inttime_base" and "inttime_unit".
#pragma once

#include <cstdint>
#include <string>

namespace zyrak::eeprom {

inline constexpr int32_t kModelCodes = 80;

// The section name for `code`; empty outside 0..79.
std::string ModelSectionName(int32_t code);

}  // namespace zyrak::eeprom
