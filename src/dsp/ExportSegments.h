// The pieces of the resampled export's mapping from axis value back to
// pixel: ten segments, each a least-squares cubic, and the choice of segment
// by the inverse calibration polynomial.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zyrak::dsp {

inline constexpr int32_t kExportSegments = 10;

// The segment a fractional segment position falls in: truncated toward zero
// and limited to the ten segments (NaN goes to the first).
inline int32_t SegmentOf(double position) {
  if (!(position > 0.0)) return 0;
  if (position >= kExportSegments - 1) return kExportSegments - 1;
  return static_cast<int32_t>(position);
}

// One segment's cubic from axis value back to pixel, fitted and evaluated in
// a centred and scaled variable t = (v - centre) * invScale, |t| <= 1 over the
// segment's samples, and relative to the segment's first pixel. In raw axis
// units the normal equations hold sums of v^6 (1e36 at a million pixels) and
// lose up to a tenth of a pixel; in t they are well conditioned.
struct SegmentCubic {
  double centre = 0.0;
  double invScale = 1.0;  // 1 / the power of two just above half the span: exact scaling
  double base = 0.0;
  std::array<double, 4> c{};

  // base + c0 + c1 t + c2 t^2 + c3 t^3, in pairs (Estrin) so that the
  // multiplications do not wait on each other.
  double PixelAt(double v) const {
    const double t = (v - centre) * invScale;
    return base + ((c[0] + c[1] * t) + (t * t) * (c[2] + c[3] * t));
  }
};

// Least-squares cubic through the samples (axis[j], pixel[j]), equal
// lengths of at least one. A constant or non-finite axis leaves the system
// singular: the coefficients are then not finite, so no point maps into the
// spectrum, as with any unusable calibration.
SegmentCubic FitSegment(const std::vector<double>& axis, const std::vector<double>& pixel);

// The segment of PolyCalc(b, 3, v) / width, found without calling pow for
// every point. A value h of the same cubic evaluated in pairs differs from
// PolyCalc's by a few units in the last place of S = sum |b_i v^i| (both
// round each of a handful of operations once; pow is within one unit). When h is farther
// than a thousand times that from every segment boundary, PolyCalc's value
// lies in the same segment; a point that close to a boundary, a non-finite
// one and one beyond 1e100 (whose powers could overflow) are evaluated with
// PolyCalc as before, so the segment is always the one PolyCalc gives.
class SegmentFinder {
 public:
  // b: the four coefficients of the inverse polynomial; width > 0.
  SegmentFinder(const double* b, int32_t width);

  int32_t Find(double v) const {
    const double a = v < 0 ? -v : v;
    // Where a power of v could overflow (PolyCalc's inf * 0 is NaN, this
    // estimate's need not be), and for NaN, only PolyCalc says what
    // PolyCalc gives.
    if (!(a < 1e100)) return Exact(v);
    const double h = (b_[0] + b_[1] * v) + (v * v) * (b_[2] + b_[3] * v);
    const double slack = kSlack * ((absB_[0] + absB_[1] * a) + (a * a) * (absB_[2] + absB_[3] * a));
    const int32_t k = SegmentOf(h * invWidth_);
    // The boundaries are whole multiples of the width, exact as doubles; a
    // value at least the slack inside them divides by the width to a
    // position inside too. NaN compares false and takes the exact route.
    const bool aboveLower = k == 0 || h - slack >= bounds_[k];
    const bool belowUpper = k == kExportSegments - 1 || h + slack < bounds_[k + 1];
    if (aboveLower && belowUpper) return k;
    return Exact(v);
  }

 private:
  int32_t Exact(double v) const;

  static constexpr double kSlack = 1e-12;
  const double* b_;
  std::array<double, 4> absB_{};
  std::array<double, kExportSegments + 1> bounds_{};  // k * width
  int32_t width_;
  double invWidth_;
};

}  // namespace zyrak::dsp
