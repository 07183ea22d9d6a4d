// The transient parameter file: the instrument's text copied into
// "ParaTemp.ini" in the library's private temp directory for the length of
// one call, read (and changed and copied back) with CIniFile, then deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zyrak {
class Library;
}

namespace zyrak::eeprom {

inline constexpr const char* kParameterFileName = "ParaTemp.ini";

// The file's path; empty when the private directory could not be made.
std::string ParameterFilePath(Library& lib);

// Decimal conversions of the values: leading blanks, optional sign, digits
// up to the first other character; nothing readable gives 0.
int32_t ToInt(const std::string& text);
double ToDouble(const std::string& text);

class ParameterFile {
 public:
  ParameterFile(Library& lib, int32_t ch);
  ~ParameterFile();  // deletes the file
  ParameterFile(const ParameterFile&) = delete;
  ParameterFile& operator=(const ParameterFile&) = delete;

  // Copies the text out of the instrument; the text read's result (> 0 ok).
  int32_t Load();
  std::string Text(const std::string& key, const std::string& section) const;
  int32_t Int(const std::string& key, const std::string& section) const { return ToInt(Text(key, section)); }
  double Float(const std::string& key, const std::string& section) const { return ToDouble(Text(key, section)); }
  bool Write(const std::string& key, const std::string& value, const std::string& section);
  bool HasSection(const std::string& section) const;
  // The sections, each named once in file order, that hold `key` on a line
  // in effect (not commented out).
  std::vector<std::string> SectionsHolding(const std::string& key) const;
  // Copies the file back into the instrument: 1; -1 a transfer failed; -2
  // the writer refused the text (see SendText).
  int32_t StoreBack();

 private:
  Library& lib_;
  int32_t ch_;
  std::string path_;
};

}  // namespace zyrak::eeprom
