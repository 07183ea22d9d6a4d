/*
 * Finds and parses the CSV reference tables the colour tests compare against, and builds the path
 * of the colour table in the build tree. Every public reader goes through DataLines. It opens the
 * file from the reference folder, or else from the source data folder, and drops CR endings, blank
 * lines and '#' lines. The first line it keeps is treated as the header. ReferenceRows turns the
 * remaining lines into numbers, ReferenceColumn keeps the rows whose column 0 lies in a wavelength
 * range, and ReferenceResults maps each row's id to the numbers found in its fourth field.
 */
#include "ColorTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace zyrak::color::test {

namespace {

// std::getline drops a trailing empty field, so "1,2," gives two fields, while "1,,2" keeps an
// empty middle one.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, sep)) out.push_back(field);
  return out;
}

// The tables the tests alone need are in tests/color/data; the two the colour
// table generator also reads are taken from the project's data/ folder.
std::ifstream OpenReference(const std::string& file) {
  for (const char* dir : {ZYRAK_REFERENCE_DIR, ZYRAK_SOURCE_DIR "/data"}) {
    std::ifstream in(std::string(dir) + "/" + file);
    if (in) return in;
  }
  throw std::runtime_error("missing reference table " + file);
}

std::vector<std::string> DataLines(const std::string& file) {
  std::ifstream in = OpenReference(file);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::string TableDir() { return std::string(ZYRAK_BINARY_DIR) + "/data"; }
std::string TablePath() { return TableDir() + "/ColorVal.zrk"; }

std::vector<std::vector<double>> ReferenceRows(const std::string& file) {
  const auto lines = DataLines(file);
  std::vector<std::vector<double>> rows;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<double> row;
    // An empty field becomes 0.0, and strtod also gives 0 for text it cannot parse.
    for (const auto& f : Split(lines[i], ',')) row.push_back(f.empty() ? 0.0 : std::strtod(f.c_str(), nullptr));
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> ReferenceHeader(const std::string& file) { return Split(DataLines(file).at(0), ','); }

std::vector<double> ReferenceColumn(const std::string& file, size_t column, double firstNm, double lastNm) {
  std::vector<double> out;
  for (const auto& row : ReferenceRows(file))
    if (row[0] >= firstNm && row[0] <= lastNm) out.push_back(row.at(column));
  return out;
}

std::map<std::string, std::vector<double>> ReferenceResults() {
  std::map<std::string, std::vector<double>> out;
  const auto lines = DataLines("reference_results.csv");
  // Every number in the value field is pulled out, so "0.31 / 0.32" gives {0.31, 0.32}; in ".5"
  // the dot is not matched and only "5" is taken.
  const std::regex number(R"([-+]?\d+\.?\d*(?:[eE][-+]?\d+)?)");
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto fields = Split(lines[i], ',');
    // Rows with fewer than four fields are skipped; a later row with the same id replaces an
    // earlier one.
    if (fields.size() < 4) continue;
    std::vector<double> values;
    for (std::sregex_iterator it(fields[3].begin(), fields[3].end(), number), end; it != end; ++it)
      values.push_back(std::stod(it->str()));
    out[fields[0]] = values;
  }
  return out;
}

}  // namespace zyrak::color::test
