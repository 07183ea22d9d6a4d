/*
 * Reads and writes two-column numeric CSV. SplitFields tokenises each line, ParseDouble checks
 * each number strictly, and ReadCsv keeps the first two numbers of each data line while allowing
 * one header line. WriteCsv writes pairs back in the same form.
 */
#include "Csv.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zyrak::cli {

namespace {

// Succeeds only when the whole string was consumed without a range error: "12.5" passes, while
// "12.5nm", "" and "1e999" fail.
bool ParseDouble(const std::string& s, double& v) {
  errno = 0;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && errno != ERANGE;
}

}  // namespace

// Runs of separators collapse, so "1,,2" gives {"1","2"} and no field is ever empty.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ',' || c == ';' || c == '\t' || c == ' ' || c == '\r') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::optional<Spectrum> ReadCsv(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open";
    return std::nullopt;
  }
  Spectrum s;
  std::string line;
  int lineNo = 0;
  bool first = true;
  while (std::getline(in, line)) {
    ++lineNo;
    const auto f = SplitFields(line);
    // Fields are never empty, so f[0][0] exists; a first field starting with '#' skips the line
    // wherever it appears.
    if (f.empty() || f[0][0] == '#') continue;
    double a = 0, b = 0;
    const bool numeric = f.size() >= 2 && ParseDouble(f[0], a) && ParseDouble(f[1], b);
    if (!numeric) {
      // Only the first line that is not skipped may be non-numeric; after that, a non-numeric line
      // fails with its 1-based line number. Columns after the second are ignored.
      if (first) {  // a header line
        first = false;
        continue;
      }
      error = path + " line " + std::to_string(lineNo) + ": expected two numbers";
      return std::nullopt;
    }
    first = false;
    s.x.push_back(a);
    s.y.push_back(b);
  }
  if (s.x.empty()) {
    error = path + ": no data";
    return std::nullopt;
  }
  return s;
}

bool WriteCsv(const std::string& path, const Spectrum& s, const std::string& header) {
  FILE* f = path == "-" ? stdout : std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  if (!header.empty()) std::fprintf(f, "%s\n", header.c_str());
  // Writes as many pairs as the shorter of x and y has.
  for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) std::fprintf(f, "%.10g,%.10g\n", s.x[i], s.y[i]);
  const bool ok = std::ferror(f) == 0;
  if (f != stdout) return std::fclose(f) == 0 && ok;
  std::fflush(f);
  return ok;
}

}  // namespace zyrak::cli
