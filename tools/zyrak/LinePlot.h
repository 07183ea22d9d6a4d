// The picture of one or more spectra: wavelength axis, the quantity and its
// unit, a title from the spectra's metadata, a legend for several, and the
// peaks labelled with their wavelengths. Written as SVG or PNG by the
// extension of the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"

namespace zyrak::cli {

struct PlotSeries {
  std::string label;
  std::vector<double> x, y;
};

struct PlotRequest {
  std::string title, subtitle;
  std::string xTitle = "Wavelength (nm)";
  std::string yTitle = "Counts";
  std::vector<PlotSeries> series;
  size_t peaksPerSeries = 8;
};

// SvgCanvas for ".svg", PngCanvas for ".png" (any case); nullptr otherwise.
std::unique_ptr<Canvas> CanvasFor(const std::string& path, int width, int height, const std::string& title);

void DrawSpectra(Canvas& c, int width, int height, const PlotRequest& r);

// kOk, or an exit status after a message (unknown extension: kUsage; the file
// not written: kFailed).
int WriteSpectrumPlot(const PlotRequest& r, const std::string& path);

}  // namespace zyrak::cli
