// Preprocessing of a spectrum before peak finding, shared by calibration
// building and classification.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zyrak::ident {

enum class PeakMethod : int32_t { SecondDerivative = 0, Smoothed = 1 };

// The edge margin a method works inside: 5 for the second derivative (the
// filter's half-width), 2 for the smoothing; -1 for an unknown method.
int32_t EdgeMargin(int32_t method);

// Method 0: negated second derivative scaled into 0 .. 1 around 0.5;
// method 1: five-point smoothing divided by its largest value. `out` gets
// in.size() values; only margin <= i < n - margin are processed values (the
// two smoothing ends keep the input, the derivative ends are 0). A flat
// spectrum (largest value 0) is left unscaled instead of becoming NaN.
// False for an unknown method.
bool PreprocessForPeaks(int32_t method, std::span<const double> in, std::vector<double>& out);

}  // namespace zyrak::ident
