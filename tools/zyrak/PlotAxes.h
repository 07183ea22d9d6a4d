// Axis scales and tick marks at 1, 2 or 5 times a power of ten, and the frame
// of a plot (axes, ticks, labels, grid) drawn onto a Canvas.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace zyrak::cli {

struct Ticks {
  double lo = 0, hi = 1;            // the axis range, widened to whole ticks
  std::vector<double> at;           // tick positions
  int decimals = 0;                 // for their labels
};

// About `wanted` ticks covering lo..hi (lo == hi is widened around it).
Ticks NiceTicks(double lo, double hi, int wanted);

std::string TickLabel(double v, int decimals);

struct PlotFrame {
  double left, top, width, height;  // the plotting area, pixels
  Ticks x, y;
  double X(double v) const { return left + (v - x.lo) / (x.hi - x.lo) * width; }
  double Y(double v) const { return top + height - (v - y.lo) / (y.hi - y.lo) * height; }
};

// Grid, axes, tick labels and the axis titles, in groups "grid", "x-axis",
// "y-axis".
void DrawFrame(Canvas& c, const PlotFrame& f, const std::string& xTitle, const std::string& yTitle);

// The picture's title at `baseline` and, when there is one, its subtitle a
// line below, in the group "title".
void DrawHeading(Canvas& c, double left, double baseline, const std::string& title, const std::string& subtitle);

}  // namespace zyrak::cli
