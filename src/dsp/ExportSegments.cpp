#include "dsp/ExportSegments.h"

#include <cmath>

#include "dsp/Polynomial.h"

namespace zyrak::dsp {

int32_t SegmentOf(double position) {
  if (!(position > 0.0)) return 0;
  if (position >= kExportSegments - 1) return kExportSegments - 1;
  return static_cast<int32_t>(position);
}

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
  SolveNormalEquations(powerSums.data(), moments.data(), 3, s.c.data());
  return s;
}

SegmentFinder::SegmentFinder(const double* b, int32_t width) : b_(b), width_(width), invWidth_(1.0 / width) {
  for (int i = 0; i < 4; ++i) absB_[i] = std::fabs(b[i]);
}

int32_t SegmentFinder::Find(double v) const {
  const double a = std::fabs(v);
  // Where a power of v could overflow (PolyCalc's inf * 0 is NaN, Horner's
  // need not be), and for NaN, only PolyCalc says what PolyCalc gives.
  if (!(a < 1e100)) return SegmentOf(PolyCalc(b_, 3, v) / width_);
  const double h = ((b_[3] * v + b_[2]) * v + b_[1]) * v + b_[0];
  const double slack = kSlack * (((absB_[3] * a + absB_[2]) * a + absB_[1]) * a + absB_[0]);
  const int32_t k = SegmentOf(h * invWidth_);
  // The boundaries are whole multiples of the width, exact as doubles; a
  // value at least the slack inside them divides by the width to a position
  // inside too. NaN compares false and takes the exact route.
  const bool aboveLower = k == 0 || h - slack >= static_cast<double>(k) * width_;
  const bool belowUpper = k == kExportSegments - 1 || h + slack < static_cast<double>(k + 1) * width_;
  if (aboveLower && belowUpper) return k;
  return SegmentOf(PolyCalc(b_, 3, v) / width_);
}

}  // namespace zyrak::dsp
