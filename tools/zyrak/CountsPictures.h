// From spectrum files to the plot request: the axis titles from their column
// names and quantity, the title and subtitle from their metadata.
#pragma once

#include <string>
#include <vector>

#include "CountsFile.h"
#include "LinePlot.h"

namespace zyrak::cli {

struct NamedSpectrum {
  std::string name;  // the file it came from, or what it is
  CsvSpectrum spectrum;
};

PlotRequest RequestFor(const std::vector<NamedSpectrum>& spectra);

// The spectrum a record will be written as, for plotting it straight away.
CsvSpectrum AsCsvSpectrum(const SpectrumRecord& r);

}  // namespace zyrak::cli
