/*
 * Takes one read of a channel, optionally averages further reads into it with rounding, then
 * filters the values in place by quadratic smoothing or by zeroing and ramping the top Fourier
 * bins. ReadResult drives the sequence; both filters work on the first m values, m being a quarter
 * of the pixel count in wide modes.
 */
#include "acquire/ReadResult.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/InputModes.h"
#include "acquire/ReadPath.h"
#include "core/Library.h"
#include "dsp/UnitaryFFT.h"

namespace zyrak::acquire {

namespace {

// The published quadratic smoothing weights, centre first, with their norms.
struct QuadraticSet {
  // Entry j weights the two samples j places from the centre; entries past w stay unused.
  std::array<int32_t, 6> weights;
  int32_t norm;
};
// Indexed by w - 2: half-width 2 gives a 5-point window, 5 an 11-point one.
constexpr std::array<QuadraticSet, 4> kQuadratic = {{
    {{17, 12, -3, 0, 0, 0}, 35},
    {{7, 6, 3, -2, 0, 0}, 21},
    {{59, 54, 39, 14, -21, 0}, 231},
    {{89, 84, 69, 44, 9, -36}, 429},
}};

// Negative weights can push a sum below 0, which clamps to 0.
uint16_t RoundClamp(double v) { return static_cast<uint16_t>(std::clamp(std::floor(v + 0.5), 0.0, 65535.0)); }

}  // namespace

void SmoothQuadratic(std::span<uint16_t> v, int32_t w) {
  if (w < 2 || w > 5) return;
  const QuadraticSet& set = kQuadratic[static_cast<size_t>(w - 2)];
  const auto m = static_cast<int64_t>(v.size());
  // Each output uses unsmoothed neighbours from this copy, not values already overwritten.
  const std::vector<uint16_t> in(v.begin(), v.end());
  // With 10 values and w = 3, only indices 3 to 6 change.
  for (int64_t i = w; i < m - w; ++i) {
    int64_t sum = int64_t{set.weights[0]} * in[static_cast<size_t>(i)];
    for (int32_t j = 1; j <= w; ++j)
      sum += int64_t{set.weights[static_cast<size_t>(j)]} * (in[static_cast<size_t>(i - j)] + in[static_cast<size_t>(i + j)]);
    v[static_cast<size_t>(i)] = RoundClamp(static_cast<double>(sum) / set.norm);
  }
}

void FourierLowPass(std::span<uint16_t> v, int32_t w) {
  const auto m = static_cast<int32_t>(v.size());
  if (w < 1 || !dsp::IsPowerOfTwo(m) || m < 4) return;
  std::vector<double> re(v.begin(), v.end()), im(v.size(), 0.0);
  dsp::UnitaryFFT(re.data(), im.data(), m, 1);
  const int32_t half = m / 2;
  // Negative once m exceeds 60, so the ramp widens with strength: m = 1024, w = 50 gives c = -241
  // and 269 ramp bins per side, from 1/271 to 269/271.
  const int32_t c = (half - 30) * w / -100;
  auto scale = [&](int32_t bin, double factor) {
    if (bin < 0 || bin >= m) return;
    re[static_cast<size_t>(bin)] *= factor;
    im[static_cast<size_t>(bin)] *= factor;
  };
  // The highest frequencies go entirely: the Nyquist bin and its neighbours
  // on both sides (each the mirror of the other, so the result stays real).
  scale(half, 0.0);
  scale(half - 1, 0.0);
  scale(half + 1, 0.0);
  // Then a ramp back up to full strength, k / (30 - c) at distance k from the
  // zeroed band, the same on both mirrored halves.
  for (int32_t k = 1; k <= 28 - c && k < half - 1; ++k) {
    const double factor = static_cast<double>(k) / (30 - c);
    scale(half - 1 - k, factor);
    scale(half + 1 + k, factor);
  }
  dsp::UnitaryFFT(re.data(), im.data(), m, -1);
  for (int32_t i = 0; i < m; ++i) v[static_cast<size_t>(i)] = RoundClamp(re[static_cast<size_t>(i)]);
}

int32_t ReadResult(Library& lib, int32_t trigger, int32_t average, int32_t processing, int32_t strength,
                   uint16_t* data, int32_t ch) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  const int32_t a = std::max(average, 1);
  const int32_t w = std::clamp(strength, 0, 100);
  const uint32_t n = row.pixelCount;
  const uint32_t m = IsWideMode(row.inputMode) ? n / 4 : n;
  lib.lastPixelCount = n;

  int32_t r = ReadSpectrum(lib, trigger, data, ch);
  // Any failed read ends the call before averaging or filtering.
  if (r < 0) return kReadResultFailed;
  if (a > 1) {
    // Later reads land in the copy x, so data keeps the first read until the mean replaces it.
    std::vector<uint32_t> sum(data, data + m);
    std::vector<uint16_t> x(data, data + n);
    for (int32_t k = 1; k < a; ++k) {
      r = ReadSpectrum(lib, trigger, x.data(), ch);
      if (r < 0) return kReadResultFailed;
      for (uint32_t i = 0; i < m; ++i) sum[i] += x[i];
    }
    // Rounded to nearest: sums 3 and 4 over a = 2 give 3.5 + 0.5, stored as 4.
    for (uint32_t i = 0; i < m; ++i) data[i] = static_cast<uint16_t>(sum[i] / static_cast<double>(a) + 0.5);
  }
  const std::span<uint16_t> values(data, m);
  // Strength 0 makes both filters do nothing; smoothing acts only for strengths 2 to 5.
  if (processing == 2) SmoothQuadratic(values, w);
  if (processing == 1) FourierLowPass(values, w);
  return r;
}

}  // namespace zyrak::acquire
