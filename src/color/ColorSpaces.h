// CIELAB, CIE 1976 UCS, CIELUV, LCh and Hunter Lab of a tristimulus triple
// against the white Xn, Yn, Zn.
#pragma once

#include "color/ColorState.h"

namespace zyrak::color {

// The CIELAB function: cube root above (6/29)³, its linear continuation below.
double LabF(double t);

// Fills the CIELAB, u′v′, CIELUV, LCh and Hunter fields of `r` from r.X, r.Y,
// r.Z. Y is taken on the scale where the white has Y = 100 (the reflectance
// calculation's scale); the white's own scale may differ (it is the sum of its
// weights) and is brought to Y = 100 first. Xn, Yn, Zn must be positive.
void ComputeColorSpaces(ColorResults& r, double Xn, double Yn, double Zn);

}  // namespace zyrak::color
