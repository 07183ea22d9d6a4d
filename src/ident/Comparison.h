// Whole-spectrum comparison: a sample resampled onto each model's grid,
// optionally smoothed or differentiated, normalised, and scored by one of
// seven dissimilarity measures (0 = same shape).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "ident/ComparisonDump.h"
#include "ident/IdentState.h"
#include "ident/PixelData.h"

namespace zyrak::ident {

// Measures (the method argument); anything else scores 1.0.
enum Measure : int32_t {
  kCorrelationDistance = 1,    // sqrt(1 - r) of the normalised spectra
  kSlopeMeanAbs = 2,           // mean |difference of slopes|
  kSlopeRms = 4,               // RMS difference of slopes
  kMeanAbs = 8,                // mean |difference|
  kRms = 16,                   // RMS difference
  kCenteredCorrelation = 32,   // 1 - r^2 about the means
  kSlopeCorrelation = 64,      // 1 - r^2 of the slopes (uncentred)
};

// Preprocessing of both spectra before the measure; anything else: none.
enum ComparePreprocess : int32_t { kSmooth = 2, kFirstDerivative = 4, kSecondDerivative = 8 };

// The sample's value at each point of the model grid (model.nPoints values):
// linear interpolation between stored points, 0 outside the sample's
// [dStart, dEnd]. Between the last stored point and dEnd the last stored value
// is held (there is no next point to interpolate towards).
void Resample(const DEZ::CPixelData& sample, const DEZ::CPixelData& model, std::span<double> out);

// The comparison preprocessing of in into out (only 5 .. n - 6 are defined);
// false, with out untouched, when the preprocess value asks for none.
bool PreprocessForCompare(int32_t preprocess, std::span<const double> in, std::vector<double>& out);

// The largest absolute value over the normalisation window 5 .. n - 6.
double LargestInWindow(std::span<const double> data);

// The factor that normalises a spectrum: 1 / its largest absolute value in the
// window (1 when that is 0, so a flat spectrum stays as it is). Both sides of
// a comparison are scaled by multiplying with it, the model side on the fly,
// so an identical sample still scores exactly 0.
double NormalisingFactor(std::span<const double> data);

// Scales 5 .. n - 6 by NormalisingFactor.
void Normalise(std::span<double> data);

// The measure of a (preprocessed, multiplied by aScale as it is read) against
// b (preprocessed and normalised), of equal length n >= 12.
double MeasureDissimilarity(int32_t method, std::span<const double> a, std::span<const double> b,
                            double aScale = 1.0);

// Shortest model the measures are defined on: the normalisation window
// 5 .. n - 6 and the slope window 6 .. n - 6 must both hold a point.
inline constexpr int32_t kMinComparePoints = 12;

// One comparison: -1.0 when no spectrometer has been discovered; 1.0 for a
// model shorter than kMinComparePoints; otherwise the measure. When dumpPath
// is not empty the model and the resampled sample are written there as
// "%f \t%f\r\n" lines.
double Compare(int32_t method, int32_t preprocess, const DEZ::CPixelData& model, const DEZ::CPixelData& sample,
               bool devicesPresent, const std::filesystem::path& dumpPath);

// Compares the sample with every model in list order; scores above 1 become 1.
// dScores holds the first 2048 scores. The smallest score wins (the first of
// equal ones; a NaN never beats a number); its name goes to bestName
// (80 bytes) and its score x 100 to score. An empty project writes an empty
// name and leaves score as it was. Only the last model's comparison is kept in
// the dump file, so only that one is written (through s.dump, which leaves an
// unchanged dump alone). Returns 1.
int32_t ClassifyModel(IdentState& s, bool devicesPresent, int32_t method, int32_t preprocess,
                      const DEZ::CPixelData& sample, double& score, char* bestName);

}  // namespace zyrak::ident
