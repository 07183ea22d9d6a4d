/*
 * Finds the first largest sample and extends it over any run of equal samples after it. A parabola
 * is fitted through the sample before it, the maximum, and the plateau's last sample (or the next
 * sample when there is no plateau). The vertex gives the peak, and half the vertex height is the
 * threshold. On each side, the first sample below it, interpolated linearly, gives the width.
 */
#include "color/PeakWidth.h"

#include <cmath>

namespace zyrak::color {

namespace {

constexpr double kEps = 1e-8;

}  // namespace

void ComputePeakAndWidth(ColorState& state, const double* s) {
  ColorResults& r = state.result;
  const int32_t n = state.pointCount;
  auto wavelength = [&](double index) { return index * state.step + state.start; };

  int32_t p = -1;
  double largest = -1e9;
  for (int32_t i = 0; i < n; ++i) {
    if (s[i] > largest) {
      largest = s[i];
      p = i;
    }
  }
  if (p < 0) return;  // nothing above -1e9 (or only NaN): nothing to report

  int32_t q = p + 1;
  while (q < n && s[q] == s[p]) ++q;
  int32_t right = p + 1;
  if (q - 1 > p) {
    // Integer midpoint: a plateau over samples 5..8 reports sample 6.
    r.peakWavelength = wavelength((q - 1 + p) / 2);
    right = q - 1;
  }
  if (p == 0 || right >= n) {
    if (q - 1 == p) r.peakWavelength = wavelength(p);
    r.fwhm = 0;
    return;
  }

  const double x0 = p - 1;
  const double xp = p;
  const double xr = right;
  const double s0 = s[p - 1], sp = s[p], sr = s[right];
  const double delta = (xp * xp - x0 * x0) * (xr - x0) - (xp - x0) * (xr * xr - x0 * x0);
  if (std::fabs(delta) < kEps) return;
  const double a = ((xr - x0) * (sp - s0) - (xp - x0) * (sr - s0)) / delta;
  const double b = ((xr * xr - x0 * x0) * (sp - s0) - (xp * xp - x0 * x0) * (sr - s0)) / -delta;
  if (std::fabs(8 * a) < kEps || std::fabs(2 * a) < kEps) return;

  const double half = (4 * a * (s0 - b * x0 - a * x0 * x0) - b * b) / (8 * a);
  r.peakWavelength = wavelength(-b / (2 * a));

  double left = 0;
  for (int32_t i = p - 1; i >= 0; --i) {
    if (s[i] < half) {
      const double rise = s[i + 1] - s[i];
      // With s[i] = 2, s[i+1] = 6 and half = 4, the edge lies at i + 0.5.
      left = std::fabs(rise) < kEps ? wavelength(i) : wavelength(i + (half - s[i]) / rise);
      break;
    }
  }
  double rightEdge = 0;
  for (int32_t j = p + 1; j < n; ++j) {
    if (s[j] < half) {
      const double fall = s[j - 1] - s[j];
      rightEdge = std::fabs(fall) < kEps ? wavelength(j) : wavelength(j - (half - s[j]) / fall);
      break;
    }
  }
  // A side that never drops below half leaves its edge at 0, and the width is then 0.
  r.fwhm = left > 0 && rightEdge > 0 ? rightEdge - left : 0;
}

}  // namespace zyrak::color
