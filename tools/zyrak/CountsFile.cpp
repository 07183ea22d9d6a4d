/*
 * Writes spectrum records as CSV with a "# key: value" header block, and reads such files back
 * into a CsvSpectrum. The numbers come through ReadCsv; metadata and column names come from a
 * second pass over the same file. SpectrumRecord keeps its metadata as an ordered list, so the
 * header block is written in the order keys were first set. Number fixes the numeric text for the
 * CSV and for other callers. CoefficientsOf parses one metadata value into a list of coefficients.
 */
#include "CountsFile.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "Csv.h"

namespace zyrak::cli {

// An existing key is overwritten where it stands, keeping its place in the header block; only a
// new key is appended.
void SpectrumRecord::Set(const std::string& key, const std::string& value) {
  for (auto& [k, v] : meta)
    if (k == key) {
      v = value;
      return;
    }
  meta.emplace_back(key, value);
}

// A linear search, so a missing key and a key set to "" both give "".
std::string SpectrumRecord::Get(const std::string& key) const {
  for (const auto& [k, v] : meta)
    if (k == key) return v;
  return "";
}

std::string CsvSpectrum::Get(const std::string& key) const {
  for (const auto& [k, v] : meta)
    if (k == key) return v;
  return "";
}

std::string IsoNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  // %z gives +0100; ISO 8601 extended form wants +01:00.
  const std::string s = text;
  // For "...T14:05:09+0100" the last two characters are split off and rejoined as "+01" + ":" +
  // "00"; the n >= 5 check leaves a shorter result untouched.
  const size_t n = s.size();
  return n >= 5 ? s.substr(0, n - 2) + ":" + s.substr(n - 2) : s;
}

std::string Number(double v) {
  if (std::isnan(v)) return "nan";
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

bool WriteSpectrumCsv(const std::string& path, const SpectrumRecord& r) {
  // "-" means standard output, which is flushed but never closed.
  FILE* f = path == "-" ? stdout : std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f, "# zyrak spectrum\n");
  for (const auto& [k, v] : r.meta) std::fprintf(f, "# %s: %s\n", k.c_str(), v.c_str());
  // The axis comes first, so that readers taking two columns get x and y.
  if (r.wavelength.empty()) {
    std::fprintf(f, "pixel,%s\n", r.column.c_str());
    for (size_t i = 0; i < r.values.size(); ++i) std::fprintf(f, "%zu,%s\n", i, Number(r.values[i]).c_str());
  } else {
    std::fprintf(f, "wavelength_nm,%s,pixel\n", r.column.c_str());
    for (size_t i = 0; i < r.values.size(); ++i)
      std::fprintf(f, "%s,%s,%zu\n", Number(i < r.wavelength.size() ? r.wavelength[i] : std::nan("")).c_str(),
                   Number(r.values[i]).c_str(), i);
  }
  const bool ok = std::ferror(f) == 0;
  if (f != stdout) return std::fclose(f) == 0 && ok;
  std::fflush(f);
  return ok;
}

std::optional<CsvSpectrum> ReadSpectrumCsv(const std::string& path, std::string& error) {
  const auto plain = ReadCsv(path, error);
  if (!plain) return std::nullopt;
  CsvSpectrum s;
  s.x = plain->x;
  s.y = plain->y;
  std::ifstream in(path);
  std::string line;
  // Only comment lines before the first other line are read as metadata, because the loop breaks
  // at that line.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '#') {
      const auto colon = line.find(": ");
      // colon > 2 requires at least one key character after "# ", so "# : x" and lines without ":
      // " are dropped.
      if (colon != std::string::npos && colon > 2) s.meta.emplace_back(line.substr(2, colon - 2), line.substr(colon + 2));
      continue;
    }
    // The first other line: a header when it is not numeric.
    const auto f = SplitFields(line);
    // A first field starting with a letter marks a header line and its fields become the column
    // names; a numeric first line leaves columns empty.
    if (!f.empty() && !f[0].empty() && (std::isalpha(static_cast<unsigned char>(f[0][0])) != 0)) s.columns = f;
    break;
  }
  return s;
}

std::optional<std::vector<double>> CoefficientsOf(const CsvSpectrum& s) {
  const std::string text = s.Get("coefficients");
  if (text.empty()) return std::nullopt;
  std::vector<double> out;
  for (const auto& field : SplitFields(text)) {
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    if (end == field.c_str() || *end != '\0') return std::nullopt;
    out.push_back(v);
  }
  // Only 4 or 8 values are accepted; any other count, or a field with text left after its number,
  // gives nothing.
  if (out.size() != 4 && out.size() != 8) return std::nullopt;
  return out;
}

}  // namespace zyrak::cli
