// Read noise of the simulated detector. Drawing a normal deviate per pixel
// and frame was nearly all the time a simulated read took, so the deviates
// are drawn once per seed (std::mt19937 and std::normal_distribution, as
// before) into a table of 65,536, shared by every instrument with that seed,
// and each frame reads the table from an offset a small generator picks.
// Within 65,536 pixels of a frame every pixel has its own deviate; frames
// start at independent offsets, so averaging N frames lowers the noise by
// the square root of N. The same seed gives the same frames, read after read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zyrak::sim {

class NoiseSource {
 public:
  static constexpr uint32_t kTableSize = 1u << 16;

  // Starts the sequence of frames for `seed` over again.
  void Seed(uint32_t seed);
  bool Seeded() const { return table_ != nullptr; }

  // out[p] = level[p] + sigma x deviate, rounded to the nearest count (halves
  // up) and limited to 0 .. largest; sigma 0 adds nothing and draws nothing.
  // `level` holds at least out.size() values.
  void Expose(std::span<const double> level, double sigma, uint32_t largest, std::span<uint16_t> out);

 private:
  uint64_t Next();

  std::shared_ptr<const std::vector<double>> table_;
  uint64_t state_ = 0;
};

}  // namespace zyrak::sim
