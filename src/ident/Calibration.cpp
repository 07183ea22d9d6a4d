/*
 * Builds a peak-table calibration from training spectra and scores samples against it. Each
 * spectrum is preprocessed by the method and added into s.accumulation. Finishing averages the
 * sums, takes the noise as the mean absolute step between neighbours, finds the peaks and saves
 * the table. Classify loads that table on demand, finds the sample's peaks with the calibration's
 * noise and turns the hit quality index into a score. Calls share IdentState, so additions must
 * come before a finish, and a load or finish before classifying.
 */
#include "ident/Calibration.h"

#include <cmath>
#include <cstdlib>
#include <span>

#include "ident/PeakFinding.h"
#include "ident/Preprocess.h"

namespace zyrak::ident {

namespace {

constexpr const char* kCannotOpenCalibration = "Can not open ModelCal.zrk file!";
constexpr const char* kCannotSaveCalibration = "Can not open a model file!";
constexpr const char* kMethodError = "error in Method";

// Only points m .. n - m - 1 are summed, so the edges stay 0. edgeMargin keeps the last method's
// margin, which Finish uses for its window.
int32_t Accumulate(IdentState& s, const double* spectrum, int32_t method) {
  const int32_t n = s.calibLength;
  const int32_t m = EdgeMargin(method);
  if (m >= 0) {
    std::vector<double> processed;
    PreprocessForPeaks(method, std::span(spectrum, static_cast<std::size_t>(n)), processed);
    for (int32_t i = m; i < n - m; ++i) s.accumulation[i] += processed[i];
    s.edgeMargin = m;
  }
  // An unknown method adds nothing but still counts the spectrum.
  ++s.accumulated;
  return 1;
}

int32_t Finish(IdentState& s, Ui& ui) {
  const int32_t n = s.calibLength;
  const int32_t m = s.edgeMargin;
  // Averaged into a copy: after a failed save the sums stay as they were, so
  // finishing again does not divide them a second time.
  std::vector<double> acc = s.accumulation;
  for (int32_t i = m; i < n - m; ++i) acc[i] /= s.accumulated;
  double sum = 0.0;
  for (int32_t i = m; i <= n - m - 2; ++i) sum += std::fabs(acc[i] - acc[i + 1]);
  // The number of neighbour pairs in the window: n = 100 and m = 5 give pairs at 5 .. 93, that is
  // 89 = 100 - 10 - 1.
  const int32_t terms = n - 2 * m - 1;
  s.noise = terms > 0 ? sum / terms : 0.0;

  PeakTable table;
  FindPeaks(acc, m, s.noise, table);
  table.nPoints = n;
  table.dNoise = s.noise;
  s.calibration = table;
  if (!SavePeakTable(s.WorkFile(kPeakTableFileName), table)) {
    ui.Message(kCannotSaveCalibration);
    return -1;  // the accumulation stays for another try
  }
  s.accumulation.clear();
  s.accumulated = 0;
  return 99;
}

// Loads ModelCal.zrk into the calibration; false after the message.
bool LoadCalibration(IdentState& s, Ui& ui) {
  const auto table = LoadPeakTable(s.WorkFile(kPeakTableFileName));
  if (!table) {
    s.calibration = PeakTable{};
    ui.Message(kCannotOpenCalibration);
    return false;
  }
  s.calibration = *table;
  s.calibLength = table->nPoints;
  s.noise = table->dNoise;
  return true;
}

}  // namespace

int32_t BuildCalibration(IdentState& s, Ui& ui, int32_t mode, int32_t start, int32_t end, int32_t step,
                         const double* spectrum, int32_t method) {
  if (step == 0) return -2;
  // Widened to 64 bits so end - start cannot overflow: start 400, end 1800 and step 2 give n =
  // 701.
  const int64_t n = (static_cast<int64_t>(end) - start) / step + 1;
  if (n < 1 || n > DEZ::kMaxPoints) return -2;

  if (mode == kCalibrationLoad) {
    s.accumulation.clear();
    s.accumulated = 0;
    s.calibLength = static_cast<int32_t>(n);
    return LoadCalibration(s, ui) ? 9 : -1;
  }
  if (mode == kCalibrationFinish) {
    if (s.accumulation.size() != static_cast<std::size_t>(n) || s.accumulated == 0) return -2;
    s.calibLength = static_cast<int32_t>(n);
    return Finish(s, ui);
  }
  if (spectrum == nullptr) return -2;
  // Mode 0, or an addition with nothing running, starts from zero sums so older spectra are not
  // mixed in.
  if (mode == kCalibrationStart || s.accumulation.empty()) {
    s.accumulation.assign(static_cast<std::size_t>(n), 0.0);
    s.accumulated = 0;
  } else if (s.accumulation.size() != static_cast<std::size_t>(n)) {
    return -2;
  }
  s.calibLength = static_cast<int32_t>(n);
  return Accumulate(s, spectrum, method);
}

double HitQualityIndex(const PeakTable& train, PeakTable& sample) {
  double h = 0.0;
  int32_t matches = 0;
  for (int32_t t = 0; t < train.nPeaks; ++t) {
    bool found = false;
    for (int32_t k = 0; k < sample.nPeaks; ++k) {
      const int64_t shift = std::llabs(static_cast<int64_t>(train.nPos[t]) - sample.nPos[k]);
      // A sample peak matches only within one point and only while its prominence is above -1, so
      // each sample peak is used once.
      if (shift > 1 || !(sample.dProminence[k] > -1.0)) continue;
      ++matches;
      // A match adds 100 less the height gap, weighted by the shift: a shift of 1 with heights 0.5
      // and 0.45 adds 100 - 2 * 0.05 * 100 = 90.
      h = (h + 100.0) - static_cast<double>(shift + 1) * std::fabs(train.dHeight[t] - sample.dHeight[k]) * 100.0;
      sample.dProminence[k] = -9.0;
      found = true;
      break;
    }
    if (!found) h -= 500.0 * std::fabs(train.dProminence[t]);
  }
  for (int32_t k = 0; k < sample.nPeaks; ++k)
    if (sample.dProminence[k] > -1.0) h -= 500.0 * std::fabs(sample.dProminence[k]);
  if (matches > 0) h /= matches;
  return h;
}

int32_t Classify(IdentState& s, Ui& ui, int32_t method, const double* spectrum, double& threshold) {
  // A calibration with no peaks is taken as not yet loaded.
  if (s.calibration.nPeaks == 0 && !LoadCalibration(s, ui)) return -2;
  const int32_t m = EdgeMargin(method);
  if (m < 0) {
    ui.Message(kMethodError);
    return -1;
  }
  const int32_t n = s.calibLength;
  std::vector<double> processed;
  PreprocessForPeaks(method, std::span(spectrum, static_cast<std::size_t>(n)), processed);
  s.edgeMargin = m;
  FindPeaks(processed, m, s.calibration.dNoise, s.sample);
  s.sample.nPoints = n;
  s.sample.dNoise = s.calibration.dNoise;
  s.hqi = HitQualityIndex(s.calibration, s.sample);
  const double score = 100.0 - s.hqi;
  // For example, an HQI of 95 gives a score of 5, which matches under any threshold of 5 or more.
  const int32_t result = threshold >= score ? 1 : -1;
  threshold = s.hqi >= 0.0 ? score : -100.0;
  return result;
}

}  // namespace zyrak::ident
