#include "dsp/UnitaryFFT.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace zyrak::dsp {

namespace {

// pi as a single-precision value on purpose: stored spectra were smoothed
// with it, and matching it keeps results bit-identical.
constexpr double kPi = 3.1415927410125732;

// The twiddle factors of every stage up to a largest stage half-size H:
// entries [half, 2 half) hold cos and sin of m * (sign pi / half), m < half,
// for half = 1, 2, 4, ... H. A stage's factors do not depend on the size of
// the transform, so one table serves every size up to 2H.
struct TwiddleTable {
  explicit TwiddleTable(int32_t sign, int32_t largestHalf)
      : largestHalf(largestHalf), wr(2 * static_cast<size_t>(largestHalf)), wi(wr.size()), reversed(wr.size()) {
    // The largest stage by cos and sin, each smaller one by striding through
    // it: m * (sign pi / half) and (m * H / half) * (sign pi / H) are the
    // same product, rounded once, since dividing by a power of two is exact.
    // So every factor is the value computing it directly gives.
    const int32_t h = largestHalf;
    const double theta = sign * kPi / h;
    for (int32_t m = 0; m < h; ++m) {
      wr[h + m] = std::cos(m * theta);
      wi[h + m] = std::sin(m * theta);
    }
    for (int32_t half = h / 2; half >= 1; half /= 2) {
      const int32_t stride = h / half;
      for (int32_t m = 0; m < half; ++m) {
        wr[half + m] = wr[h + m * stride];
        wi[half + m] = wi[h + m * stride];
      }
    }
    // The bit-reversed index of every i < 2H; for a transform of size n the
    // index is that shifted right by log2(2H / n).
    const auto size = static_cast<uint32_t>(reversed.size());
    for (uint32_t i = 0, j = 0; i < size; ++i) {
      reversed[i] = j;
      uint32_t m = size / 2;
      while (m >= 1 && j >= m) {
        j -= m;
        m /= 2;
      }
      j += m;
    }
  }

  int32_t largestHalf;
  std::vector<double> wr, wi;
  std::vector<uint32_t> reversed;
};

// Transforms up to this size share a kept table per direction (at most 1 MB
// each); larger ones build a table for the call.
constexpr int32_t kLargestKeptHalf = 1 << 15;

// The kept tables, one per direction, grown to the largest size asked so far.
// This is the one piece of process-wide memory in the toolbox, and it is a
// memo of constants, not state: a table's contents are a pure function of
// the direction and stage, never change once built (a larger size replaces
// the table with a bigger one; calls still using the old one keep it alive),
// so no result depends on which calls came before. The lock covers only
// the lookup and the building.
class TwiddleCache {
 public:
  std::shared_ptr<const TwiddleTable> For(int32_t sign, int32_t half) {
    if (half > kLargestKeptHalf || (sign != 1 && sign != -1)) return std::make_shared<TwiddleTable>(sign, half);
    std::lock_guard<std::mutex> lock(mutex_);
    auto& kept = sign == 1 ? forward_ : inverse_;
    if (kept == nullptr || kept->largestHalf < half) kept = std::make_shared<const TwiddleTable>(sign, half);
    return kept;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<const TwiddleTable> forward_, inverse_;
};

TwiddleCache& Twiddles() {
  // Never destroyed: a transform running while the process exits must not
  // find the tables gone.
  static TwiddleCache* cache = new TwiddleCache;
  return *cache;
}

// The butterflies of one block of a stage. The halves of a block never
// overlap, nor do the real and imaginary arrays, and saying so lets the
// compiler run them several at a time.
inline void Butterflies(double* __restrict r0, double* __restrict i0, double* __restrict r1, double* __restrict i1,
                        const double* __restrict wr, const double* __restrict wi, int32_t half) {
  for (int32_t m = 0; m < half; ++m) {
    const double tr = r1[m] * wr[m] - i1[m] * wi[m];
    const double ti = i1[m] * wr[m] + r1[m] * wi[m];
    r1[m] = r0[m] - tr;
    i1[m] = i0[m] - ti;
    r0[m] = r0[m] + tr;
    i0[m] = i0[m] + ti;
  }
}

// One butterfly, the same arithmetic as Butterflies.
inline void Butterfly(double& r0, double& i0, double& r1, double& i1, double wr, double wi) {
  const double tr = r1 * wr - i1 * wi;
  const double ti = i1 * wr + r1 * wi;
  r1 = r0 - tr;
  i1 = i0 - ti;
  r0 = r0 + tr;
  i0 = i0 + ti;
}

// The stages of half-size 1 and 2 over each run of four points, in
// registers: per point the same operations in the same order as stage by
// stage. w holds the table (entry 1: half-size 1; entries 2, 3: half-size 2).
void FirstTwoStages(double* re, double* im, int32_t n, const double* wr, const double* wi) {
  const double w1r = wr[1], w1i = wi[1], w20r = wr[2], w20i = wi[2], w21r = wr[3], w21i = wi[3];
  for (int32_t base = 0; base < n; base += 4) {
    double r0 = re[base], r1 = re[base + 1], r2 = re[base + 2], r3 = re[base + 3];
    double i0 = im[base], i1 = im[base + 1], i2 = im[base + 2], i3 = im[base + 3];
    Butterfly(r0, i0, r1, i1, w1r, w1i);
    Butterfly(r2, i2, r3, i3, w1r, w1i);
    Butterfly(r0, i0, r2, i2, w20r, w20i);
    Butterfly(r1, i1, r3, i3, w21r, w21i);
    re[base] = r0;
    re[base + 1] = r1;
    re[base + 2] = r2;
    re[base + 3] = r3;
    im[base] = i0;
    im[base + 1] = i1;
    im[base + 2] = i2;
    im[base + 3] = i3;
  }
}

}  // namespace

bool IsPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

bool UnitaryFFT(double* re, double* im, int32_t n, int32_t sign) {
  if (re == nullptr || im == nullptr || !IsPowerOfTwo(n)) return false;

  // The scale is a single-precision value on purpose, like pi above.
  const double scale = static_cast<double>(std::sqrt(static_cast<float>(1.0 / n)));

  if (n == 1) {
    re[0] *= scale;
    im[0] *= scale;
    return true;
  }
  const std::shared_ptr<const TwiddleTable> table = Twiddles().For(sign, n / 2);

  // Bit-reversal reordering; each element is scaled exactly once on the way.
  const uint32_t* reversed = table->reversed.data();
  int shift = 0;
  while ((static_cast<int64_t>(n) << shift) < static_cast<int64_t>(table->reversed.size())) ++shift;
  for (int32_t i = 0; i < n; ++i) {
    const auto j = static_cast<int32_t>(reversed[i] >> shift);
    if (j >= i) {
      re[i] *= scale;
      im[i] *= scale;
      if (j != i) {
        re[j] *= scale;
        im[j] *= scale;
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
      }
    }
  }

  // Butterflies, stage by stage with the stage's factors from the table, each
  // stage walked block by block: the butterflies of a stage are independent
  // of each other, so this order gives the same numbers as walking factor by
  // factor while touching memory sequentially. The first two stages, blocks
  // of two and four points, are done together four points at a time.
  int32_t half = 1;
  if (n >= 4) {
    FirstTwoStages(re, im, n, table->wr.data(), table->wi.data());
    half = 4;
  }
  for (; half < n; half *= 2) {
    const double* wr = table->wr.data() + half;
    const double* wi = table->wi.data() + half;
    for (int32_t base = 0; base < n; base += 2 * half)
      Butterflies(re + base, im + base, re + base + half, im + base + half, wr, wi, half);
  }
  return true;
}

}  // namespace zyrak::dsp
