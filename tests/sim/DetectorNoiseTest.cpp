// The simulated detector's read noise: its level and mean, frames that are
// independent of each other (so averaging lowers the noise as it should),
// the same frames for the same seed, and counts limited to what the format
// carries rather than wrapped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "sim/SimDetector.h"

namespace zyrak::sim {
namespace {

InstrumentConfig Dark(double level, double noise, uint32_t seed = 1) {
  InstrumentConfig c;
  c.light = Light::None;
  c.darkLevel = level;
  c.readNoise = noise;
  c.seed = seed;
  return c;
}

std::vector<std::vector<uint16_t>> Frames(const InstrumentConfig& c, uint32_t pixels, int count,
                                          uint32_t largest = 0xFFFF) {
  DetectorState d;
  std::vector<std::vector<uint16_t>> frames(static_cast<size_t>(count));
  for (auto& f : frames) ExposeCounts(c, 10, pixels, largest, d, f);
  return frames;
}

TEST(DetectorNoise, LevelMeanAndIndependentFrames) {
  constexpr uint32_t kPixels = 4096;
  constexpr int kFrames = 64;
  const auto frames = Frames(Dark(1000, 4), kPixels, kFrames);
  double sum = 0, squares = 0;
  for (const auto& f : frames)
    for (uint16_t v : f) {
      sum += v - 1000.0;
      squares += (v - 1000.0) * (v - 1000.0);
    }
  const double n = double{kPixels} * kFrames;
  EXPECT_NEAR(sum / n, 0.0, 0.05);
  EXPECT_NEAR(std::sqrt(squares / n), 4.0, 0.1);  // 4 rms, and the rounding's 1/12
  // Means of 16 frames: 4 / sqrt(16) rms when every frame has noise of its own.
  double meanSquares = 0;
  for (uint32_t p = 0; p < kPixels; ++p) {
    double m = 0;
    for (int k = 0; k < 16; ++k) m += frames[static_cast<size_t>(k)][p] / 16.0;
    meanSquares += (m - 1000.0) * (m - 1000.0) / kPixels;
  }
  EXPECT_NEAR(std::sqrt(meanSquares), 1.0, 0.1);
}

TEST(DetectorNoise, EachPixelOfALongFrameHasItsOwnNoise) {
  // Past the 65,536 deviates of one stretch the next stretch starts afresh,
  // not as a copy of the first.
  const auto frame = Frames(Dark(1000, 4), 1u << 17, 1).at(0);
  int same = 0;
  for (uint32_t p = 0; p < (1u << 16); ++p) same += frame[p] == frame[p + (1u << 16)];
  EXPECT_LT(same, (1 << 16) / 5);  // independent: about 1 in 10 agree
}

TEST(DetectorNoise, SameSeedSameFrames) {
  const auto a = Frames(Dark(1000, 4, 7), 2048, 3);
  EXPECT_EQ(a, Frames(Dark(1000, 4, 7), 2048, 3));
  EXPECT_NE(a, Frames(Dark(1000, 4, 8), 2048, 3));
  EXPECT_NE(a[0], a[1]);
}

TEST(DetectorNoise, CountsAreLimitedNotWrapped) {
  struct Case {
    const char* name;
    double level, noise;
    uint32_t largest;
    uint16_t low, high;  // every count lies here
  };
  const Case cases[] = {
      {"at zero", 0, 4, 0xFFFF, 0, 25},
      {"above 16 bits", 70000, 4, 0xFFFF, 0xFFFF, 0xFFFF},
      {"above 14 bits", 0x3FFF + 100, 4, 0x3FFF, 0x3FFF, 0x3FFF},
      {"quiet, half a count", 1000.5, 0, 0xFFFF, 1001, 1001},  // halves round up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frames = Frames(Dark(c.level, c.noise), 4096, 1, c.largest);
    for (uint16_t v : frames[0]) {
      ASSERT_GE(v, c.low);
      ASSERT_LE(v, c.high);
    }
  }
}

}  // namespace
}  // namespace zyrak::sim
