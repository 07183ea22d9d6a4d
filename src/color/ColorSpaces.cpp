#include "color/ColorSpaces.h"

#include <cmath>

namespace zyrak::color {

namespace {

constexpr double kLabThreshold = 0.008856;
// CIELUV's L switches to its linear form at 0.01 rather than 0.008856. The
// two forms differ there by about 0.04 in L; kept because stored results and
// callers compare with values computed this way.
constexpr double kLuvThreshold = 0.01;

double Linear(double t) { return 7.787 * t + 0.137931034482; }

}  // namespace

double LabF(double t) { return t >= kLabThreshold ? std::cbrt(t) : Linear(t); }

void ComputeColorSpaces(ColorResults& r, double Xn, double Yn, double Zn) {
  // White scaled to Y = 100.
  const double xn = 100 * Xn / Yn;
  const double zn = 100 * Zn / Yn;

  // Each component takes its own branch (CIE 15): switching all three to the
  // linear form when only one is small sends L* far above 100 for a bright
  // colour with little X or Z.
  const double fx = r.X / xn, fy = r.Y / 100, fz = r.Z / zn;
  r.labL = 116 * LabF(fy) - 16;
  r.labA = 500 * (LabF(fx) - LabF(fy));
  r.labB = 200 * (LabF(fy) - LabF(fz));

  const double den = r.X + 15 * r.Y + 3 * r.Z;
  const double denWhite = Xn + 15 * Yn + 3 * Zn;
  r.uPrime = den != 0 ? 4 * r.X / den : 0;
  r.vPrime = den != 0 ? 9 * r.Y / den : 0;
  const double unPrime = 4 * Xn / denWhite;
  const double vnPrime = 9 * Yn / denWhite;

  r.luvL = fy > kLuvThreshold ? 116 * std::cbrt(fy) - 16 : 116 * Linear(fy) - 16;
  r.luvU = 13 * r.luvL * (r.uPrime - unPrime);
  r.luvV = 13 * r.luvL * (r.vPrime - vnPrime);

  r.lchL = r.labL;
  r.lchC = std::hypot(r.labA, r.labB);
  r.lchH = std::atan2(r.labB, r.labA);

  // Hunter Lab on the same Y = 100 white. Taking Xn, Yn, Zn as they are would
  // tie the result to the illuminant table's scale (a perfect white would not
  // have L = 100).
  const double ratio = r.Y / 100;
  r.hunterL = 100 * std::sqrt(std::fmax(ratio, 0));
  if (r.Y > 0) {
    r.hunterA = 175 * std::sqrt(0.0102 * xn * 100 / r.Y) * (r.X / xn - ratio);
    r.hunterB = 70 * std::sqrt(0.00847 * zn * 100 / r.Y) * (ratio - r.Z / zn);
  } else {
    r.hunterA = 0;
    r.hunterB = 0;
  }
}

}  // namespace zyrak::color
