/*
 * Works out the reference source's chromaticity and the normalising sums of both sources on the
 * state's grid. For each test-colour sample it then finds the colour under the reference and under
 * the test source. The test colour is adapted towards the reference by the ratios of their c, d
 * values, and both colours are put into U*V*W*. Each index falls by 4.6 per unit of their
 * distance, and Ra averages the first eight.
 */
#include "color/RenderingIndex.h"

#include <cmath>

#include "color/Sampling.h"

namespace zyrak::color {

namespace {

constexpr double kEps = 1e-8;

struct Xyz {
  double X = 0, Y = 0, Z = 0;
};

// c and d of the von Kries adaptation in the CIE 1960 diagram.
struct Cd {
  double c = 0, d = 0;
};

Cd CdOf(double u, double v) { return {(4 - u - 10 * v) / v, (1.708 * v + 0.404 - 1.481 * u) / v}; }

// Σ over the sampled points inside the tables of observer × weight(i, row),
// where weight receives the point index and its row in the 360..830 nm tables.
template <class Weight>
Xyz SumOverPoints(const ColorState& s, Weight weight) {
  Xyz r;
  for (int32_t i = 0; i < s.pointCount; ++i) {
    const int64_t k = PointWavelength(s, i) - kTableFirstNm;
    if (k < 0 || k >= kTableRows) continue;
    const double w = weight(i, static_cast<int>(k));
    r.X += s.observer[k * 3] * w;
    r.Y += s.observer[k * 3 + 1] * w;
    r.Z += s.observer[k * 3 + 2] * w;
  }
  return r;
}

double ReferenceAt(const ColorState& s, int tableRow) {
  // The reference array starts at the illuminant table's first wavelength, so row k of the
  // observer table is shifted by the difference of the two first wavelengths.
  return s.reference[tableRow + kTableFirstNm - kIlluminantFirstNm];
}

// u, v of a tristimulus triple; false when a denominator vanishes.
bool UvOf(const Xyz& t, double& u, double& v) {
  const double den = t.X + 15 * t.Y + 3 * t.Z;
  if (std::fabs(den) < kEps) return false;
  u = 4 * t.X / den;
  v = 6 * t.Y / den;
  // v is checked as well because CdOf divides by it.
  return std::fabs(v) >= kEps;
}

}  // namespace

void ComputeRenderingIndex(ColorState& s, const double* spectrum) {
  ColorResults& r = s.result;
  // Cleared first so that any early return reports Ra = 0.
  r.ra = 0;
  const double ut = r.u;
  const double vt = r.v;
  if (std::fabs(vt) <= kEps) return;
  const Cd test = CdOf(ut, vt);

  const Xyz ref = SumOverPoints(s, [&](int32_t, int k) { return ReferenceAt(s, k); });
  double ur = 0, vr = 0;
  if (!UvOf(ref, ur, vr)) return;
  const Cd refCd = CdOf(ur, vr);

  // nr and nt make a perfect reflector come out at Y = 100 under each source; the sample sums
  // below scale by 100 / nr or 100 / nt.
  const double nr = s.step * ref.Y;
  const double nt = s.step * SumOverPoints(s, [&](int32_t i, int) { return spectrum[i]; }).Y;

  for (int j = 0; j < kSpecialIndices; ++j) {
    auto reflectance = [&](int k) { return s.samples[k * kSampleCount + j]; };

    if (std::fabs(nr) < kEps) return;
    const Xyz underRef = SumOverPoints(
        s, [&](int32_t, int k) { return reflectance(k) * ReferenceAt(s, k) * s.step * 100 / nr; });
    double urj = 0, vrj = 0;
    if (!UvOf(underRef, urj, vrj)) return;
    const double wr = 25 * std::cbrt(underRef.Y) - 17;
    const double uStarR = 13 * wr * (urj - ur);
    const double vStarR = 13 * wr * (vrj - vr);

    if (std::fabs(test.d) < kEps || std::fabs(test.c) < kEps) return;

    if (std::fabs(nt) < kEps) return;
    const Xyz underTest =
        SumOverPoints(s, [&](int32_t i, int k) { return reflectance(k) * spectrum[i] * s.step * 100 / nt; });
    double utj = 0, vtj = 0;
    if (!UvOf(underTest, utj, vtj)) return;
    const Cd sample = CdOf(utj, vtj);

    const double cRatio = refCd.c / test.c;
    const double dRatio = refCd.d / test.d;
    const double e = 16.518 + 1.481 * cRatio * sample.c - dRatio * sample.d;
    if (std::fabs(e) < kEps) return;
    const double uAdapted = (10.872 + 0.404 * cRatio * sample.c - 4 * dRatio * sample.d) / e;
    const double vAdapted = 5.52 / e;
    // The reference white goes through the same formula with both ratios 1, giving the origin the
    // adapted sample is measured from.
    const double e0 = 16.518 + 1.481 * refCd.c - refCd.d;
    if (std::fabs(e0) < kEps) return;
    const double u0 = (10.872 + 0.404 * refCd.c - 4 * refCd.d) / e0;
    const double v0 = 5.52 / e0;

    const double wt = 25 * std::cbrt(underTest.Y) - 17;
    const double uStarT = 13 * wt * (uAdapted - u0);
    const double vStarT = 13 * wt * (vAdapted - v0);

    const double du = uStarR - uStarT, dv = vStarR - vStarT, dw = wr - wt;
    // A colour difference of 2 gives 100 − 9.2 = 90.8.
    r.ri[j] = 100 - 4.6 * std::sqrt(du * du + dv * dv + dw * dw);
  }

  double sum = 0;
  for (int j = 0; j < 8; ++j) sum += r.ri[j];
  r.ra = sum / 8;
}

}  // namespace zyrak::color
