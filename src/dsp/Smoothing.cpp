#include "dsp/Smoothing.h"

#include <algorithm>
#include <array>
#include <vector>

#include "dsp/UnitaryFFT.h"

namespace zyrak::dsp {

namespace {

// Runs a centred window filter in place without a full-length temporary.
// Each result needs the original values h points either side, so the
// originals of a block of points (plus h on each side) are copied aside and
// the block's results are computed from the copy straight into the data. The
// last 2h originals of one block are the first 2h the next block needs.
// `point(const double* centre)` computes the filtered value at one index.
template <class Point>
void FilterInPlace(std::span<double> data, int32_t h, Point point) {
  constexpr int64_t kBlock = 2048;
  const int64_t n = static_cast<int64_t>(data.size());
  if (h < 1 || n < 2 * int64_t{h} + 1) return;
  const int64_t end = n - h;  // results are written to [h, end)
  double* d = data.data();
  std::vector<double> originals(static_cast<size_t>(std::min(n, kBlock + 2 * int64_t{h})));
  double* copy = originals.data();
  // copy[j] holds the original of index first + j - h.
  for (int64_t first = h; first < end; first += kBlock) {
    const int64_t last = std::min(first + kBlock, end);  // this block: [first, last)
    if (first == h) {
      std::copy(d, d + (last + h), copy);
    } else {
      std::copy(copy + kBlock, copy + kBlock + 2 * h, copy);
      std::copy(d + first + h, d + last + h, copy + 2 * h);
    }
    for (int64_t i = first; i < last; ++i) d[i] = point(copy + (i - first + h));
  }
}

}  // namespace

void MovingAverage(std::span<double> data, int32_t h) {
  if (h < 1) return;
  const int32_t width = 2 * h + 1;
  const double divisor = width;
  FilterInPlace(data, h, [h, width, divisor](const double* centre) {
    const double* p = centre - h;
    double sum = 0.0;
    for (int32_t k = 0; k < width; ++k) sum += p[k];
    return sum / divisor;
  });
}

namespace {

struct SavitzkyGolayWeights {
  std::array<double, 6> weights;  // outermost pair first, centre last
  double divisor;
};

constexpr std::array<SavitzkyGolayWeights, 4> kSavitzkyGolayTables{{
    {{-3, 12, 17}, 35},
    {{-2, 3, 6, 7}, 21},
    {{-21, 14, 39, 54, 59}, 231},
    {{-36, 9, 44, 69, 84, 89}, 429},
}};

template <int W>
void SavitzkyGolayFixed(std::span<double> data) {
  static constexpr SavitzkyGolayWeights t = kSavitzkyGolayTables[W - 2];
  FilterInPlace(data, W, [](const double* c) {
    double sum = t.weights[0] * (c[-W] + c[W]);
    for (int d = W - 1; d >= 1; --d) sum += t.weights[W - d] * (c[-d] + c[d]);
    sum += t.weights[W] * c[0];
    return sum / t.divisor;
  });
}

}  // namespace

void SavitzkyGolayTable(std::span<double> data, int32_t w) {
  switch (w) {
    case 2: SavitzkyGolayFixed<2>(data); break;
    case 3: SavitzkyGolayFixed<3>(data); break;
    case 4: SavitzkyGolayFixed<4>(data); break;
    case 5: SavitzkyGolayFixed<5>(data); break;
    default: break;
  }
}

void FourierLowPass(std::span<double> data, int32_t percent) {
  if (percent < 1) return;
  const int64_t size = static_cast<int64_t>(data.size());
  if (size < 64 || size > INT32_MAX || !IsPowerOfTwo(static_cast<int32_t>(size))) return;
  const int32_t n = static_cast<int32_t>(size);

  std::vector<double> re(data.begin(), data.end());
  std::vector<double> im(data.size(), 0.0);
  UnitaryFFT(re.data(), im.data(), n, +1);

  const int32_t half = n / 2;
  const int32_t t = static_cast<int32_t>((half - 30.0) * percent / -100.0);
  const int32_t width = 30 - t;
  re[half] = im[half] = 0.0;
  re[half - 1] = im[half - 1] = 0.0;
  for (int32_t k = 1; k <= width - 2; ++k) {
    const double f = static_cast<double>(k) / width;
    re[half + k] *= f;
    im[half + k] *= f;
    re[half - 1 - k] *= f;
    im[half - 1 - k] *= f;
  }

  UnitaryFFT(re.data(), im.data(), n, -1);
  std::copy(re.begin(), re.end(), data.begin());
}

int32_t Smooth(int32_t method, int32_t parameter, std::span<double> data) {
  const int32_t p = std::clamp(parameter, 0, 100);
  switch (method) {
    case kMovingAverage: MovingAverage(data, p); break;
    case kFourierLowPass: FourierLowPass(data, p); break;
    case kSavitzkyGolayTable: SavitzkyGolayTable(data, p); break;
    default: break;
  }
  return 1;
}

}  // namespace zyrak::dsp
