#include "acquire/BadPixels.h"

#include <algorithm>
#include <cstdlib>

namespace zyrak::acquire {

namespace {

bool Adjacent(uint32_t a, uint32_t b) { return (a > b ? a - b : b - a) == 1; }

// Replaces values[lo..hi] by the line from values[lo-1] to values[hi+1].
void RepairRun(std::span<uint16_t> values, uint64_t lo, uint64_t hi) {
  const uint64_t n = values.size();
  if (lo >= n) return;
  hi = std::min<uint64_t>(hi, n - 1);
  const bool hasLeft = lo > 0, hasRight = hi + 1 < n;
  if (!hasLeft && !hasRight) return;
  const int32_t left = hasLeft ? values[lo - 1] : values[hi + 1];
  const int32_t right = hasRight ? values[hi + 1] : values[lo - 1];
  const int32_t k = static_cast<int32_t>(hi - lo);
  for (int32_t j = 1; j <= k + 1; ++j)
    values[lo + static_cast<uint64_t>(j) - 1] = static_cast<uint16_t>(left + ((right - left) * j) / (k + 2));
}

}  // namespace

void FixBadPixels(const std::array<uint32_t, 64>& list, std::span<uint16_t> values) {
  const uint32_t c = list[0];
  if (c == 0 || c >= 64) return;
  uint32_t i = 1;
  while (i <= c) {
    uint32_t k = 0;
    while (i + k + 1 <= c && Adjacent(list[i + k], list[i + k + 1])) ++k;
    // A run listed downwards (x axis stored reversed) starts at its lowest
    // index; the line is drawn between the pixels outside the run either way.
    uint32_t lo = list[i], hi = list[i];
    for (uint32_t j = i; j <= i + k; ++j) {
      lo = std::min(lo, list[j]);
      hi = std::max(hi, list[j]);
    }
    RepairRun(values, lo, hi);
    i += k + 1;
  }
}

}  // namespace zyrak::acquire
