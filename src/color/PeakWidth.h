// Peak wavelength and full width at half maximum of a sampled spectrum, from a
// parabola through the largest sample and its neighbours.
#pragma once

#include "color/ColorState.h"

namespace zyrak::color {

// Writes state.result.peakWavelength and .fwhm from `spectrum`
// (state.pointCount values on the state's grid). A flat-topped maximum reports
// the middle of the plateau. A maximum on the first or the last sample has no
// neighbour on one side, so no parabola: the peak is that sample's wavelength
// (the plateau's middle for a plateau) and the FWHM is 0. A parabola too flat
// to have a vertex leaves the peak at the plateau middle or its previous value
// and the FWHM at its previous value.
void ComputePeakAndWidth(ColorState& state, const double* spectrum);

}  // namespace zyrak::color
