#include "eeprom/IniFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zyrak::eeprom {

namespace {

constexpr const char* kBlanks = " \t\n\r";

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

// A section line starts with '[' (blanks before it are trimmed already); the
// name runs to the first ']'. A '[' further on belongs to a key's value
// ("Hardware Code=AB[1]") and must not turn the line into a section.
bool IsSectionLine(const std::string& line) { return !line.empty() && line[0] == '['; }

// A record that is in effect: not commented out.
bool Active(const IniRecord& r) { return r.Marker == ' '; }

// The record a lookup of section and key finds: the first one in effect, else
// the first commented-out one.
template <class It>
It FindMatch(It begin, It end, const std::string& key, const std::string& section) {
  const auto match = [&](const IniRecord& r) { return r.Section == section && r.Key == key; };
  const It active = std::find_if(begin, end, [&](const IniRecord& r) { return match(r) && Active(r); });
  return active != end ? active : std::find_if(begin, end, match);
}

// A record with neither section nor key: a line that was no INI line at all,
// or the holder of comments below the last record. Written back as its
// comments only.
bool IsBare(const IniRecord& r) { return r.Section.empty() && r.Key.empty() && r.Value.empty(); }

}  // namespace

std::vector<IniRecord> CIniFile::ParseText(const std::string& text) {
  std::vector<IniRecord> records;
  std::string pending;
  std::string current;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    std::string line = Trim(raw);
    if (line.empty()) continue;
    IniRecord r;
    if (line[0] == '#' || line[0] == ';') {
      const std::string rest = Trim(line.substr(1));
      // A commented line is a commented-out record only when what follows
      // the marker is a section or key line; any other is a comment, kept
      // as it stands ("; see [manual]" names no section).
      if (!IsSectionLine(rest) && rest.find('=') == std::string::npos) {
        pending += line;
        pending += '\n';
        continue;
      }
      r.Marker = line[0];
      line = rest;
    }
    if (IsSectionLine(line)) {
      std::string name = line.substr(1);
      const size_t close = name.find(']');
      if (close != std::string::npos) name.erase(close);
      r.Section = name;
      r.CommentText = std::move(pending);
      pending.clear();
      current = name;
    } else if (const size_t eq = line.find('='); eq != std::string::npos) {
      r.Section = current;
      r.Key = line.substr(0, eq);
      r.Value = line.substr(eq + 1);
      r.CommentText = std::move(pending);
      pending.clear();
    }
    // A line that is neither section nor key keeps the comments above it
    // waiting for the next record, and is itself dropped then.
    if (pending.empty()) records.push_back(std::move(r));
  }
  // Comments below the last record survive a rewrite on a bare record.
  if (!pending.empty()) {
    IniRecord tail;
    tail.CommentText = std::move(pending);
    records.push_back(std::move(tail));
  }
  return records;
}

std::string CIniFile::FormatRecords(const std::vector<IniRecord>& records) {
  std::string out;
  for (const IniRecord& r : records) {
    out += r.CommentText;
    if (IsBare(r)) continue;  // a line we could not read is not invented back
    if (r.Key.empty() && r.Value.empty()) {
      out += r.Marker;
      out += '[';
      out += r.Section;
      out += "]\n";
    } else {
      out += r.Marker;
      out += r.Key;
      out += '=';
      out += r.Value;
      out += '\n';
    }
  }
  return out;
}

bool CIniFile::LoadRecords(const std::string& fileName, std::vector<IniRecord>& records) {
  records.clear();
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  records = ParseText(text);
  return true;
}

bool CIniFile::SaveRecords(const std::string& fileName, const std::vector<IniRecord>& records) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::string text = FormatRecords(records);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

std::vector<IniRecord> CIniFile::FindRecord(const std::string& key, const std::string& section,
                                            const std::string& fileName) {
  std::vector<IniRecord> records;
  LoadRecords(fileName, records);
  const auto it = FindMatch(records.begin(), records.end(), key, section);
  if (it == records.end()) return {};
  return {*it};
}

std::string CIniFile::ReadValue(const std::string& key, const std::string& section, const std::string& fileName) {
  const std::vector<IniRecord> found = FindRecord(key, section, fileName);
  return found.empty() ? std::string() : found.front().Value;
}

bool CIniFile::HasSection(const std::string& section, const std::string& fileName) {
  std::vector<IniRecord> records;
  LoadRecords(fileName, records);
  return std::any_of(records.begin(), records.end(), [&](const IniRecord& r) { return r.Section == section; });
}

bool CIniFile::HasKey(const std::string& key, const std::string& section, const std::string& fileName) {
  return !FindRecord(key, section, fileName).empty();
}

bool CIniFile::WriteValue(const std::string& key, const std::string& value, const std::string& section,
                          const std::string& fileName) {
  std::vector<IniRecord> records;
  if (!LoadRecords(fileName, records)) return false;
  const auto inSection = [&](const IniRecord& r) { return r.Section == section; };
  if (!HasSection(section, fileName)) {
    records.push_back(IniRecord{"", ' ', section, "", ""});
    records.push_back(IniRecord{"", ' ', section, key, value});
  } else if (!HasKey(key, section, fileName)) {
    const auto first = std::find_if(records.begin(), records.end(), inSection);
    records.insert(std::next(first), IniRecord{"", ' ', section, key, value});
  } else if (const auto it = FindMatch(records.begin(), records.end(), key, section); Active(*it)) {
    it->Value = value;
  } else {
    // Only a commented-out line holds the key: it stays as it is, and the
    // value goes on a line of its own beside it. Filling the commented line
    // would leave the value out of effect, and the dialect-2 writer drops
    // ';' lines: both values would be lost.
    records.insert(std::next(it), IniRecord{"", ' ', section, key, value});
  }
  return SaveRecords(fileName, records);
}

}  // namespace zyrak::eeprom
