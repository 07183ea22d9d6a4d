// Peak finding shared by calibration and classification: a peak is a rise
// above the noise threshold to a top followed by a fall above it.
#pragma once

#include <cstdint>
#include <span>

#include "ident/PeakTable.h"

namespace zyrak::ident {

// Fills table.nPeaks / nPos / dHeight / dProminence from x, looking only at
// margin <= i < n - margin (plus the two points after it that the slope tests
// need); at most 300 peaks. margin must be at least 2.
void FindPeaks(std::span<const double> x, int32_t margin, double threshold, PeakTable& table);

}  // namespace zyrak::ident
