/*
 * Builds a PlotRequest from CSV spectra. Axis titles, title and subtitle come from the first
 * spectrum only, while each spectrum becomes one series labelled with its name. AsCsvSpectrum
 * gives a freshly made record the columns and metadata a written-then-reread CSV would have, so
 * RequestFor handles both alike.
 */
#include "CountsPictures.h"

namespace zyrak::cli {

namespace {

// Known column names get readable titles; any other name is used as it stands.
std::string AxisTitle(const std::string& column) {
  if (column == "wavelength_nm") return "Wavelength (nm)";
  if (column == "pixel") return "Pixel";
  if (column == "counts") return "Counts";
  if (column == "counts_dark_corrected") return "Counts, dark-corrected";
  if (column == "transmittance_percent") return "Transmittance (%)";
  if (column == "reflectance_percent") return "Reflectance (%)";
  if (column == "absorbance_au") return "Absorbance (AU)";
  return column;
}

// Empty parts are skipped, so the separator only ever falls between two non-empty parts: {"channel
// 0", "", "20 ms"} joins two parts once.
std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts)
    if (!p.empty()) out += (out.empty() ? "" : "  \xC2\xB7  ") + p;
  return out;
}

}  // namespace

PlotRequest RequestFor(const std::vector<NamedSpectrum>& spectra) {
  PlotRequest r;
  if (spectra.empty()) return r;
  const CsvSpectrum& first = spectra.front().spectrum;
  // Fewer than two names means the file had no header line, so neutral titles are used.
  if (first.columns.size() >= 2) {
    r.xTitle = AxisTitle(first.columns[0]);
    r.yTitle = AxisTitle(first.columns[1]);
  } else {
    r.xTitle = "x";
    r.yTitle = "value";
  }
  const std::string instrument = first.Get("instrument");
  const std::string serial = first.Get("serial");
  if (!instrument.empty()) {
    r.title = instrument + (serial.empty() ? "" : ", serial " + serial);
    const std::string time = first.Get("integration_time_ms");
    const std::string averages = first.Get("averages");
    const std::string dark = first.Get("dark");
    // The time part gets the averages appended only when they are neither empty nor "1"; a dark of
    // "none" or "" is left out entirely.
    r.subtitle = Joined({first.Get("channel").empty() ? "" : "channel " + first.Get("channel"),
                         time.empty() ? "" : time + " ms" + (averages.empty() || averages == "1" ? "" : " \xC3\x97 " + averages),
                         dark.empty() || dark == "none" ? "" : "dark: " + dark, first.Get("date")});
  } else {
    // Without instrument metadata one spectrum is titled by its name, and three are titled "3
    // spectra".
    r.title = spectra.size() == 1 ? spectra.front().name : std::to_string(spectra.size()) + " spectra";
  }
  for (const auto& s : spectra) {
    PlotSeries series;
    series.label = s.name;
    series.x = s.spectrum.x;
    series.y = s.spectrum.y;
    r.series.push_back(std::move(series));
  }
  return r;
}

CsvSpectrum AsCsvSpectrum(const SpectrumRecord& r) {
  CsvSpectrum s;
  s.meta = r.meta;
  s.y = r.values;
  // The columns mirror those WriteSpectrumCsv writes, so AxisTitle sees the same names as for a
  // reread file.
  if (!r.wavelength.empty()) {
    s.x = r.wavelength;
    s.columns = {"wavelength_nm", r.column, "pixel"};
  } else {
    for (size_t i = 0; i < r.values.size(); ++i) s.x.push_back(static_cast<double>(i));
    s.columns = {"pixel", r.column};
  }
  return s;
}

}  // namespace zyrak::cli
