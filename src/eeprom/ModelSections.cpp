/*
 * Maps a detector type code (0..79) to the name of the parameter-text section that holds that
 * model's time-base values. ModelSectionFor checks the range, then looks for a user table with
 * FindModelSectionTable and scans it with NameFromFile; when there is no table, or the table has
 * no line for the code, it falls back to the built-in kNames. Nothing is cached: the table is
 * searched for and read again on every call, so a file changed between calls takes effect at once.
 */
#include "eeprom/ModelSections.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#ifndef ZYRAK_DATA_INSTALL_DIR
// A build can define this macro to point the last search step at another directory.
#define ZYRAK_DATA_INSTALL_DIR "/usr/local/share/zyrakusb"
#endif

namespace zyrak::eeprom {

namespace {

// The built-in table. Type 28 is the QX340E with the 2010 front end, whose own section the
// offset-time accessor also reads by name. The other instruments of the
// bench carry "MODEL_nn"; a production build needs the factory's list here.
constexpr std::array<const char*, kModelCodes> kNames = {
    "MODEL_00",
    "MODEL_01",
    "MODEL_02",
    "MODEL_03",
    "MODEL_04",
    "MODEL_05",
    "MODEL_06",
    "MODEL_07",
    "MODEL_08",
    "MODEL_09",
    "MODEL_10",
    "MODEL_11",
    "MODEL_12",
    "MODEL_13",
    "MODEL_14",
    "MODEL_15",
    "MODEL_16",
    "MODEL_17",
    "MODEL_18",
    "MODEL_19",
    "MODEL_20",
    "MODEL_21",
    "MODEL_22",
    "MODEL_23",
    "MODEL_24",
    "MODEL_25",
    "MODEL_26",
    "MODEL_27",
    "QX340E_S7031_1006",
    "MODEL_29",
    "MODEL_30",
    "MODEL_31",
    "MODEL_32",
    "MODEL_33",
    "MODEL_34",
    "MODEL_35",
    "MODEL_36",
    "MODEL_37",
    "MODEL_38",
    "MODEL_39",
    "MODEL_40",
    "MODEL_41",
    "MODEL_42",
    "MODEL_43",
    "MODEL_44",
    "MODEL_45",
    "MODEL_46",
    "MODEL_47",
    "MODEL_48",
    "MODEL_49",
    "MODEL_50",
    "MODEL_51",
    "MODEL_52",
    "MODEL_53",
    "MODEL_54",
    "MODEL_55",
    "MODEL_56",
    "MODEL_57",
    "MODEL_58",
    "MODEL_59",
    "MODEL_60",
    "MODEL_61",
    "MODEL_62",
    "MODEL_63",
    "MODEL_64",
    "MODEL_65",
    "MODEL_66",
    "MODEL_67",
    "MODEL_68",
    "MODEL_69",
    "MODEL_70",
    "MODEL_71",
    "MODEL_72",
    "MODEL_73",
    "MODEL_74",
    "MODEL_75",
    "MODEL_76",
    "MODEL_77",
    "MODEL_78",
    "MODEL_79",
};

// The error_code overload makes a missing or unreadable path give false instead of throwing.
bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The name the table file gives `code`, if it gives one.
std::optional<std::string> NameFromFile(const std::string& path, int32_t code) {
  // A file that cannot be opened gives no lines, so the result is then an empty optional.
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::optional<std::string> found;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string number = Trim(line.substr(0, eq));
    char* end = nullptr;
    // The key must be a whole decimal number: "28=..." gives 28, while "28x=..." stops at 'x' and
    // is skipped. Without the empty check, "=name" would match code 0, because strtol reads
    // nothing and returns 0 with end at the terminator.
    const long n = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || n != code) continue;
    // A line with nothing after '=' gives an empty name, and ModelSectionFor returns that empty
    // name as it stands.
    found = Trim(line.substr(eq + 1));  // a later line for the same code wins
  }
  return found;
}

}  // namespace

std::string ModelSectionName(int32_t code) {
  // The range is checked before the index, so kNames is never read out of bounds.
  if (code < 0 || code >= kModelCodes) return {};
  return kNames[static_cast<size_t>(code)];
}

std::string FindModelSectionTable() {
  // A relative name, resolved against the current directory; it is checked first, so a local file
  // wins over the other two places.
  if (IsFile(kModelSectionTableName)) return kModelSectionTableName;
  // An empty variable counts as unset.
  if (const char* dir = std::getenv("ZYRAK_DATA_DIR"); dir != nullptr && *dir != '\0') {
    const auto p = std::filesystem::path(dir) / kModelSectionTableName;
    if (IsFile(p)) return p.string();
  }
  const auto installed = std::filesystem::path(ZYRAK_DATA_INSTALL_DIR) / kModelSectionTableName;
  if (IsFile(installed)) return installed.string();
  return {};
}

std::string ModelSectionFor(int32_t code) {
  if (code < 0 || code >= kModelCodes) return {};
  // The range check above keeps out-of-range codes from reading the table at all.
  if (const std::string table = FindModelSectionTable(); !table.empty())
    if (auto name = NameFromFile(table, code)) return *name;
  return ModelSectionName(code);
}

}  // namespace zyrak::eeprom
