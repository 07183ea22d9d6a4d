// Peaks of a spectrum for the labels of a plot or the live view: local maxima
// that stand out from their surroundings, their centres refined by the
// library's own peak fitting (zyrakGetPeakFitting, Gaussian).
#pragma once

#include <cstddef>
#include <vector>

namespace zyrak::cli {

struct Peak {
  double index;   // fractional position in the array
  double x;       // on the x axis (interpolated)
  double height;  // the value at the nearest point
};

// At most `most` peaks, the most prominent first; a peak must rise above the
// lower of its two neighbouring valleys by `minProminence` of the whole range.
// NaN values are passed over.
std::vector<Peak> FindPeaks(const std::vector<double>& x, const std::vector<double>& y, std::size_t most,
                            double minProminence = 0.05);

}  // namespace zyrak::cli
