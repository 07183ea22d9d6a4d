#include "sim/LightSources.h"

#include <cmath>

namespace zyrak::sim {

namespace {

constexpr double kC2 = 1.4387769e7;  // second radiation constant, nm K

double Gauss(double nm, double centre, double fwhm) {
  const double sigma = fwhm / 2.354820045;
  const double d = (nm - centre) / sigma;
  return std::exp(-0.5 * d * d);
}

struct Line {
  double nm;
  double strength;
};

// Mercury and argon lines of a pen-ray calibration lamp (air wavelengths).
constexpr Line kLampLines[] = {
    {253.652, 0.30}, {296.728, 0.10}, {365.015, 0.35}, {404.656, 0.45}, {435.833, 0.90},
    {546.074, 1.00}, {576.960, 0.25}, {579.066, 0.25}, {696.543, 0.20}, {706.722, 0.15},
    {738.398, 0.15}, {750.387, 0.35}, {763.511, 0.60}, {772.376, 0.20}, {794.818, 0.15},
    {800.616, 0.20}, {811.531, 0.55}, {826.452, 0.25}, {842.465, 0.30}, {912.297, 0.35},
};

// Polystyrene bands (Raman shift, cm^-1) seen with a 785 nm laser.
constexpr Line kRamanBands[] = {
    {620.9, 0.15}, {1001.4, 0.60}, {1031.8, 0.20}, {1155.3, 0.10}, {1450.5, 0.12},
    {1583.1, 0.08}, {1602.3, 0.25}, {2852.4, 0.10}, {2904.5, 0.15}, {3054.3, 0.30},
};

}  // namespace

double PlanckRelative(double kelvin, double nm) {
  if (nm <= 0 || kelvin <= 0) return 0.0;
  // Wien: the peak lies at 2.897771955e6 / T nm.
  const double peak = 2.897771955e6 / kelvin;
  auto b = [&](double l) { return std::pow(l, -5.0) / std::expm1(kC2 / (l * kelvin)); };
  return b(nm) / b(peak);
}

double Radiance(Light light, double nm) {
  switch (light) {
    case Light::None:
      return 0.0;
    case Light::Tungsten: {
      // Relative to the strongest point in the range the detectors cover.
      const double peak = 2.897771955e6 / kTungstenKelvin;
      const double ref = peak > 1100.0 ? PlanckRelative(kTungstenKelvin, 1100.0) : 1.0;
      return PlanckRelative(kTungstenKelvin, nm) / ref;
    }
    case Light::Lamp: {
      double s = 0.0;
      for (const Line& l : kLampLines) s += l.strength * Gauss(nm, l.nm, 0.8);
      return s;
    }
    case Light::Led:
      // Blue die plus the broad yellow phosphor.
      return Gauss(nm, 450.0, 20.0) + 0.55 * Gauss(nm, 560.0, 110.0);
    case Light::Raman: {
      double s = Gauss(nm, kRamanLaserNm, 0.5);
      const double laserWavenumber = 1e7 / kRamanLaserNm;
      for (const Line& b : kRamanBands) s += b.strength * Gauss(nm, 1e7 / (laserWavenumber - b.nm), 1.2);
      return s;
    }
  }
  return 0.0;
}

double PixelWavelength(const std::array<double, 4>& c, double p) { return c[0] + p * (c[1] + p * (c[2] + p * c[3])); }

}  // namespace zyrak::sim
