// CIniFile: the INI reader/writer the parameter text is read and changed with.
// Every operation names its file, loads the whole file into records, works on
// them and, for a change, writes the whole list back; nothing is cached.
#pragma once

#include <string>
#include <vector>

namespace zyrak::eeprom {

// One section line or key line of the file.
struct IniRecord {
  std::string CommentText;  // comment lines directly above, each with "\n"
  char Marker = ' ';        // ' ', or '#' / ';' for a commented-out line
  std::string Section;      // the section's name, or the section a key belongs to
  std::string Key;          // empty for a section line
  std::string Value;        // empty for a section line
};

class CIniFile {
 public:
  CIniFile() = default;
  virtual ~CIniFile() = default;

  // True if the file could be opened; `records` gets its lines in file order.
  static bool LoadRecords(const std::string& fileName, std::vector<IniRecord>& records);
  // True if the file could be created.
  static bool SaveRecords(const std::string& fileName, const std::vector<IniRecord>& records);
  // The value, or empty text when the file, the section or the key is missing.
  static std::string ReadValue(const std::string& key, const std::string& section, const std::string& fileName);
  // Sets one value; never creates the file. True when the file was written.
  // A key found only commented out gets an active line after that one.
  static bool WriteValue(const std::string& key, const std::string& value, const std::string& section,
                         const std::string& fileName);
  static bool HasSection(const std::string& section, const std::string& fileName);
  static bool HasKey(const std::string& key, const std::string& section, const std::string& fileName);
  // A copy of the record with that section and key, or an empty list: the
  // first one in effect, else the first commented-out one.
  static std::vector<IniRecord> FindRecord(const std::string& key, const std::string& section,
                                           const std::string& fileName);

  // The parsing and writing steps on text, for callers that hold it in memory.
  static std::vector<IniRecord> ParseText(const std::string& text);
  static std::string FormatRecords(const std::vector<IniRecord>& records);
};

}  // namespace zyrak::eeprom
