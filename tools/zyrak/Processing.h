// What a spectrum is shown as: raw counts, counts less the dark signal, or the
// ratio to a reference (transmittance, reflectance in percent; absorbance in
// absorbance units), after an optional boxcar average. Pure functions over
// per-pixel arrays, shared by `acquire`, `plot` and the live view; the Python
// package's processing module computes the same.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zyrak::cli {

enum class Quantity { kCounts, kDarkCorrected, kTransmittance, kAbsorbance, kReflectance };

struct QuantityInfo {
  Quantity quantity;
  const char* name;    // as --as takes it: "dark-corrected"
  const char* column;  // CSV column: "counts_dark_corrected"
  const char* unit;    // "counts", "%", "AU"
  bool needsDark;
  bool needsReference;
};

const QuantityInfo& Describe(Quantity q);
std::optional<Quantity> QuantityNamed(const std::string& name);
// "counts, dark-corrected, transmittance, absorbance, reflectance"
std::string QuantityNames();

// Each value replaced by the mean of the 2*half+1 values around it; near the
// ends the window shrinks to the values there are, so no pixel is lost.
// half = 0 returns the input.
std::vector<double> Boxcar(const std::vector<double>& values, int half);

// The quantity from sample, dark and reference counts of equal length (dark and
// reference may be empty when the quantity does not need them). A ratio whose
// reference is not above the dark, and an absorbance of a non-positive
// transmittance, are NaN: there is no value there, and a number would lie.
std::vector<double> Compute(Quantity q, const std::vector<double>& sample, const std::vector<double>& dark,
                            const std::vector<double>& reference);

}  // namespace zyrak::cli
