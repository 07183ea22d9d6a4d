// Spectra as CSV: one "x,value" pair per line (pixel index or wavelength as x).
// Blank lines and lines starting with '#' are skipped; a first line that is not
// numeric is taken as a header. Separators: comma, semicolon, tab or blanks.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zyrak::cli {

struct Spectrum {
  std::vector<double> x;
  std::vector<double> y;
};

// The fields of one line, split on comma, semicolon, tab or blanks.
std::vector<std::string> SplitFields(const std::string& line);

// The spectrum, or nothing with `error` set ("file.csv line 7: ...").
std::optional<Spectrum> ReadCsv(const std::string& path, std::string& error);
// Writes "x,y" lines (with an optional header line); false on I/O failure.
bool WriteCsv(const std::string& path, const Spectrum& s, const std::string& header = "");

}  // namespace zyrak::cli
