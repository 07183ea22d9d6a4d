#include "sim/NoiseSource.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <random>

namespace zyrak::sim {

namespace {

// Unit normal deviates for `seed`, kept while some instrument uses them.
std::shared_ptr<const std::vector<double>> DeviatesFor(uint32_t seed) {
  static std::mutex mutex;
  static std::map<uint32_t, std::weak_ptr<const std::vector<double>>> kept;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto t = kept[seed].lock()) return t;
  auto table = std::make_shared<std::vector<double>>(NoiseSource::kTableSize);
  std::mt19937 rng(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (double& x : *table) x = normal(rng);
  // Forget seeds nobody uses any more, so a process that makes many benches
  // does not keep a table per seed it ever saw.
  std::erase_if(kept, [](const auto& e) { return e.second.expired(); });
  kept[seed] = table;
  return table;
}

// One stretch of a frame: each loop step is the same arithmetic on its own
// pixel, so the compiler may vectorise it.
void Add(const double* level, const double* dev, size_t n, double sigma, double top, uint16_t* out) {
  for (size_t i = 0; i < n; ++i) {
    double v = level[i] + sigma * dev[i];
    v = v < 0.0 ? 0.0 : v;
    v = v > top ? top : v;
    out[i] = static_cast<uint16_t>(static_cast<int32_t>(v + 0.5));
  }
}

void Round(const double* level, size_t n, double top, uint16_t* out) {
  for (size_t i = 0; i < n; ++i) {
    double v = level[i];
    v = v < 0.0 ? 0.0 : v;
    v = v > top ? top : v;
    out[i] = static_cast<uint16_t>(static_cast<int32_t>(v + 0.5));
  }
}

}  // namespace

void NoiseSource::Seed(uint32_t seed) {
  table_ = DeviatesFor(seed);
  state_ = seed;
}

// splitmix64: one multiply-and-shift chain per frame, not per pixel.
uint64_t NoiseSource::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void NoiseSource::Expose(std::span<const double> level, double sigma, uint32_t largest, std::span<uint16_t> out) {
  const size_t n = std::min(level.size(), out.size());
  const double top = largest;
  if (sigma <= 0.0 || table_ == nullptr) {
    Round(level.data(), n, top, out.data());
    return;
  }
  const double* dev = table_->data();
  for (size_t p = 0; p < n;) {
    // Every 65,536 pixels a fresh offset; the stretch wraps round the table once.
    const size_t off = Next() & (kTableSize - 1);
    const size_t run = std::min<size_t>(n - p, kTableSize);
    const size_t first = std::min(run, kTableSize - off);
    Add(level.data() + p, dev + off, first, sigma, top, out.data() + p);
    Add(level.data() + p + first, dev, run - first, sigma, top, out.data() + p + first);
    p += run;
  }
}

}  // namespace zyrak::sim
