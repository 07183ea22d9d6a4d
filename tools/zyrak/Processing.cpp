/*
 * Converts per-pixel sample counts into the quantity asked for, with a boxcar average alongside.
 * kQuantities is the one table behind Describe, QuantityNamed and QuantityNames, so a row added
 * there is found by name, described and listed by all three.
 */
#include "Processing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyrak::cli {

namespace {

const QuantityInfo kQuantities[] = {
    {Quantity::kCounts, "counts", "counts", "counts", false, false},
    {Quantity::kDarkCorrected, "dark-corrected", "counts_dark_corrected", "counts", true, false},
    {Quantity::kTransmittance, "transmittance", "transmittance_percent", "%", true, true},
    {Quantity::kAbsorbance, "absorbance", "absorbance_au", "AU", true, true},
    {Quantity::kReflectance, "reflectance", "reflectance_percent", "%", true, true},
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

const QuantityInfo& Describe(Quantity q) {
  for (const auto& d : kQuantities)
    if (d.quantity == q) return d;
  // An enum value missing from the table falls back to the counts row rather than failing.
  return kQuantities[0];
}

std::optional<Quantity> QuantityNamed(const std::string& name) {
  for (const auto& d : kQuantities)
    if (name == d.name) return d.quantity;
  return std::nullopt;
}

std::string QuantityNames() {
  std::string out;
  for (const auto& d : kQuantities) out += (out.empty() ? "" : ", ") + std::string(d.name);
  return out;
}

std::vector<double> Boxcar(const std::vector<double>& values, int half) {
  if (half <= 0 || values.empty()) return values;
  const auto n = static_cast<long>(values.size());
  // Running sums keep it linear in the length whatever the width.
  std::vector<double> prefix(values.size() + 1, 0.0);
  // prefix[i] holds the sum of the first i values, so the sum of any window is a single
  // subtraction.
  for (long i = 0; i < n; ++i) prefix[static_cast<size_t>(i + 1)] = prefix[static_cast<size_t>(i)] + values[static_cast<size_t>(i)];
  std::vector<double> out(values.size());
  for (long i = 0; i < n; ++i) {
    // Near the ends the window is clipped; e.g. i = 0 with half = 2 averages values 0..2 and
    // divides by 3.
    const long lo = std::max(0L, i - half), hi = std::min(n - 1, i + half);
    out[static_cast<size_t>(i)] =
        (prefix[static_cast<size_t>(hi + 1)] - prefix[static_cast<size_t>(lo)]) / static_cast<double>(hi - lo + 1);
  }
  return out;
}

std::vector<double> Compute(Quantity q, const std::vector<double>& sample, const std::vector<double>& dark,
                            const std::vector<double>& reference) {
  std::vector<double> out(sample.size(), kNaN);
  for (size_t i = 0; i < sample.size(); ++i) {
    // A missing dark value counts as zero, so an empty dark leaves the signal equal to the sample.
    const double d = i < dark.size() ? dark[i] : 0.0;
    const double signal = sample[i] - d;
    if (q == Quantity::kCounts) {
      out[i] = sample[i];
    } else if (q == Quantity::kDarkCorrected) {
      out[i] = signal;
    } else {
      const double white = i < reference.size() ? reference[i] - d : kNaN;
      // The negated test also skips a NaN white, leaving the NaN the output was filled with.
      if (!(white > 0)) continue;
      const double ratio = signal / white;
      if (q == Quantity::kAbsorbance)
        out[i] = ratio > 0 ? -std::log10(ratio) : kNaN;
      else
        out[i] = 100.0 * ratio;
    }
  }
  return out;
}

}  // namespace zyrak::cli
