// The colour of one spectrum: tristimulus values and everything derived from
// them, computed in one pass into the colour state.
#pragma once

#include <cstdint>
#include <string>

#include "color/ColorState.h"
#include "platform/Ui.h"

namespace zyrak::color {

inline constexpr int32_t kNoInstrument = -1;
inline constexpr int32_t kBlack = -2;    // X + Y + Z not above 1e-9
inline constexpr int32_t kNoWhite = -3;  // the white sums to (almost) nothing
inline constexpr const char* kXyzMessage = "Error in xyz";

struct ColorRequest {
  int32_t mode = 1;         // 1 emission; any other value reflectance or transmittance in %
  uint32_t illuminant = 3;  // 0..4: A, B, C, D65, E (A and B weight with the A table, C and D65 with D65)
  int32_t observer = 0;     // 0 = CIE 1931 2°, 1 = CIE 1964 10°
  int32_t start = 380;      // nm
  int32_t end = 780;        // nm
  int32_t step = 1;         // nm
};

// Computes the colour of `spectrum` (one value per grid point) into `state`,
// reading the tables from the colour table file at `tablePath`.
// `devicesPresent` is the library's "discovery assigned an instrument" flag:
// without one the calculation is refused with -1. Returns 1, -1, -2, -3, or
// -99 for a grid of fewer than 2 points (a zero step included). On failure the
// results are those of the steps already done.
int32_t ColorCalculation(ColorState& state, Ui& ui, const std::string& tablePath, bool devicesPresent,
                         const ColorRequest& request, const double* spectrum);

}  // namespace zyrak::color
