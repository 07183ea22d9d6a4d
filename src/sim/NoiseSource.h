// Read noise of the simulated detector. Drawing a normal deviate per pixel
// and frame was nearly all the time a simulated read took, so the deviates
// are drawn once per seed (std::mt19937 and std::normal_distribution) into a
// table of 65,536, shared by every instrument with that seed, and each frame
// reads the table from an offset a small generator picks. Within 65,536
// pixels of a frame every pixel has its own deviate; frames start at
// independent offsets, so averaging N frames lowers the noise by the square
// root of N. The same seed gives the same frames, read after read.
//
// Noisy counts are summed in fixed point (1/256 count) so that the loop is
// integer arithmetic the compiler vectorises; noise-free counts are rounded
// from the exact level.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zyrak::sim {

class NoiseSource {
 public:
  static constexpr uint32_t kTableSize = 1u << 16;
  static constexpr int kFractionBits = 8;

  // A count in fixed point, limited to +-2^21 counts (far beyond any format:
  // what lies beyond is clipped all the same).
  static int32_t Fixed(double counts);

  // Starts the sequence of frames for `seed` over again, with `sigma` counts
  // rms (0: no noise, nothing drawn).
  void Seed(uint32_t seed, double sigma);
  bool Seeded() const { return seeded_; }

  // out[p] = level[p] + noise, rounded to the nearest count (halves up) and
  // limited to 0 .. largest. `level` is in fixed point (Fixed) and holds at
  // least out.size() values.
  void Expose(std::span<const int32_t> level, uint32_t largest, std::span<uint16_t> out);

 private:
  uint64_t Next();

  bool seeded_ = false;
  std::vector<int32_t> scaled_;  // the seed's deviates x sigma, fixed point
  uint64_t state_ = 0;
};

// Noise-free counts: each level rounded to the nearest count (halves up) and
// limited to 0 .. largest.
void RoundCounts(std::span<const double> level, uint32_t largest, std::span<uint16_t> out);

}  // namespace zyrak::sim
