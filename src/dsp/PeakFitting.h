// Sub-pixel peak centres: centroid, Gaussian (parabola through ln y) and
// Lorentzian (parabola through 1/y), and the cut-out of a peak region from a
// raw 16-bit spectrum around a given pixel.
#pragma once

#include <cstdint>

namespace zyrak::dsp {

enum PeakMethod : int32_t {
  kCentroid = 0,
  kGaussian = 1,
  kLorentzian = 2,
};

// Centre of the peak given by the n points (x[i], y[i]) in x units. Methods 1
// and 2 overwrite y with ln y or 1/y and fit a0 + a1 x + a2 x^2, returning
// -a1 / (2 a2). Returns -1.0, touching nothing, for another method, null
// arrays or n < 1. Zero or negative y (method 1), zero y (method 2) or a
// degenerate parabola give a non-finite centre.
double CurveFitting(const double* x, double* y, int32_t n, int32_t method);

// Result codes of GetPeakFitting.
inline constexpr int32_t kPeakOk = 1;
inline constexpr int32_t kPeakBadArguments = -1;
inline constexpr int32_t kPeakAtDataEnd = -4;

// Pixels whose mean is the dark baseline: data[12] .. data[29].
inline constexpr int32_t kBaselineFirst = 12;
inline constexpr int32_t kBaselineCount = 18;

// Centre (pixel units) of the peak around `peakIndex` in `pixels` raw values.
// The threshold is twice the truncated mean of data[12..29]; the run of
// pixels at or above it either side of the peak, closed by the interpolated
// threshold crossings, goes to CurveFitting. kPeakBadArguments for null
// pointers, fewer than 30 pixels (no baseline window) or a peak index
// outside 1..pixels-1; kPeakAtDataEnd when the run reaches the first or last
// pixel (a peak on the last pixel has no right flank and counts as such).
int32_t GetPeakFitting(const uint16_t* data, int32_t pixels, int32_t peakIndex, int32_t method, double& centre);

}  // namespace zyrak::dsp
