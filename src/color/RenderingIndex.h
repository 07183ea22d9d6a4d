// Colour rendering index by the CIE 13.3 test-colour method: R1..R14 and Ra,
// with the Planckian radiator in state.reference as the reference source.
#pragma once

#include "color/ColorState.h"

namespace zyrak::color {

// Uses the sampling, the plain observer table, the test-colour samples, the
// reference spectrum and the test source's CIE 1960 u, v (state.result.u, v);
// `spectrum` holds state.pointCount values. Writes R1..R14 one by one and then
// Ra. A degenerate quantity (a zero normalisation or chromaticity denominator)
// stops the calculation with Ra = 0; the indices computed before it stay.
void ComputeRenderingIndex(ColorState& state, const double* spectrum);

}  // namespace zyrak::color
