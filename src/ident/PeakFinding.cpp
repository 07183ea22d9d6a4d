#include "ident/PeakFinding.h"

namespace zyrak::ident {

void FindPeaks(std::span<const double> x, int32_t margin, double threshold, PeakTable& table) {
  const auto n = static_cast<int64_t>(x.size());
  const int64_t m = margin < 2 ? 2 : margin;
  table.nPeaks = 0;
  int64_t i = m;
  while (i < n - m - 1) {
    if (x[i + 1] - x[i] <= 0) {
      ++i;
      continue;
    }
    int64_t top = -1;
    if (x[i + 2] - x[i + 1] < 0) {
      top = i + 1;
    } else {
      int64_t j = i + 1;
      while (j <= n - m - 1 && table.nPeaks < kMaxPeaks) {
        if (x[j + 2] - x[j + 1] < 0) {
          top = j + 1;
          break;
        }
        ++j;
      }
      if (top < 0) {
        i = j + 1;
        continue;
      }
    }
    const double rise = x[top] - x[i];
    if (rise <= threshold) {
      i = top;
      continue;
    }
    // The bound is tested before the slope: a top found at n - m would
    // otherwise have the valley walk read one point past the spectrum.
    int64_t v = top + 1;
    while (v < n - m && x[v + 1] - x[v] < 0) ++v;
    const double fall = x[top] - x[v];
    if (fall > threshold && table.nPeaks < kMaxPeaks) {
      const int32_t k = table.nPeaks++;
      table.nPos[k] = static_cast<int32_t>(top);
      table.dHeight[k] = x[top];
      table.dProminence[k] = rise <= fall ? rise : fall;
    }
    i = top;
  }
}

}  // namespace zyrak::ident
