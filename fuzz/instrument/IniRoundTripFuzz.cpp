// Any bytes as parameter text: parsing takes them without crashing, and once
// parsed and written, the text is stable: parsing what was written and
// writing it again gives the same records and the same text. (The first
// write may normalise: line ends, blanks around '='.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "eeprom/IniFile.h"

namespace {
bool Same(const zyrak::eeprom::IniRecord& a, const zyrak::eeprom::IniRecord& b) {
  return a.CommentText == b.CommentText && a.Marker == b.Marker && a.Section == b.Section && a.Key == b.Key &&
         a.Value == b.Value;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using zyrak::eeprom::CIniFile;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string once = CIniFile::FormatRecords(CIniFile::ParseText(text));
  const auto records = CIniFile::ParseText(once);
  const std::string twice = CIniFile::FormatRecords(records);
  if (twice != once) std::abort();
  const auto again = CIniFile::ParseText(twice);
  if (again.size() != records.size()) std::abort();
  for (size_t i = 0; i < records.size(); ++i)
    if (!Same(records[i], again[i])) std::abort();
  return 0;
}
