/*
 * Fits one export segment's cubic from axis value back to pixel and prepares the segment finder's
 * cached values. FitSegment centres and scales the axis, builds the power sums t^0..t^6 and the
 * moments of the pixel offsets, and passes them to SolveNormalEquations at order 3. Exact gives
 * the finder's fallback through PolyCalc.
 */
#include "dsp/ExportSegments.h"

#include <cmath>

#include "dsp/Polynomial.h"

namespace zyrak::dsp {

SegmentCubic FitSegment(const std::vector<double>& axis, const std::vector<double>& pixel) {
  SegmentCubic s;
  double lo = axis[0], hi = axis[0];
  for (double v : axis) {
    lo = std::fmin(lo, v);
    hi = std::fmax(hi, v);
  }
  const double half = (hi - lo) / 2;
  s.centre = lo + half;
  if (half > 0.0 && std::isfinite(half)) {
    int exponent = 0;
    // The scale is an exact power of two above half the span: half = 5 gives exponent 3 and
    // invScale 1/8, so |t| stays at most 0.625. A zero or non-finite span keeps invScale at 1.
    std::frexp(half, &exponent);  // 2^(exponent - 1) <= half < 2^exponent
    s.invScale = std::ldexp(1.0, -exponent);
  }
  s.base = pixel[0];
  std::array<double, 7> powerSums{};
  std::array<double, 4> moments{};
  for (size_t j = 0; j < axis.size(); ++j) {
    const double t = (axis[j] - s.centre) * s.invScale;
    const double y = pixel[j] - s.base;
    double p = 1.0;
    for (size_t e = 0; e < powerSums.size(); ++e) {
      powerSums[e] += p;
      if (e < moments.size()) moments[e] += p * y;
      p *= t;
    }
  }
  // The return code is not read, because a singular system already shows as non-finite
  // coefficients.
  SolveNormalEquations(powerSums.data(), moments.data(), 3, s.c.data());
  return s;
}

SegmentFinder::SegmentFinder(const double* b, int32_t width) : b_(b), width_(width), invWidth_(1.0 / width) {
  for (int i = 0; i < 4; ++i) absB_[i] = std::fabs(b[i]);
  for (int32_t k = 0; k <= kExportSegments; ++k) bounds_[k] = static_cast<double>(k) * width;
}

int32_t SegmentFinder::Exact(double v) const { return SegmentOf(PolyCalc(b_, 3, v) / width_); }

}  // namespace zyrak::dsp
