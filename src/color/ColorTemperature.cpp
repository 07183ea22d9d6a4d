#include "color/ColorTemperature.h"

#include <cmath>

namespace zyrak::color {

namespace {

struct IsotemperatureLine {
  double reciprocal;  // 1/K
  double u, v;        // CIE 1960 UCS point on the Planckian locus
  double slope;       // t = dv/du of the isotemperature line
};

// Robertson, A. R., "Computation of correlated color temperature and
// distribution temperature", J. Opt. Soc. Am. 58, 1528-1535 (1968); the 31
// lines as tabulated in Wyszecki & Stiles, Color Science, 2nd ed. (1982),
// Table 1(3.11). At 325 mireds u is 0.24792: the 0.24702 printed there is a
// misprint, as recomputing that line from the CIE 1931 functions shows.
constexpr IsotemperatureLine kLines[31] = {
    {1e-6, 0.18006, 0.26352, -0.24341},   {10e-6, 0.18066, 0.26589, -0.25479},
    {20e-6, 0.18133, 0.26846, -0.26876},  {30e-6, 0.18208, 0.27119, -0.28539},
    {40e-6, 0.18293, 0.27407, -0.30470},  {50e-6, 0.18388, 0.27709, -0.32675},
    {60e-6, 0.18494, 0.28021, -0.35156},  {70e-6, 0.18611, 0.28342, -0.37915},
    {80e-6, 0.18740, 0.28668, -0.40955},  {90e-6, 0.18880, 0.28997, -0.44278},
    {100e-6, 0.19032, 0.29326, -0.47888}, {125e-6, 0.19462, 0.30141, -0.58204},
    {150e-6, 0.19962, 0.30921, -0.70471}, {175e-6, 0.20525, 0.31647, -0.84901},
    {200e-6, 0.21142, 0.32312, -1.0182},  {225e-6, 0.21807, 0.32909, -1.2168},
    {250e-6, 0.22511, 0.33439, -1.4512},  {275e-6, 0.23247, 0.33904, -1.7298},
    {300e-6, 0.24010, 0.34308, -2.0637},  {325e-6, 0.24792, 0.34655, -2.4681},
    {350e-6, 0.25591, 0.34951, -2.9641},  {375e-6, 0.26400, 0.35200, -3.5814},
    {400e-6, 0.27218, 0.35407, -4.3633},  {425e-6, 0.28039, 0.35577, -5.3762},
    {450e-6, 0.28863, 0.35714, -6.7262},  {475e-6, 0.29685, 0.35823, -8.5955},
    {500e-6, 0.30505, 0.35907, -11.324},  {525e-6, 0.31320, 0.35968, -15.628},
    {550e-6, 0.32129, 0.36011, -23.325},  {575e-6, 0.32931, 0.36038, -40.770},
    {600e-6, 0.33724, 0.36051, -116.45},
};
// The first line stands for 1 000 000 K rather than infinity so that the
// interpolation below never divides by zero.

constexpr double kC1 = 3.7419205050774633e-16;
constexpr double kC2 = 0.01438432150615496;

}  // namespace

double RobertsonCct(double X, double Y, double Z) {
  if (X < 1e-20 && Y < 1e-20 && Z < 1e-20) return 0;
  const double den = X + 15 * Y + 3 * Z;
  if (den == 0) return 0;
  const double us = 4 * X / den;
  const double vs = 6 * Y / den;
  double previous = 0;
  for (int k = 0; k < 31; ++k) {
    const IsotemperatureLine& line = kLines[k];
    const double d = (vs - line.v) - line.slope * (us - line.u);
    if (k > 0 && ((d < 0) != (previous < 0))) {
      const IsotemperatureLine& before = kLines[k - 1];
      const double a = previous / std::sqrt(1 + before.slope * before.slope);
      const double b = d / std::sqrt(1 + line.slope * line.slope);
      const double p = a / (a - b);
      return 1 / (before.reciprocal + p * (line.reciprocal - before.reciprocal));
    }
    previous = d;
  }
  return 0;
}

void PlanckSpectrum(double kelvin, std::array<double, kIlluminantRows>& out) {
  for (int i = 0; i < kIlluminantRows; ++i) {
    const double metres = (kIlluminantFirstNm + i) * 1e-9;
    out[i] = kC1 * std::pow(metres, -5) / (std::exp(kC2 / (metres * kelvin)) - 1);
  }
}

}  // namespace zyrak::color
