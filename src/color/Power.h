// Radiometric, photometric and scotopic sums of a spectrum, against the V(λ)
// and V′(λ) tables of the colour state as the last colour calculation loaded
// them.
#pragma once

#include <cstdint>
#include <string>

#include "color/ColorState.h"
#include "platform/Ui.h"

namespace zyrak::color {

inline constexpr double kPhotopicEfficacy = 683;   // lm/W
inline constexpr double kScotopicEfficacy = 1700;  // lm/W

// Each sets the state's sampling as the colour calculation does and returns 1,
// or -99 with nothing changed for fewer than 2 points. `radiometric` is the
// plain sum of all points; the luminous value is efficacy × step × Σ V·s over
// the points whose wavelength lies inside the curve's table.
// Before any colour calculation the state holds no curve, and every luminous
// value would silently come out 0: the curve is then read from the colour
// table at `tablePath` (an unreadable file is reported through `ui` with
// "Can not open ColorVal.zrk file!", and the value stays 0).
int32_t PhotopicPower(ColorState& state, Ui& ui, const std::string& tablePath, int32_t start, int32_t end,
                      int32_t step, const double* spectrum, double& radiometric, double& photometric);
int32_t ScotopicPower(ColorState& state, Ui& ui, const std::string& tablePath, int32_t start, int32_t end,
                      int32_t step, const double* spectrum, double& radiometric, double& scotopic);

}  // namespace zyrak::color
