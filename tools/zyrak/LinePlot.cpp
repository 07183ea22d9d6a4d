/*
 * Turns a PlotRequest into a picture. CanvasFor picks the canvas from the file extension, and
 * DrawSpectra scales all series into one frame and draws the heading, axes, curves, peak labels
 * and legend. WriteSpectrumPlot ties these together and then saves. Colours come from a six-entry
 * palette indexed by series number, so a curve and its peak labels match, and a seventh series
 * reuses the first colour.
 */
#include "LinePlot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "ExitCodes.h"
#include "Messages.h"
#include "PeakFinder.h"
#include "PlotAxes.h"
#include "PngCanvas.h"
#include "SvgCanvas.h"

namespace zyrak::cli {

namespace {

constexpr int kWidth = 960, kHeight = 540;

const Rgb kPalette[] = {{31, 119, 180}, {214, 39, 40}, {44, 160, 44}, {148, 103, 189}, {255, 127, 14}, {23, 190, 207}};

std::string Lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::unique_ptr<Canvas> CanvasFor(const std::string& path, int width, int height, const std::string& title) {
  const std::string p = Lower(path);
  if (EndsWith(p, ".svg")) return std::make_unique<SvgCanvas>(width, height, title);
  if (EndsWith(p, ".png")) return std::make_unique<PngCanvas>(width, height);
  return nullptr;
}

void DrawSpectra(Canvas& c, int width, int height, const PlotRequest& r) {
  // Bounds come only from pairs where both x and y are finite, up to the shorter of the two
  // vectors.
  double xlo = INFINITY, xhi = -INFINITY, ylo = INFINITY, yhi = -INFINITY;
  for (const auto& s : r.series)
    for (size_t i = 0; i < s.y.size() && i < s.x.size(); ++i) {
      if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
      xlo = std::min(xlo, s.x[i]), xhi = std::max(xhi, s.x[i]);
      ylo = std::min(ylo, s.y[i]), yhi = std::max(yhi, s.y[i]);
    }
  // No finite point at all: a unit box keeps the ticks and the scaling working.
  if (!std::isfinite(xlo)) xlo = 0, xhi = 1, ylo = 0, yhi = 1;
  // Room above the highest peak for its label.
  const double headroom = (yhi - ylo) * 0.08;
  // The margins are 82 left, 64 top, 24 right and 62 bottom, so the default 960x540 picture leaves
  // an 854 by 414 plot area.
  PlotFrame f{82, 64, width - 82.0 - 24.0, height - 64.0 - 62.0, NiceTicks(xlo, xhi, 10),
              NiceTicks(ylo, yhi + headroom, 8)};
  // The x axis ends where the data end: a spectrum fills its width.
  f.x.lo = xlo;
  // A single x value would give a zero-width axis, so it is widened by one; ticks outside the
  // trimmed range are then dropped, with 1e-9 of slack for rounding.
  f.x.hi = xhi > xlo ? xhi : xlo + 1;
  f.x.at.erase(std::remove_if(f.x.at.begin(), f.x.at.end(), [&](double v) { return v < f.x.lo - 1e-9 || v > f.x.hi + 1e-9; }),
               f.x.at.end());

  const Rgb ink{20, 20, 20};
  c.Rect(0, 0, width, height, {255, 255, 255}, false, {});
  DrawHeading(c, f.left, 28, r.title, r.subtitle);
  DrawFrame(c, f, r.xTitle, r.yTitle);

  c.Begin("spectra", "spectra");
  for (size_t k = 0; k < r.series.size(); ++k) {
    const auto& s = r.series[k];
    const Rgb color = kPalette[k % std::size(kPalette)];
    c.Begin("spectrum-" + std::to_string(k + 1), "spectrum");
    // A NaN breaks the line: there is no value there.
    Points run;
    // Finite points gather into a run, each non-finite point draws the run so far as one polyline,
    // and the last run is drawn after the loop, so y values 1, NaN, 2, 3 become two pieces.
    for (size_t i = 0; i < s.y.size() && i < s.x.size(); ++i) {
      if (std::isfinite(s.y[i]) && std::isfinite(s.x[i])) {
        run.emplace_back(f.X(s.x[i]), f.Y(s.y[i]));
      } else {
        c.Line(run, color, 1.5, "curve");
        run.clear();
      }
    }
    c.Line(run, color, 1.5, "curve");
    c.End();
  }
  c.End();

  c.Begin("peaks", "peaks");
  for (size_t k = 0; k < r.series.size(); ++k) {
    const Rgb color = kPalette[k % std::size(kPalette)];
    // Each peak gets a tick from 3 to 12 pixels above it and its x with one decimal, so 532.14 is
    // labelled "532.1".
    for (const Peak& p : FindPeaks(r.series[k].x, r.series[k].y, r.peaksPerSeries)) {
      const double px = f.X(p.x), py = f.Y(p.height);
      c.Line({{px, py - 3}, {px, py - 12}}, color, 1, "peak-mark");
      char label[32];
      std::snprintf(label, sizeof label, "%.1f", p.x);
      c.Text(px, py - 16, label, 11, Anchor::kMiddle, color, "peak");
    }
  }
  c.End();

  // A legend only for two or more series, one entry every 18 pixels down from near the frame's top
  // right.
  if (r.series.size() > 1) {
    c.Begin("legend", "legend");
    double y = f.top + 14;
    for (size_t k = 0; k < r.series.size(); ++k, y += 18) {
      const Rgb color = kPalette[k % std::size(kPalette)];
      const double x = f.left + f.width - 220;
      c.Line({{x, y - 4}, {x + 24, y - 4}}, color, 2.5, "");
      c.Text(x + 30, y, r.series[k].label, 12, Anchor::kStart, ink, "legend-entry");
    }
    c.End();
  }
}

int WriteSpectrumPlot(const PlotRequest& r, const std::string& path) {
  auto canvas = CanvasFor(path, kWidth, kHeight, r.title);
  if (!canvas) return Error(kUsage, "--out " + path + ": the picture is written as .svg or .png");
  DrawSpectra(*canvas, kWidth, kHeight, r);
  if (!canvas->Save(path)) return Error(kFailed, "cannot write " + path);
  return kOk;
}

}  // namespace zyrak::cli
