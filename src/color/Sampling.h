// The sampling grid shared by the colour calculation and the power functions.
#pragma once

#include <cstdint>

#include "color/ColorState.h"

namespace zyrak::color {

inline constexpr int32_t kTooFewPoints = -99;

// Point count of start..end nm every step nm: (end - start) / step + 1 with
// the quotient truncated toward zero, or 0 when step is 0 or the count does
// not fit 32 bits (the difference is taken in 64 bits, so extreme arguments
// cannot overflow).
int32_t PointCount(int32_t start, int32_t end, int32_t step);

// Stores the grid and returns 1, or returns -99 with nothing changed when it
// has fewer than 2 points (a zero step included).
int32_t SetSampling(ColorState& state, int32_t start, int32_t end, int32_t step);

// Wavelength of point i, truncated toward zero to whole nm.
inline int64_t PointWavelength(const ColorState& state, int32_t i) {
  return static_cast<int64_t>(state.start + i * state.step);
}

}  // namespace zyrak::color
