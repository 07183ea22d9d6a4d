/*
 * Pads the n tabulated values with two extrapolated points at each end, using the kEnds weights on
 * the first and last six values. It then builds a quintic for each interval from six neighbouring
 * padded points and samples it `factor` times per interval. The last tabulated value is appended
 * at the end.
 */
#include "Sprague.h"

#include <array>

namespace zyrak::colortable {

namespace {

// Boundary coefficients (÷209) for the two points before the first and after
// the last tabulated value.
constexpr std::array<std::array<double, 6>, 4> kEnds{{
    {884, -1960, 3033, -2648, 1080, -180},
    {508, -540, 488, -367, 144, -24},
    {-24, 144, -367, 488, -540, 508},
    {-180, 1080, -2648, 3033, -1960, 884},
}};

// Weighted sum of six consecutive values, scaled by 1/209. `y` must have at least six readable
// values from the pointer on.
double Dot(const std::array<double, 6>& c, const double* y) {
  double s = 0;
  for (int i = 0; i < 6; ++i) s += c[i] * y[i];
  return s / 209;
}

}  // namespace

std::vector<double> SpragueInterpolate(std::span<const double> y, int factor) {
  const size_t n = y.size();
  if (n < 6 || factor < 1) return {};
  std::vector<double> r;
  r.reserve(n + 4);
  r.push_back(Dot(kEnds[0], y.data()));
  r.push_back(Dot(kEnds[1], y.data()));
  r.insert(r.end(), y.begin(), y.end());
  // The end points are extrapolated from the last six values, y[n-6]..y[n-1], which is why n >= 6
  // is required above.
  r.push_back(Dot(kEnds[2], y.data() + n - 6));
  r.push_back(Dot(kEnds[3], y.data() + n - 6));

  std::vector<double> out;
  out.reserve((n - 1) * factor + 1);
  for (size_t interval = 0; interval + 1 < n; ++interval) {
    // The padding shifts indices by two. Each interval reads r[i-2]..r[i+3]; the last interval has
    // i = n and reads r[n+3], the last slot of the n + 4 padded values.
    const size_t i = interval + 2;  // index of the interval's left point in r
    const double a0 = r[i];
    const double a1 = (2 * r[i - 2] - 16 * r[i - 1] + 16 * r[i + 1] - 2 * r[i + 2]) / 24;
    const double a2 = (-r[i - 2] + 16 * r[i - 1] - 30 * r[i] + 16 * r[i + 1] - r[i + 2]) / 24;
    const double a3 =
        (-9 * r[i - 2] + 39 * r[i - 1] - 70 * r[i] + 66 * r[i + 1] - 33 * r[i + 2] + 7 * r[i + 3]) / 24;
    const double a4 =
        (13 * r[i - 2] - 64 * r[i - 1] + 126 * r[i] - 124 * r[i + 1] + 61 * r[i + 2] - 12 * r[i + 3]) / 24;
    const double a5 = (-5 * r[i - 2] + 25 * r[i - 1] - 50 * r[i] + 50 * r[i + 1] - 25 * r[i + 2] + 5 * r[i + 3]) / 24;
    for (int step = 0; step < factor; ++step) {
      // x runs 0, 1/factor, ..., (factor-1)/factor. At x = 0 the polynomial gives a0, the
      // tabulated value, so every original point is reproduced exactly. Example: n = 6 and factor
      // 5 give 5 intervals × 5 samples + the final value = 26 values.
      const double x = static_cast<double>(step) / factor;
      out.push_back(a0 + x * (a1 + x * (a2 + x * (a3 + x * (a4 + x * a5)))));
    }
  }
  out.push_back(y[n - 1]);
  return out;
}

}  // namespace zyrak::colortable
