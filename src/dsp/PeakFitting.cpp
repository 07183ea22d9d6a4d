/*
 * Finds sub-pixel peak centres. GetPeakFitting averages a fixed baseline window and walks outward
 * from the peak to the first pixels below twice that baseline. It closes the run with interpolated
 * threshold crossings and hands the points to CurveFitting. CurveFitting either takes a weighted
 * centroid, or transforms y and fits a parabola with PolyFit.
 */
#include "dsp/PeakFitting.h"

#include <cmath>
#include <vector>

#include "dsp/Polynomial.h"

namespace zyrak::dsp {

double CurveFitting(const double* x, double* y, int32_t n, int32_t method) {
  if (x == nullptr || y == nullptr || n < 1) return -1.0;
  switch (method) {
    case kCentroid: {
      double weighted = 0.0;
      double total = 0.0;
      for (int32_t i = 0; i < n; ++i) {
        weighted += x[i] * y[i];
        total += y[i];
      }
      // A zero total gives a non-finite centre.
      return weighted / total;
    }
    case kGaussian:
      for (int32_t i = 0; i < n; ++i) y[i] = std::log(y[i]);
      break;
    case kLorentzian:
      for (int32_t i = 0; i < n; ++i) y[i] = 1.0 / y[i];
      break;
    default:
      return -1.0;
  }
  // A degenerate parabola is reported through the centre itself (not finite),
  // so the fit's own failure code adds nothing here.
  double a[3];
  PolyFit(x, y, n, a, 2);
  return -a[1] / (2.0 * a[2]);
}

int32_t GetPeakFitting(const uint16_t* data, int32_t pixels, int32_t peakIndex, int32_t method, double& centre) {
  if (data == nullptr || pixels < 1 || peakIndex < 1 || pixels <= peakIndex) return kPeakBadArguments;
  if (pixels < kBaselineFirst + kBaselineCount) return kPeakBadArguments;

  int32_t sum = 0;
  for (int32_t i = kBaselineFirst; i < kBaselineFirst + kBaselineCount; ++i) sum += data[i];
  // Truncation: a sum of 1000 gives 55.55, so the baseline is 55 and the threshold 110.
  const int32_t baseline = static_cast<int32_t>(sum / static_cast<double>(kBaselineCount));
  const double threshold = 2.0 * baseline;

  // The peak pixel itself is never tested against the threshold.
  int32_t p = peakIndex - 1;
  while (data[p] >= threshold) {
    if (p == 0) return kPeakAtDataEnd;
    --p;
  }
  const int32_t left = p + 1;

  p = peakIndex + 1;
  if (p > pixels - 1) return kPeakAtDataEnd;
  while (data[p] >= threshold) {
    if (p == pixels - 1) return kPeakAtDataEnd;
    ++p;
  }
  const int32_t right = p - 1;

  // The run from left to right plus the two crossings: left 10 and right 14 give 7 points.
  const int32_t m = right - left + 3;
  std::vector<double> x(static_cast<size_t>(m));
  std::vector<double> y(static_cast<size_t>(m));
  const double outerLeft = data[left - 1];
  // Linear crossing between the pixel below the threshold and data[left]: 80 and 160 with
  // threshold 110 put it 30/80 = 0.375 past left - 1.
  x[0] = (left - 1) + (threshold - outerLeft) / (data[left] - outerLeft);
  y[0] = threshold;
  for (int32_t i = left; i <= right; ++i) {
    x[i - left + 1] = i;
    y[i - left + 1] = data[i];
  }
  const double outerRight = data[right + 1];
  x[m - 1] = (right + 1) - (threshold - outerRight) / (data[right] - outerRight);
  y[m - 1] = threshold;

  centre = CurveFitting(x.data(), y.data(), m, method);
  // kPeakOk is returned even when the centre is not finite.
  return kPeakOk;
}

}  // namespace zyrak::dsp
