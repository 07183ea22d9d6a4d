#include "PeakFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

// The library's fitting takes raw counts: its baseline is the mean of points
// 12..29 and it fits the points above twice that. The neighbourhood of the
// peak is laid into such an array so that twice the baseline falls at half the
// peak's height above its valley: the fit then uses the points above half
// maximum, whatever the spectrum's own offset.
double Refine(const std::vector<double>& y, size_t i, size_t reach, double valley) {
  constexpr int32_t kPad = 30;
  constexpr double kBase = 10000.0;
  const double height = y[i] - valley;
  if (!(height > 0)) return static_cast<double>(i);
  const size_t lo = i > reach ? i - reach : 0;
  const size_t hi = std::min(y.size() - 1, i + reach);
  std::vector<uint16_t> data(kPad, static_cast<uint16_t>(kBase));
  for (size_t k = lo; k <= hi; ++k) {
    const double v = std::isnan(y[k]) ? kBase : kBase + (y[k] - valley) * (2 * kBase / height);
    data.push_back(static_cast<uint16_t>(std::clamp(v, 0.0, 65535.0)));
  }
  data.insert(data.end(), kPad, static_cast<uint16_t>(kBase));
  double centre = 0;
  const int32_t peakAt = kPad + static_cast<int32_t>(i - lo);
  if (zyrakGetPeakFitting(data.data(), static_cast<int32_t>(data.size()), peakAt, 1, &centre) != 1 ||
      !std::isfinite(centre) || std::fabs(centre - peakAt) > 3.0 * static_cast<double>(reach))
    return static_cast<double>(i);
  const double at = centre - kPad + static_cast<double>(lo);
  return std::fabs(at - static_cast<double>(i)) <= 2.0 ? at : static_cast<double>(i);
}

double XAt(const std::vector<double>& x, double index) {
  if (x.empty()) return index;
  const double clamped = std::clamp(index, 0.0, static_cast<double>(x.size() - 1));
  const auto k = static_cast<size_t>(std::floor(clamped));
  if (k + 1 >= x.size()) return x.back();
  return x[k] + (x[k + 1] - x[k]) * (clamped - static_cast<double>(k));
}

}  // namespace

std::vector<Peak> FindPeaks(const std::vector<double>& x, const std::vector<double>& y, size_t most,
                            double minProminence) {
  std::vector<Peak> out;
  const size_t n = y.size();
  if (n < 5 || most == 0) return out;
  double ymin = INFINITY, ymax = -INFINITY;
  for (double v : y)
    if (std::isfinite(v)) ymin = std::min(ymin, v), ymax = std::max(ymax, v);
  if (!(ymax > ymin)) return out;
  const size_t w = std::max<size_t>(2, n / 256);     // a maximum rules this far
  const size_t reach = std::max<size_t>(10, n / 40); // valleys are looked for this far
  struct Candidate {
    size_t i;
    double prominence, valley;
  };
  std::vector<Candidate> candidates;
  for (size_t i = 1; i + 1 < n; ++i) {
    if (!std::isfinite(y[i])) continue;
    bool top = true;
    for (size_t k = i > w ? i - w : 0; k <= std::min(n - 1, i + w) && top; ++k)
      if (k != i && std::isfinite(y[k]) && (y[k] > y[i] || (y[k] == y[i] && k < i))) top = false;
    if (!top) continue;
    double left = y[i], right = y[i];
    for (size_t k = i > reach ? i - reach : 0; k < i; ++k)
      if (std::isfinite(y[k])) left = std::min(left, y[k]);
    for (size_t k = i + 1; k <= std::min(n - 1, i + reach); ++k)
      if (std::isfinite(y[k])) right = std::min(right, y[k]);
    const double valley = std::max(left, right);
    const double prominence = y[i] - valley;
    if (prominence >= minProminence * (ymax - ymin)) candidates.push_back({i, prominence, std::min(left, right)});
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.prominence > b.prominence; });
  for (const auto& c : candidates) {
    if (out.size() >= most) break;
    const double at = Refine(y, c.i, reach, c.valley);
    out.push_back({at, XAt(x, at), y[c.i]});
  }
  return out;
}

}  // namespace zyrak::cli
