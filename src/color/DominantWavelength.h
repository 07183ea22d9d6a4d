// Dominant (or complementary) wavelength and purity of the last colour, found
// by intersecting the line from the white point through the colour with the
// spectral locus, or with the purple line.
#pragma once

#include "color/ColorState.h"

namespace zyrak::color {

// Uses the white point (xw, yw), the colour's (x, y) and the locus table.
// Returns the dominant wavelength in nm; for a purple colour the complementary
// wavelength, as a positive number; 0 when the line meets neither (a colour on
// the white point's vertical included). Writes state.result.purity when a
// crossing is found and stores the purple-line point when that line is met.
double DominantWavelength(ColorState& state);

}  // namespace zyrak::color
