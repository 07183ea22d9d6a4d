// Sprague interpolation of an evenly spaced table to a finer step, the method
// the CIE recommends for bringing 5 nm colorimetric tables to 1 nm (CIE
// 167:2005). The quintic runs through every tabulated point; two points are
// extrapolated at each end so that the first and last intervals get the same
// treatment as the rest.
#pragma once

#include <span>
#include <vector>

namespace zyrak::colortable {

// Values at every 1/`factor` of the original spacing: (n - 1) * factor + 1 of
// them for n >= 6 tabulated values (fewer cannot carry the six-point formula;
// an empty result is returned then).
std::vector<double> SpragueInterpolate(std::span<const double> values, int factor);

}  // namespace zyrak::colortable
