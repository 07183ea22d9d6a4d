// The model section of each detector type code: the section of the
// parameter text that holds the model's "inttime_base" and "inttime_unit".
#pragma once

#include <cstdint>
#include <string>

namespace zyrak::eeprom {

inline constexpr int32_t kModelCodes = 80;

// The file a user gives the factory's names in: lines "code=section name"
// (code 0..79; blank lines and lines starting with '#' or ';' are skipped;
// codes it does not list keep the built-in name).
inline constexpr const char* kModelSectionTableName = "ModelSections.txt";

// The built-in section name for `code`; empty outside 0..79.
std::string ModelSectionName(int32_t code);

// Where the user's table is: the current directory, then $ZYRAK_DATA_DIR,
// then the installed data directory; empty when there is none.
std::string FindModelSectionTable();

// The section name the time-base loader looks for: the user's table's entry
// for `code` when it has one, else the built-in name; empty outside 0..79.
std::string ModelSectionFor(int32_t code);

}  // namespace zyrak::eeprom
