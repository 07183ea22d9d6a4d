/*
 * Reads six CIE source tables, brings each to a 1 nm grid and concatenates the results into one
 * vector of doubles in file order. The blocks are the 2° and 10° observers, their chromaticity
 * loci, illuminants A and D65, V(λ), V′(λ) and the test-colour samples. Any unreadable file, wrong
 * data-set count or uncovered wavelength range stops the build with `error` set, and the final
 * length is checked against kColorTableBytes. WriteColorTable then stores the doubles as raw
 * little-endian bytes.
 */
#include "ColorTableBuilder.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "SourceTables.h"
#include "Sprague.h"
#include "color/ColorTableFile.h"

namespace zyrak::colortable {

namespace {

using zyrak::color::kColorTableBytes;

// Set `set` of `t` at 1 nm over firstNm..lastNm, interpolating a coarser
// grid with Sprague's formula.
std::optional<std::vector<double>> At1nm(const SpectralTable& t, size_t set, int firstNm, int lastNm,
                                         const std::string& what, std::string& error) {
  const auto& values = t.sets.at(set);
  // Grid step from the table's span. For example, 360..830 nm with 95 values gives 470 / 94 = 5
  // nm, so factor 5; a step like 2.5 nm fails the whole-number check.
  const double spacing = (t.endNm - t.startNm) / static_cast<double>(values.size() - 1);
  const int factor = static_cast<int>(std::lround(spacing));
  if (factor < 1 || std::fabs(spacing - factor) > 1e-9) {
    error = what + ": its spacing is not a whole number of nm";
    return std::nullopt;
  }
  const std::vector<double> fine = factor == 1 ? values : SpragueInterpolate(values, factor);
  // Offsets into the 1 nm grid equal wavelength minus startNm. For a table starting at 300 nm, 360
  // nm is index 60.
  const double first = firstNm - t.startNm;
  const double last = lastNm - t.startNm;
  if (fine.empty() || first < 0 || last > static_cast<double>(fine.size() - 1)) {
    error = what + ": does not cover " + std::to_string(firstNm) + ".." + std::to_string(lastNm) + " nm";
    return std::nullopt;
  }
  // Copies first..last inclusive, so 360..830 yields 471 values.
  std::vector<double> out(fine.begin() + static_cast<long>(first), fine.begin() + static_cast<long>(last) + 1);
  // Every quantity in the table is non-negative; the quintic rings slightly
  // below zero where a function drops to zero (z̄ just past 650 nm).
  for (double& v : out) v = std::fmax(v, 0.0);
  return out;
}

template <class Reader>
std::optional<SpectralTable> Load(Reader reader, const std::string& path, size_t sets, std::string& error) {
  // A failing reader returns nothing with its own message already in `error`, which passes through
  // unchanged.
  auto t = reader(path, error);
  if (t && t->sets.size() != sets) {
    error = path + ": expected " + std::to_string(sets) + " data sets, found " + std::to_string(t->sets.size());
    return std::nullopt;
  }
  return t;
}

// Appends the observer block (x̄ ȳ z̄ side by side) and returns the functions.
bool AppendObserver(const SpectralTable& t, const std::string& path, std::vector<double>& out,
                    std::vector<std::vector<double>>& functions, std::string& error) {
  for (size_t c = 0; c < 3; ++c) {
    auto f = At1nm(t, c, 360, 830, path, error);
    if (!f) return false;
    functions.push_back(std::move(*f));
  }
  // Interleaves the three functions row by row: x̄, ȳ, z̄ at 360 nm, then the same at 361 nm, and
  // so on.
  for (size_t k = 0; k < functions[0].size(); ++k)
    for (size_t c = 0; c < 3; ++c) out.push_back(functions[c][k]);
  return true;
}

// Per wavelength, writes the chromaticity pair x = x̄/(x̄+ȳ+z̄) and y = ȳ/(x̄+ȳ+z̄), giving two
// doubles per nm.
void AppendLocus(const std::vector<std::vector<double>>& f, std::vector<double>& out) {
  for (size_t k = 0; k < f[0].size(); ++k) {
    const double sum = f[0][k] + f[1][k] + f[2][k];
    out.push_back(f[0][k] / sum);
    out.push_back(f[1][k] / sum);
  }
}

// Illuminant at 1 nm over 300..830 nm, scaled to 100 at 560 nm.
bool AppendIlluminant(const SpectralTable& t, const std::string& path, std::vector<double>& out,
                      std::string& error) {
  auto s = At1nm(t, 0, 300, 830, path, error);
  if (!s) return false;
  // The grid starts at 300 nm, so 560 nm sits at index 260.
  const double at560 = (*s)[560 - 300];
  // Written as a negated comparison so that a NaN is rejected as well as zero or a negative value.
  if (!(at560 > 0)) {
    error = path + ": no value at 560 nm";
    return false;
  }
  for (double v : *s) out.push_back(v * 100 / at560);
  return true;
}

}  // namespace

std::optional<std::vector<double>> BuildColorTable(const ColorTableSources& src, std::string& error) {
  const std::string cmf2 = src.colordDir + "/cmf/CIE1931-2deg-XYZ.cmf";
  const std::string cmf10 = src.colordDir + "/cmf/CIE1964-10deg-XYZ.cmf";
  const std::string illA = src.colordDir + "/illuminant/CIE-A.sp";
  const std::string illD65 = src.colordDir + "/illuminant/CIE-D65.sp";
  const std::string scotopic = src.dataDir + "/cie1951_scotopic_vprime.csv";
  const std::string samples = src.dataDir + "/cie133_tcs_5nm.csv";

  const auto t2 = Load(ReadColordFile, cmf2, 3, error);
  if (!t2) return std::nullopt;
  const auto t10 = Load(ReadColordFile, cmf10, 3, error);
  if (!t10) return std::nullopt;
  const auto tA = Load(ReadColordFile, illA, 1, error);
  if (!tA) return std::nullopt;
  const auto tD65 = Load(ReadColordFile, illD65, 1, error);
  if (!tD65) return std::nullopt;
  const auto tV = Load(ReadCsvTable, scotopic, 1, error);
  if (!tV) return std::nullopt;
  const auto tTcs = Load(ReadCsvTable, samples, 14, error);
  if (!tTcs) return std::nullopt;

  std::vector<double> out;
  out.reserve(kColorTableBytes / 8);
  std::vector<std::vector<double>> f2, f10;
  // Both observers must succeed before the loci are built, because AppendLocus reads f2 and f10.
  if (!AppendObserver(*t2, cmf2, out, f2, error) || !AppendObserver(*t10, cmf10, out, f10, error)) return std::nullopt;
  AppendLocus(f2, out);
  AppendLocus(f10, out);
  if (!AppendIlluminant(*tA, illA, out, error) || !AppendIlluminant(*tD65, illD65, out, error)) return std::nullopt;
  // Covers 360..830 nm, the same range as the observer functions.
  out.insert(out.end(), f2[1].begin(), f2[1].end());  // V(λ) is ȳ of the 2° observer

  // The scotopic block covers only 380..780 nm, so it contributes 401 values.
  const auto vPrime = At1nm(*tV, 0, 380, 780, scotopic, error);
  if (!vPrime) return std::nullopt;
  out.insert(out.end(), vPrime->begin(), vPrime->end());

  std::vector<std::vector<double>> tcs;
  for (size_t j = 0; j < 14; ++j) {
    auto r = At1nm(*tTcs, j, 360, 830, samples, error);
    if (!r) return std::nullopt;
    tcs.push_back(std::move(*r));
  }
  // Writes each wavelength's 14 sample values followed by a zero, giving 15 columns per row.
  for (size_t k = 0; k < tcs[0].size(); ++k) {
    for (const auto& sample : tcs) out.push_back(sample[k]);
    out.push_back(0.0);
  }

  // Catches any block whose length differs from the file layout before anything is written.
  if (static_cast<int64_t>(out.size()) * 8 != kColorTableBytes) {
    error = "internal: the table came out at " + std::to_string(out.size() * 8) + " bytes";
    return std::nullopt;
  }
  return out;
}

bool WriteColorTable(const std::string& path, const std::vector<double>& table, std::string& error) {
  std::vector<char> bytes;
  bytes.reserve(table.size() * 8);
  for (double v : table) {
    // Bytes are taken low-order first from the bit pattern, so the output is little-endian
    // whatever the host's byte order.
    uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i, bits >>= 8) bytes.push_back(static_cast<char>(bits & 0xFF));
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close so that both write and close failures are caught.
  if (!out) {
    std::remove(path.c_str());
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace zyrak::colortable
