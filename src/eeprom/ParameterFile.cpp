/*
 * Carries one call's copy of the instrument's parameter text through a file in the library's temp
 * directory. Load fills the file through ReadText, and it must come first. Text, Write, HasSection
 * and SectionsHolding each reload that file through CIniFile. Write changes only the file until
 * StoreBack sends it back through SendText. The destructor deletes the file.
 */
#include "eeprom/ParameterFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "core/Library.h"
#include "core/Status.h"
#include "eeprom/IniFile.h"
#include "eeprom/TextTransfer.h"

namespace zyrak::eeprom {

std::string ParameterFilePath(Library& lib) {
  const std::filesystem::path& dir = lib.tempDir.Path();
  // An empty path makes Load fail with kFailed.
  if (dir.empty()) return {};  // never fall back to a name in the working directory
  return (dir / kParameterFileName).string();
}

int32_t ToInt(const std::string& text) {
  errno = 0;
  // The value is read in base 10, and anything after the digits is ignored: "12abc" gives 12.
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  // Out-of-range text saturates rather than wrapping into a plausible value.
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  // For example, "5000000000" gives 2147483647.
  return static_cast<int32_t>(v);
}

double ToDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The path is fixed once, at construction; every later call uses this same file.
ParameterFile::ParameterFile(Library& lib, int32_t ch) : lib_(lib), ch_(ch), path_(ParameterFilePath(lib)) {}

ParameterFile::~ParameterFile() {
  if (path_.empty()) return;
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when the file was never created
  // because Load failed.
  std::filesystem::remove(path_, ec);
}

int32_t ParameterFile::Load() {
  if (path_.empty()) return status::kFailed;
  return ReadText(lib_, ch_, path_);
}

std::string ParameterFile::Text(const std::string& key, const std::string& section) const {
  return CIniFile::ReadValue(key, section, path_);
}

bool ParameterFile::Write(const std::string& key, const std::string& value, const std::string& section) {
  return CIniFile::WriteValue(key, value, section, path_);
}

bool ParameterFile::HasSection(const std::string& section) const { return CIniFile::HasSection(section, path_); }

std::vector<std::string> ParameterFile::SectionsHolding(const std::string& key) const {
  std::vector<IniRecord> records;
  CIniFile::LoadRecords(path_, records);
  std::vector<std::string> sections;
  for (const IniRecord& r : records)
    if (r.Marker == ' ' && r.Key == key && std::find(sections.begin(), sections.end(), r.Section) == sections.end())
      sections.push_back(r.Section);
  return sections;
}

int32_t ParameterFile::StoreBack() { return SendText(lib_, ch_, path_); }

}  // namespace zyrak::eeprom
