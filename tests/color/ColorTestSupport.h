// Shared pieces of the colour tests: the generated colour table, the published
// reference tables (read at test time from the reference folder beside the
// checkout).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "color/ColorState.h"

namespace zyrak::color::test {

// The colour table the build generated.
std::string TablePath();
std::string TableDir();

// A numeric CSV from the reference folder: comment lines and the header
// skipped, one vector per row.
std::vector<std::vector<double>> ReferenceRows(const std::string& file);
// The header of that CSV, split at commas.
std::vector<std::string> ReferenceHeader(const std::string& file);
// One column of a numeric reference CSV, from `firstNm` to `lastNm` at the
// file's own step (column 0 is the wavelength).
std::vector<double> ReferenceColumn(const std::string& file, size_t column, double firstNm, double lastNm);
// reference_results.csv: id -> the numbers of its value field, in order.
std::map<std::string, std::vector<double>> ReferenceResults();

}  // namespace zyrak::color::test
