// What the simulated detector looks at: relative spectral radiance of each
// bench light source, 1.0 at its strongest point between 300 and 1100 nm.
#pragma once

#include <array>

#include "sim/BenchConfig.h"

namespace zyrak::sim {

inline constexpr double kTungstenKelvin = 2856.0;  // the filament of CIE illuminant A
inline constexpr double kRamanLaserNm = 785.0;

// Relative radiance of `light` at `nm`.
double Radiance(Light light, double nm);

// Planck's law, relative: 1.0 at the peak wavelength.
double PlanckRelative(double kelvin, double nm);

// Wavelength (nm) of pixel p: c0 + c1 p + c2 p^2 + c3 p^3.
double PixelWavelength(const std::array<double, 4>& c, double p);

}  // namespace zyrak::sim
