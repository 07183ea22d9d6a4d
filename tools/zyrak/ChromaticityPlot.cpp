/*
 * Draws the CIE 1931 x, y diagram on a Canvas: screen-coloured cells inside the spectrum locus,
 * the locus outline with wavelength marks, the Planckian locus with temperature marks, and the
 * measured point. Both loci come from zyrakColorCal applied to synthetic spectra on the whole-nm
 * grid 380..780, so each call to SpectrumLocus or PlanckianLocus replaces the library's current
 * colour results. WriteChromaticityPlot gets its canvas from the path first and fails when fewer
 * than ten locus points come back.
 */
#include "ChromaticityPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ExitCodes.h"
#include "Messages.h"
#include "PlotAxes.h"
#include "LinePlot.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

constexpr int kFirst = 380, kLast = 780;

// Uses colour mode 1 (the emission mode in `zyrak color`) with step 1 over kFirst..kLast, so
// `spectrum` must hold 401 values. Points whose x or y is not finite, or whose x + y is not
// positive, are dropped rather than plotted.
bool Chromaticity(int observer, const std::vector<double>& spectrum, double& x, double& y) {
  if (zyrakColorCal(1, 3, observer, kFirst, kLast, 1, spectrum.data()) != 1) return false;
  double z = 0;
  zyrakGetSxyz(&x, &y, &z);
  return std::isfinite(x) && std::isfinite(y) && x + y > 0;
}

// The colour a chromaticity shows as on a screen (sRGB, brightest at full
// scale), lightened so that the loci stay readable on it.
Rgb ScreenColour(double x, double y) {
  // Takes the point at Y = 1 into linear sRGB. Negative channels are lifted by subtracting the
  // lowest one, which desaturates out-of-gamut colours instead of clipping them. The result is
  // scaled so that the largest channel is 1, gamma-encoded, and mapped into 0.35..1 of full scale:
  // encoded 0 becomes 89 and encoded 1 becomes 255.
  const double X = x / y, Y = 1.0, Z = (1 - x - y) / y;
  double rgb[3] = {3.2406 * X - 1.5372 * Y - 0.4986 * Z, -0.9689 * X + 1.8758 * Y + 0.0415 * Z,
                   0.0557 * X - 0.2040 * Y + 1.0570 * Z};
  const double low = std::min({rgb[0], rgb[1], rgb[2]});
  if (low < 0)
    for (double& c : rgb) c -= low;
  const double high = std::max({rgb[0], rgb[1], rgb[2]});
  Rgb out;
  uint8_t* channels[3] = {&out.r, &out.g, &out.b};
  for (int k = 0; k < 3; ++k) {
    const double lin = high > 0 ? rgb[k] / high : 0;
    const double enc = lin <= 0.0031308 ? 12.92 * lin : 1.055 * std::pow(lin, 1 / 2.4) - 0.055;
    *channels[k] = static_cast<uint8_t>(std::lround(255 * (0.35 + 0.65 * std::clamp(enc, 0.0, 1.0))));
  }
  return out;
}

// Even-odd crossing test along a horizontal ray. The edge from the last point back to the first
// closes the open locus with the purple line. The caller only passes loci of at least ten points.
bool Inside(const std::vector<LocusPoint>& polygon, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const auto& a = polygon[i];
    const auto& b = polygon[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace

std::vector<LocusPoint> SpectrumLocus(int observer) {
  std::vector<LocusPoint> out;
  std::vector<double> line(kLast - kFirst + 1, 0.0);
  // Past 700 nm the locus turns back on itself.
  for (int nm = kFirst; nm <= 700; ++nm) {
    std::fill(line.begin(), line.end(), 0.0);
    line[static_cast<size_t>(nm - kFirst)] = 1.0;
    double x = 0, y = 0;
    if (Chromaticity(observer, line, x, y)) out.push_back({static_cast<double>(nm), x, y});
  }
  return out;
}

std::vector<LocusPoint> PlanckianLocus(int observer) {
  std::vector<LocusPoint> out;
  std::vector<double> radiator(kLast - kFirst + 1);
  // Temperatures grow geometrically: 1000, 1060, 1123.6, ... up to about 24650 K, which is 56
  // radiators.
  for (double t = 1000; t <= 25000; t *= 1.06) {
    for (int nm = kFirst; nm <= kLast; ++nm) {
      const double l = nm * 1e-9;
      // Planck's law with the second radiation constant 0.014388 m·K and wavelength in metres. The
      // leading 1e-30 only keeps the values in range, because the spectrum is normalised to peak 1
      // next and chromaticity does not depend on scale.
      radiator[static_cast<size_t>(nm - kFirst)] = 1e-30 / std::pow(l, 5) / std::expm1(0.014388 / (l * t));
    }
    const double peak = *std::max_element(radiator.begin(), radiator.end());
    for (double& v : radiator) v /= peak;
    double x = 0, y = 0;
    if (Chromaticity(observer, radiator, x, y)) out.push_back({t, x, y});
  }
  return out;
}

int WriteChromaticityPlot(const ChromaticityRequest& r, const std::string& path) {
  constexpr int kWidth = 760, kHeight = 820;
  auto canvas = CanvasFor(path, kWidth, kHeight, r.title);
  if (!canvas) return Error(kUsage, "--plot " + path + ": the picture is written as .svg or .png");
  const auto locus = SpectrumLocus(r.observer);
  const auto planck = PlanckianLocus(r.observer);
  if (locus.size() < 10) return Error(kFailed, "the spectrum locus could not be computed (is the colour table there?)");

  Canvas& c = *canvas;
  PlotFrame f{80, 70, kWidth - 110.0, kHeight - 140.0, NiceTicks(0, 0.8, 8), NiceTicks(0, 0.9, 9)};
  const Rgb ink{20, 20, 20};
  c.Rect(0, 0, kWidth, kHeight, {255, 255, 255}, false, {});
  DrawHeading(c, f.left, 30, r.title, r.subtitle);

  c.Begin("gamut", "gamut");
  // A 64 × 72 grid of 0.0125 cells is tested at the cell centres. Each rectangle starts at the top
  // left, which is the cell's higher y because screen y grows downward, and is widened by half a
  // pixel so that neighbouring cells leave no seams.
  const double cell = 0.0125;
  for (double y = cell / 2; y < 0.9; y += cell)
    for (double x = cell / 2; x < 0.8; x += cell)
      if (Inside(locus, x, y))
        c.Rect(f.X(x - cell / 2), f.Y(y + cell / 2), f.X(cell) - f.X(0) + 0.5, f.Y(0) - f.Y(cell) + 0.5,
               ScreenColour(x, y), false, {});
  c.End();
  DrawFrame(c, f, "x", "y");

  c.Begin("spectrum-locus", "locus");
  Points outline;
  for (const auto& p : locus) outline.emplace_back(f.X(p.x), f.Y(p.y));
  // Opacity 0 draws only the outline; the polygon closes the locus from 700 nm back to 380 nm.
  c.Polygon(outline, {255, 255, 255}, 0.0, ink, 1.5, "spectrum-locus");
  for (const auto& p : locus) {
    const int nm = static_cast<int>(std::lround(p.at));
    // Every 10 nm from 460 to 620 is labelled, where the locus spreads out, plus the two ends 380
    // and 700.
    const bool labelled = (nm >= 460 && nm <= 620 && nm % 10 == 0) || nm == 380 || nm == 700;
    if (!labelled) continue;
    // Marks point away from the white point.
    const double dx = p.x - 0.3333, dy = p.y - 0.3333, len = std::hypot(dx, dy);
    // The direction is taken from (1/3, 1/3), with y negated because screen y grows downward. The
    // text anchor follows its horizontal part, so labels on the left side end at the mark.
    const double ux = dx / len, uy = -dy / len;
    const double px = f.X(p.x), py = f.Y(p.y);
    c.Line({{px, py}, {px + 6 * ux, py + 6 * uy}}, ink, 1, "");
    c.Text(px + 18 * ux, py + 18 * uy + 4, std::to_string(nm), 11, ux < -0.3 ? Anchor::kEnd : ux > 0.3 ? Anchor::kStart : Anchor::kMiddle,
           ink, "wavelength");
  }
  c.End();

  c.Begin("planckian-locus", "locus");
  Points curve;
  for (const auto& p : planck) curve.emplace_back(f.X(p.x), f.Y(p.y));
  c.Line(curve, {60, 60, 60}, 1.5, "planckian-locus");
  for (double mark : {1500.0, 2000.0, 3000.0, 4000.0, 6500.0, 10000.0}) {
    // Picks the computed temperature nearest to the mark on a log scale, i.e. by ratio. An empty
    // locus gives end() and the mark is skipped.
    const auto it = std::min_element(planck.begin(), planck.end(), [&](const LocusPoint& a, const LocusPoint& b) {
      return std::fabs(std::log(a.at / mark)) < std::fabs(std::log(b.at / mark));
    });
    if (it == planck.end()) continue;
    const double px = f.X(it->x), py = f.Y(it->y);
    c.Line({{px, py - 4}, {px, py + 4}}, {60, 60, 60}, 1, "");
    char label[16];
    std::snprintf(label, sizeof label, "%g K", mark);
    c.Text(px, py + 16, label, 10, Anchor::kMiddle, {60, 60, 60}, "temperature");
  }
  c.End();

  c.Begin("measured", "measured");
  const double mx = f.X(r.x), my = f.Y(r.y);
  c.Circle(mx, my, 5, {0, 0, 0}, {255, 255, 255}, "point");
  char label[96];
  if (r.cct > 0)
    std::snprintf(label, sizeof label, "x %.4f, y %.4f, %.0f K", r.x, r.y, r.cct);
  else
    std::snprintf(label, sizeof label, "x %.4f, y %.4f", r.x, r.y);
  // Left of the point on the warm side, where the locus leaves room.
  const bool left = r.x > 0.35;
  c.Text(left ? mx - 10 : mx + 10, my - 10, label, 13, left ? Anchor::kEnd : Anchor::kStart, ink, "point-label", 0, true);
  c.End();

  if (!c.Save(path)) return Error(kFailed, "cannot write " + path);
  return kOk;
}

}  // namespace zyrak::cli
