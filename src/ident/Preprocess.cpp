/*
 * The method picks the filter, and EdgeMargin's value bounds both the border left unprocessed and
 * the range that is rescaled.
 */
#include "ident/Preprocess.h"

#include <cmath>

#include "ident/Filters.h"

namespace zyrak::ident {

int32_t EdgeMargin(int32_t method) {
  if (method == static_cast<int32_t>(PeakMethod::SecondDerivative)) return 5;
  if (method == static_cast<int32_t>(PeakMethod::Smoothed)) return 2;
  return -1;
}

bool PreprocessForPeaks(int32_t method, std::span<const double> in, std::vector<double>& out) {
  const int32_t m = EdgeMargin(method);
  if (m < 0) return false;
  const auto n = static_cast<int64_t>(in.size());
  if (method == static_cast<int32_t>(PeakMethod::SecondDerivative)) {
    out.assign(in.size(), 0.0);
    SavGol11(in, out, 2);
    double largest = 0.0;
    for (int64_t i = m; i < n - m; ++i) {
      // Negating turns the input's peaks, where the second derivative is negative, into maxima for
      // FindPeaks.
      out[i] = -out[i];
      if (std::fabs(out[i]) > largest) largest = std::fabs(out[i]);
    }
    // Example: largest 4 and out[i] -2 give (-0.5 + 1) * 0.5 = 0.25.
    for (int64_t i = m; i < n - m; ++i) out[i] = ((largest != 0.0 ? out[i] / largest : 0.0) + 1.0) * 0.5;
    return true;
  }
  out.assign(in.begin(), in.end());
  Smooth5(out);
  // With n <= 2m there is no inner point, and out[m] below could lie past the end.
  if (n - m <= m) return true;
  double largest = out[m];
  for (int64_t i = m + 1; i < n - m; ++i)
    if (out[i] > largest) largest = out[i];
  if (largest != 0.0)
    for (int64_t i = m; i < n - m; ++i) out[i] /= largest;
  return true;
}

}  // namespace zyrak::ident
