/*
 * Photopic and scotopic power share one template. It sets the grid, reads the efficiency curve
 * straight from the table file when the state's copy is all zeros, and sums the spectrum against
 * that curve. Points whose wavelength falls outside the curve add to the radiometric sum only.
 */
#include "color/Power.h"

#include <algorithm>

#include "color/ColorTableFile.h"
#include "color/Sampling.h"
#include "color/TableLoading.h"

namespace zyrak::color {

namespace {

template <size_t Rows>
int32_t LuminousPower(ColorState& state, Ui& ui, const std::string& tablePath, TableBlock block,
                      std::array<double, Rows>& curve, uint64_t& held, int firstNm, double efficacy, int32_t start, int32_t end,
                      int32_t step, const double* spectrum, double& radiometric, double& luminous) {
  // Returning here leaves both outputs as they were; they are zeroed only after the grid is
  // accepted.
  const int32_t status = SetSampling(state, start, end, step);
  if (status != 1) return status;
  if (std::all_of(curve.begin(), curve.end(), [](double v) { return v == 0; })) {
    if (ReadTableBlock(tablePath, block, curve.data()))
      held = 0;  // read past the table cache: what the array holds is no longer known
    else
      ui.Message(kCannotOpenMessage);
  }
  radiometric = 0;
  luminous = 0;
  double weighted = 0;
  for (int32_t i = 0; i < state.pointCount; ++i) {
    radiometric += spectrum[i];
    const int64_t k = PointWavelength(state, i) - firstNm;
    // With the grid starting at 380 nm every 5 nm, point 4 is 400 nm and reads curve row 400 -
    // firstNm.
    if (k >= 0 && k < static_cast<int64_t>(Rows)) weighted += curve[k] * spectrum[i];
  }
  // Step scales the sum to the grid spacing: step 5 and weighted 0.2 give 683 × 5 × 0.2 = 683 lm.
  luminous = efficacy * state.step * weighted;
  return 1;
}

}  // namespace

int32_t PhotopicPower(ColorState& state, Ui& ui, const std::string& tablePath, int32_t start, int32_t end,
                      int32_t step, const double* spectrum, double& radiometric, double& photometric) {
  return LuminousPower(state, ui, tablePath, kPhotopicBlock, state.photopic, state.loaded.photopic, kTableFirstNm, kPhotopicEfficacy,
                       start, end, step, spectrum, radiometric, photometric);
}

int32_t ScotopicPower(ColorState& state, Ui& ui, const std::string& tablePath, int32_t start, int32_t end,
                      int32_t step, const double* spectrum, double& radiometric, double& scotopic) {
  return LuminousPower(state, ui, tablePath, kScotopicBlock, state.scotopic, state.loaded.scotopic, kScotopicFirstNm, kScotopicEfficacy,
                       start, end, step, spectrum, radiometric, scotopic);
}

}  // namespace zyrak::color
