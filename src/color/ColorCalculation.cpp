/*
 * Turns one spectrum into colour results in a fixed order: grid, tables, white point, tristimulus
 * values, chromaticities, colour spaces, temperature, rendering index, then peak and width. Each
 * step reads what the earlier ones left in the state, so a failure return keeps only the results
 * computed up to that point.
 */
#include "color/ColorCalculation.h"

#include <cmath>

#include "color/ColorSpaces.h"
#include "color/ColorTemperature.h"
#include "color/PeakWidth.h"
#include "color/RenderingIndex.h"
#include "color/Sampling.h"
#include "color/TableLoading.h"

namespace zyrak::color {

namespace {

// Σ over the grid points inside 360..830 nm of W(row) × weight(i), per channel.
template <class Weight>
void WeightedSums(const ColorState& s, Weight weight, double& X, double& Y, double& Z) {
  X = Y = Z = 0;
  for (int32_t i = 0; i < s.pointCount; ++i) {
    // k is the row in the 360..830 nm weighting table; a point at 350 nm gives k = -10 and is
    // skipped.
    const int64_t k = PointWavelength(s, i) - kTableFirstNm;
    if (k < 0 || k >= kTableRows) continue;
    const double w = weight(i);
    X += s.weights[k * 3] * w;
    Y += s.weights[k * 3 + 1] * w;
    Z += s.weights[k * 3 + 2] * w;
  }
}

}  // namespace

int32_t ColorCalculation(ColorState& state, Ui& ui, const std::string& tablePath, bool devicesPresent,
                         const ColorRequest& request, const double* spectrum) {
  if (!devicesPresent) return kNoInstrument;
  ColorResults& r = state.result;
  r.X = r.Y = r.Z = 0;
  const int32_t sampling = SetSampling(state, request.start, request.end, request.step);
  if (sampling != 1) return sampling;

  LoadColorTables(state, ui, tablePath, request.mode, request.illuminant, request.observer);
  SetWhitePoint(state, request.illuminant, request.observer);

  // The white is the sum of the weights alone, times the step.
  WeightedSums(state, [](int32_t) { return 1.0; }, state.Xn, state.Yn, state.Zn);
  state.Xn *= state.step;
  state.Yn *= state.step;
  state.Zn *= state.step;

  const bool emission = request.mode == 1;
  if (!emission && !(state.Yn > 1e-9)) return kNoWhite;
  // For reflectance the scale makes a flat 100 % spectrum give Y = Σw·100·step/(Σw·step) = 100.
  // Emission uses 683 lm/W per nm of step instead.
  const double scale = emission ? 683 * state.step : state.step / state.Yn;
  WeightedSums(state, [&](int32_t i) { return spectrum[i] * scale; }, r.X, r.Y, r.Z);

  const double sum = r.X + r.Y + r.Z;
  if (!(sum > 1e-9)) return kBlack;
  r.x = r.X / sum;
  r.y = r.Y / sum;
  r.z = r.Z / sum;
  // This is only a consistency message; the calculation goes on.
  if (std::fabs(r.z - (1 - r.x - r.y)) > 0.0001) ui.Message(kXyzMessage);

  const double uvDen = 12 * r.y - 2 * r.x + 3;
  r.u = 4 * r.x / uvDen;
  r.v = 6 * r.y / uvDen;

  // The emission path skips the Yn test above, so a near-zero white is caught here, before the
  // colour spaces divide by it.
  if (state.Xn < 1e-6 || state.Yn < 1e-6 || state.Zn < 1e-6) return kNoWhite;
  ComputeColorSpaces(r, state.Xn, state.Yn, state.Zn);

  // Without a temperature (or one outside 10..100000 K) the reference
  // spectrum is not remade; the rendering index is then not computed against
  // a radiator left from an earlier spectrum, and reads 0.
  r.cct = RobertsonCct(r.X, r.Y, r.Z);
  if (r.cct > 10 && r.cct < 100000) {
    PlanckSpectrum(r.cct, state.reference);
    ComputeRenderingIndex(state, spectrum);
  } else {
    r.ra = 0;
    r.ri.fill(0);
  }

  ComputePeakAndWidth(state, spectrum);
  return 1;
}

}  // namespace zyrak::color
