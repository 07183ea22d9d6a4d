#include "sim/NoiseSource.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <random>

namespace zyrak::sim {

namespace {

// Unit normal deviates for `seed`, kept while some instrument is being seeded
// from them (so benches with the same seed draw them once).
std::shared_ptr<const std::vector<double>> DeviatesFor(uint32_t seed) {
  static std::mutex mutex;
  static std::map<uint32_t, std::weak_ptr<const std::vector<double>>> kept;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto t = kept[seed].lock()) return t;
  auto table = std::make_shared<std::vector<double>>(NoiseSource::kTableSize);
  std::mt19937 rng(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (double& x : *table) x = normal(rng);
  // Forget seeds nobody holds any more, so a process that makes many benches
  // does not keep a table for every seed it ever saw.
  std::erase_if(kept, [](const auto& e) { return e.second.expired(); });
  kept[seed] = table;
  return table;
}

// The most recent table stays alive, so benches made one after another with
// the same seed (tests, benchmarks) do not draw it again.
std::shared_ptr<const std::vector<double>> Deviates(uint32_t seed) {
  static std::mutex mutex;
  static std::shared_ptr<const std::vector<double>> last;
  static uint32_t lastSeed = 0;
  std::lock_guard<std::mutex> lock(mutex);
  if (!last || lastSeed != seed) {
    last = DeviatesFor(seed);
    lastSeed = seed;
  }
  return last;
}

constexpr int32_t kHalf = 1 << (NoiseSource::kFractionBits - 1);

// One stretch of a frame: each step is the same integer arithmetic on its own
// pixel, so the loop vectorises. (x + half) >> bits rounds halves up, also
// below zero, where the limit then takes over.
void Add(const int32_t* level, const int32_t* dev, size_t n, int32_t top, uint16_t* out) {
  for (size_t i = 0; i < n; ++i) {
    int32_t v = (level[i] + dev[i] + kHalf) >> NoiseSource::kFractionBits;
    v = v < 0 ? 0 : v;
    v = v > top ? top : v;
    out[i] = static_cast<uint16_t>(v);
  }
}

}  // namespace

int32_t NoiseSource::Fixed(double counts) {
  constexpr double kLimit = 1 << 21;
  const double c = std::clamp(counts, -kLimit, kLimit);
  return static_cast<int32_t>(std::lround(c * (1 << kFractionBits)));
}

void NoiseSource::Seed(uint32_t seed, double sigma) {
  seeded_ = true;
  state_ = seed;
  scaled_.clear();
  if (!(sigma > 0)) return;
  const auto unit = Deviates(seed);
  scaled_.resize(kTableSize);
  for (uint32_t i = 0; i < kTableSize; ++i) scaled_[i] = Fixed(sigma * (*unit)[i]);
}

// splitmix64: one multiply-and-shift chain per frame, not per pixel.
uint64_t NoiseSource::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void NoiseSource::Expose(std::span<const int32_t> level, uint32_t largest, std::span<uint16_t> out) {
  const size_t n = std::min(level.size(), out.size());
  const auto top = static_cast<int32_t>(std::min<uint32_t>(largest, 0xFFFF));
  static const std::vector<int32_t> kQuiet(kTableSize, 0);
  const int32_t* dev = scaled_.empty() ? kQuiet.data() : scaled_.data();
  for (size_t p = 0; p < n;) {
    // Every 65,536 pixels a fresh offset; the stretch wraps round the table once.
    const size_t off = scaled_.empty() ? 0 : Next() & (kTableSize - 1);
    const size_t run = std::min<size_t>(n - p, kTableSize);
    const size_t first = std::min(run, kTableSize - off);
    Add(level.data() + p, dev + off, first, top, out.data() + p);
    Add(level.data() + p + first, dev, run - first, top, out.data() + p + first);
    p += run;
  }
}

void RoundCounts(std::span<const double> level, uint32_t largest, std::span<uint16_t> out) {
  const size_t n = std::min(level.size(), out.size());
  const double top = largest;
  for (size_t i = 0; i < n; ++i) {
    double v = level[i];
    v = v < 0.0 ? 0.0 : v;
    v = v > top ? top : v;
    out[i] = static_cast<uint16_t>(static_cast<int32_t>(v + 0.5));
  }
}

}  // namespace zyrak::sim
