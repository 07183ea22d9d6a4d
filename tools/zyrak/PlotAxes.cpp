/*
 * Chooses round tick steps for an axis range and draws the axes, grid, tick labels and titles of a
 * plot onto any Canvas, mapping data values to pixels through PlotFrame. NiceTicks comes first:
 * the frame's X and Y scale against the widened lo..hi it returns, so the outer ticks fall exactly
 * on the plot's edges.
 */
#include "PlotAxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zyrak::cli {

Ticks NiceTicks(double lo, double hi, int wanted) {
  Ticks t;
  if (!std::isfinite(lo) || !std::isfinite(hi)) lo = 0, hi = 1;
  if (hi < lo) std::swap(lo, hi);
  // A zero-width range would make the step zero; e.g. lo = hi = 3 gets a pad of 1 and becomes
  // 2..4.
  if (hi - lo < 1e-12 * std::max(1.0, std::fabs(hi))) {
    const double pad = std::max(1.0, std::fabs(hi) * 0.05);
    lo -= pad;
    hi += pad;
  }
  const double raw = (hi - lo) / std::max(1, wanted);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double m = raw / power;
  // The mantissa picks 1, 2, 5 or 10: a range of 0..730 with 5 ticks wanted gives raw 146, power
  // 100, m 1.46, so a step of 100.
  const double step = (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * power;
  // The small epsilons stop rounding noise from adding a whole extra step at either end.
  t.lo = std::floor(lo / step + 1e-9) * step;
  t.hi = std::ceil(hi / step - 1e-9) * step;
  for (double v = t.lo; v <= t.hi + step * 1e-6; v += step) t.at.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
  // A step of 0.05 gives floor(log10) = -2, so two decimals; steps of 1 and above give none.
  t.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
  return t;
}

std::string TickLabel(double v, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

void DrawFrame(Canvas& c, const PlotFrame& f, const std::string& xTitle, const std::string& yTitle) {
  const Rgb grid{228, 228, 228}, ink{40, 40, 40};
  c.Begin("grid", "grid");
  for (double v : f.x.at) c.Line({{f.X(v), f.top}, {f.X(v), f.top + f.height}}, grid, 1, "");
  for (double v : f.y.at) c.Line({{f.left, f.Y(v)}, {f.left + f.width, f.Y(v)}}, grid, 1, "");
  c.End();

  c.Begin("x-axis", "axis");
  const double bottom = f.top + f.height;
  c.Line({{f.left, bottom}, {f.left + f.width, bottom}}, ink, 1, "");
  for (double v : f.x.at) {
    c.Line({{f.X(v), bottom}, {f.X(v), bottom + 5}}, ink, 1, "");
    c.Text(f.X(v), bottom + 19, TickLabel(v, f.x.decimals), 12, Anchor::kMiddle, ink, "tick");
  }
  c.Text(f.left + f.width / 2, bottom + 42, xTitle, 14, Anchor::kMiddle, ink, "label");
  c.End();

  c.Begin("y-axis", "axis");
  c.Line({{f.left, f.top}, {f.left, bottom}}, ink, 1, "");
  for (double v : f.y.at) {
    c.Line({{f.left - 5, f.Y(v)}, {f.left, f.Y(v)}}, ink, 1, "");
    c.Text(f.left - 8, f.Y(v) + 4, TickLabel(v, f.y.decimals), 12, Anchor::kEnd, ink, "tick");
  }
  c.Text(f.left - 58, f.top + f.height / 2, yTitle, 14, Anchor::kMiddle, ink, "label", -90);
  c.End();
}

void DrawHeading(Canvas& c, double left, double baseline, const std::string& title, const std::string& subtitle) {
  c.Begin("title", "title");
  c.Text(left, baseline, title, 18, Anchor::kStart, {20, 20, 20}, "title", 0, true);
  if (!subtitle.empty()) c.Text(left, baseline + 20, subtitle, 12, Anchor::kStart, {90, 90, 90}, "subtitle");
  c.End();
}

}  // namespace zyrak::cli
