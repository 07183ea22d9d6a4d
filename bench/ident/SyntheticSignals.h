// Model and sample spectra for the identification benchmarks: a sloping
// baseline with four Gaussian peaks whose places and heights follow the seed,
// so every model differs from every other and a run is repeatable.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace zyrak::bench {

inline std::vector<double> SyntheticSpectrum(int seed, int points) {
  std::vector<double> y(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    double v = 100.0 + 0.01 * i;
    for (int p = 0; p < 4; ++p) {
      const double centre = 200.0 + 400.0 * p + (seed * 37 + p * 11) % 150;
      v += (300.0 + (seed * 13 + p * 7) % 500) * std::exp(-0.5 * std::pow((i - centre) / 6.0, 2));
    }
    y[static_cast<std::size_t>(i)] = v;
  }
  return y;
}

}  // namespace zyrak::bench
