/*
 * Parses the two kinds of source table into SpectralTable values. ReadColordFile scans keyword
 * lines and one BEGIN_DATA..END_DATA block of whitespace-separated rows. ReadCsvTable takes a
 * comma-separated table whose first column is the wavelength and whose further columns are the
 * sets, with ParseNumbers splitting each row. Both report failure by returning nothing and setting
 * `error` to a message that starts with the path; on success `error` is left as it was.
 */
#include "SourceTables.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace zyrak::colortable {

namespace {

// Appends to `out` without clearing it. A field fails when it does not start with a number, so an
// empty field as in "1,,2" fails, while "1.5abc" is read as 1.5 because extraction stops at the
// first non-numeric character. A trailing separator adds no field, since the final getline
// extracts nothing and ends the loop.
bool ParseNumbers(const std::string& text, char separator, std::vector<double>& out) {
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, separator)) {
    std::istringstream f(field);
    double v = 0;
    if (!(f >> v)) return false;
    out.push_back(v);
  }
  return true;
}

}  // namespace

// BEGIN_DATA and END_DATA are tested before `inData`, so a data block ends at the first END_DATA
// and any later block is never read. Header keys are only looked at outside the block. Inside it
// each line is read as numbers until the first non-number, and a line with no leading number is
// skipped rather than rejected.
std::optional<SpectralTable> ReadColordFile(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be opened";
    return std::nullopt;
  }
  SpectralTable t;
  int bands = 0;
  bool inData = false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "BEGIN_DATA") {
      inData = true;
    } else if (key == "END_DATA") {
      inData = false;
      break;
    } else if (inData) {
      std::vector<double> values;
      std::istringstream row(line);
      double v = 0;
      while (row >> v) values.push_back(v);
      if (!values.empty()) t.sets.push_back(std::move(values));
    } else if (key == "SPECTRAL_START_NM") {
      words >> t.startNm;
    } else if (key == "SPECTRAL_END_NM") {
      words >> t.endNm;
    } else if (key == "SPECTRAL_BANDS") {
      words >> bands;
    }
  }
  // SPECTRAL_BANDS stays 0 when the header lacks it, so a missing band count fails here as well.
  // SPECTRAL_START_NM and SPECTRAL_END_NM are not checked and stay 0 when absent.
  if (t.sets.empty() || bands < 2) {
    error = path + ": no spectral data";
    return std::nullopt;
  }
  for (const auto& s : t.sets) {
    if (static_cast<int>(s.size()) != bands) {
      error = path + ": a data set has " + std::to_string(s.size()) + " values, SPECTRAL_BANDS says " +
              std::to_string(bands);
      return std::nullopt;
    }
  }
  return t;
}

// Blank lines and lines starting with '#' are skipped anywhere, including before the header. The
// first other line is taken as the header and never parsed.
std::optional<SpectralTable> ReadCsvTable(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be opened";
    return std::nullopt;
  }
  SpectralTable t;
  std::vector<double> wavelengths;
  std::string line;
  bool header = true;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<double> row;
    if (!ParseNumbers(line, ',', row) || row.size() < 2) {
      error = path + " line " + std::to_string(lineNo) + ": not a row of numbers";
      return std::nullopt;
    }
    // The first data row fixes the set count, e.g. "380,0.1,0.2" makes two sets. Every later row
    // must have the same width.
    if (t.sets.empty()) t.sets.resize(row.size() - 1);
    if (row.size() - 1 != t.sets.size()) {
      error = path + " line " + std::to_string(lineNo) + ": wrong number of columns";
      return std::nullopt;
    }
    wavelengths.push_back(row[0]);
    for (size_t c = 1; c < row.size(); ++c) t.sets[c - 1].push_back(row[c]);
  }
  if (wavelengths.size() < 2) {
    error = path + ": no data rows";
    return std::nullopt;
  }
  // The step comes from the first two rows, and every row i must lie within 1e-9 of first + i *
  // step, e.g. 380, 385, 390 with step 5. `step <= 0` rejects falling or repeated wavelengths,
  // including when there are only two rows.
  const double step = wavelengths[1] - wavelengths[0];
  for (size_t i = 1; i < wavelengths.size(); ++i) {
    if (std::fabs(wavelengths[i] - wavelengths[0] - step * static_cast<double>(i)) > 1e-9 || step <= 0) {
      error = path + ": wavelengths are not evenly spaced";
      return std::nullopt;
    }
  }
  t.startNm = wavelengths.front();
  t.endNm = wavelengths.back();
  return t;
}

}  // namespace zyrak::colortable
