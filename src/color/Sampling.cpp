/*
 * Turns a start, end and step in nm into the point grid the colour functions share.
 */
#include "color/Sampling.h"

#include <limits>

namespace zyrak::color {

int32_t PointCount(int32_t start, int32_t end, int32_t step) {
  if (step == 0) return 0;
  // 380..782 every 5 nm: 402 / 5 truncates to 80, giving 81 points.
  const int64_t n = (static_cast<int64_t>(end) - start) / step + 1;
  if (n > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(n);
}

int32_t SetSampling(ColorState& state, int32_t start, int32_t end, int32_t step) {
  const int32_t n = PointCount(start, end, step);
  if (n < 2) return kTooFewPoints;
  state.pointCount = n;
  state.start = start;
  state.step = step;
  return 1;
}

}  // namespace zyrak::color
