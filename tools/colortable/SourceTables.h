// Readers for the two kinds of source table the colour table is made from:
// colord's CGATS-style spectral files (.cmf, .sp) and the project's own CSV
// tables in data/.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zyrak::colortable {

// One or more spectral sets on an even grid start..end nm.
struct SpectralTable {
  double startNm = 0;
  double endNm = 0;
  std::vector<std::vector<double>> sets;  // each of the same length
};

// A colord spectral file: SPECTRAL_START_NM, SPECTRAL_END_NM and
// SPECTRAL_BANDS in the header, one BEGIN_DATA..END_DATA block holding one
// line per set. Nothing, with `error` set, when the file is unreadable or its
// sets do not have SPECTRAL_BANDS values.
std::optional<SpectralTable> ReadColordFile(const std::string& path, std::string& error);

// A CSV table: '#' comment lines, one header line, then rows of numbers whose
// first column is the wavelength in nm (even steps). Each further column
// becomes one set.
std::optional<SpectralTable> ReadCsvTable(const std::string& path, std::string& error);

}  // namespace zyrak::colortable
