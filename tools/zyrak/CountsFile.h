// A spectrum with its story: the values per pixel, their wavelengths, and a
// header block of metadata (instrument, settings, dark and reference, time,
// library version). Written as CSV ("# key: value" lines, then
// "wavelength_nm,<quantity>,pixel") or JSON; read back by every command that
// takes a CSV, which skips the '#' lines and uses the first two columns.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "JsonOutput.h"

namespace zyrak::cli {

struct SpectrumRecord {
  // In the order they are written; keys are lower case with underscores.
  std::vector<std::pair<std::string, std::string>> meta;
  std::vector<double> wavelength;  // nm per value; empty when unknown
  std::vector<double> values;
  std::string column = "counts";   // name of the values' column
  std::string unit = "counts";

  void Set(const std::string& key, const std::string& value);
  // The value of `key`, or "".
  std::string Get(const std::string& key) const;
};

// "2026-03-01T14:05:09+01:00" for now, local time.
std::string IsoNow();

// CSV as described above; NaN values are written as "nan". False on I/O failure.
bool WriteSpectrumCsv(const std::string& path, const SpectrumRecord& r);

// The spectrum of a CSV file: x and y from its first two columns, the header
// block's metadata, and the column names when the file has a header line.
struct CsvSpectrum {
  std::vector<double> x, y;
  std::vector<std::pair<std::string, std::string>> meta;
  std::vector<std::string> columns;
  std::string Get(const std::string& key) const;
};
std::optional<CsvSpectrum> ReadSpectrumCsv(const std::string& path, std::string& error);

// The wavelength coefficients a0..a3 a file's header block carries
// ("coefficients: a0,a1,a2,a3"), or nothing.
std::optional<std::vector<double>> CoefficientsOf(const CsvSpectrum& s);

// Formats a number the way the CSV does (%.10g; "nan").
std::string Number(double v);

}  // namespace zyrak::cli
