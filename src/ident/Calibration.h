// Peak-table identification: a calibration built from training spectra of one
// material, and the yes/no classification of a sample against it by the hit
// quality index (HQI).
#pragma once

#include <cstdint>

#include "ident/IdentState.h"
#include "ident/PeakTable.h"
#include "platform/Ui.h"

namespace zyrak::ident {

inline constexpr int32_t kCalibrationStart = 0;
inline constexpr int32_t kCalibrationLoad = -9;
inline constexpr int32_t kCalibrationFinish = -99;

// Calibration length n = (end - start) / step + 1. mode 0 starts a new
// accumulation and adds the spectrum (1); -9 loads ModelCal.zrk (9, or -1
// after "Can not open ModelCal.zrk file!"); -99 averages, finds the peaks and
// saves them (99, or -1 after "Can not open a model file!"); any other mode
// adds the spectrum (1), starting an accumulation when none runs.
// -2 refuses what cannot be computed: step 0, n < 1, a missing spectrum, a
// spectrum length that differs from the running accumulation, or finishing
// with nothing accumulated.
int32_t BuildCalibration(IdentState& s, Ui& ui, int32_t mode, int32_t start, int32_t end, int32_t step,
                         const double* spectrum, int32_t method);

// Classifies a spectrum of the calibration's length. 1 match (threshold >=
// score), -1 no match, -2 no calibration (after "Can not open ModelCal.zrk
// file!"; threshold unchanged). Writes the score 100 - HQI, or -100 when the
// HQI is negative, into threshold. An unknown method shows "error in Method"
// and returns -1 with threshold unchanged.
int32_t Classify(IdentState& s, Ui& ui, int32_t method, const double* spectrum, double& threshold);

// The HQI of a sample table against a training table. Marks every sample peak
// it matches as taken (prominence -9).
double HitQualityIndex(const PeakTable& train, PeakTable& sample);

}  // namespace zyrak::ident
