// Correlated colour temperature by Robertson's method, and the Planckian
// radiator used as the reference source of the colour rendering index.
#pragma once

#include <array>

#include "color/ColorState.h"

namespace zyrak::color {

// Correlated colour temperature (K) of tristimulus X, Y, Z, or 0 when there is
// none: all three below 1e-20, or a chromaticity beyond the ends of the
// isotemperature table.
double RobertsonCct(double X, double Y, double Z);

// Spectral radiant exitance of a black body at `kelvin`, 300..830 nm at 1 nm
// (W/m³, wavelength in metres).
void PlanckSpectrum(double kelvin, std::array<double, kIlluminantRows>& out);

}  // namespace zyrak::color
