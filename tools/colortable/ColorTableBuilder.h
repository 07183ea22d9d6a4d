// Assembling the colour table ColorVal.zrk from the CIE source tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zyrak::colortable {

struct ColorTableSources {
  std::string colordDir;  // Debian colord-data's share directory (/usr/share/colord)
  std::string dataDir;    // the project's data/ folder
};

// The 13 709 doubles of the file, block by block in file order, or nothing
// with `error` set. 5 nm sources are brought to 1 nm by Sprague interpolation
// (its small undershoots where a function falls to zero are set to 0);
// the loci are the chromaticities of the 1 nm colour-matching functions;
// V(λ) is ȳ of the 2° observer; the illuminants are scaled to S(560) = 100;
// the 15th test-colour sample, which no CIE table defines, is all zeros.
std::optional<std::vector<double>> BuildColorTable(const ColorTableSources& sources, std::string& error);

// Writes the doubles little-endian, with no header. False with `error` set on
// failure (a partly written file is removed).
bool WriteColorTable(const std::string& path, const std::vector<double>& table, std::string& error);

}  // namespace zyrak::colortable
