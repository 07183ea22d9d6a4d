/*
 * Checks Smooth, which filters a vector in place given a method selector and an integer parameter.
 * It is compared bit for bit with the out-of-place loops in ReferenceLoops.h, and also against
 * properties that need no reference. Noisy supplies reproducible Gaussian samples, mean 1000 and
 * deviation 50, from a seeded mt19937. Each case derives its seed from its sizes, so different
 * shapes see different data. The moving average takes a half-width, the Savitzky-Golay table a
 * width from 2 to 5 and the Fourier low-pass a parameter on power-of-two counts. The out-of-range
 * selections shown return 1 and change nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "ReferenceLoops.h"
#include "dsp/Smoothing.h"

namespace zyrak::dsp {
namespace {

std::vector<double> Noisy(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> d(1000.0, 50.0);
  std::vector<double> v(n);
  for (auto& x : v) x = d(rng);
  return v;
}

TEST(Smoothing, MovingAverageExamples) {
  std::vector<double> ramp{1, 2, 3, 4, 5};
  // h = 1 is a 3-point mean with the ends kept: on the ramp each interior point equals its
  // neighbours' average, e.g. (1 + 2 + 3)/3 = 2, so nothing moves.
  EXPECT_EQ(Smooth(kMovingAverage, 1, ramp), 1);
  EXPECT_EQ(ramp, (std::vector<double>{1, 2, 3, 4, 5}));
  std::vector<double> zigzag{0, 3, 0, 3, 0};
  // Interior points become (0 + 3 + 0)/3 = 1 and (3 + 0 + 3)/3 = 2; the two ends stay 0.
  Smooth(kMovingAverage, 1, zigzag);
  EXPECT_EQ(zigzag, (std::vector<double>{0, 1, 2, 1, 0}));
}

// The in-place filters work block by block from a copy of the originals;
// they must give exactly what the out-of-place definition gives: edges,
// short spectra and block boundaries (every 2048 points) included.
TEST(Smoothing, InPlaceFiltersMatchTheDefinitionBitForBit) {
  for (int h : {1, 2, 5, 31, 100}) {
    // Sizes from 2h up probe windows that barely fit, while 2048 + 2h, 2049 + 2h and 4096 + 2h + 1
    // place block boundaries within the window's reach of the edges.
    for (int n : {2 * h, 2 * h + 1, 2 * h + 2, 3 * h + 1, 4 * h + 3, 1000, 2048 + 2 * h, 2049 + 2 * h,
                  4096 + 2 * h + 1, 9000}) {
      const auto in = Noisy(n, 100 * h + n);
      std::vector<double> expected(n), got = in;
      reference::MovingAverage(in.data(), expected.data(), n, h);
      Smooth(kMovingAverage, h, got);
      // EXPECT_EQ on whole vectors demands identical doubles, so even the summation order must
      // give the reference's rounding.
      EXPECT_EQ(got, expected) << "moving average h " << h << " n " << n;
    }
  }
  for (int w = 2; w <= 5; ++w) {
    for (int n : {2 * w, 2 * w + 1, 2 * w + 2, 37, 2048 + 2 * w, 6000}) {
      const auto in = Noisy(n, 7 * w + n);
      std::vector<double> expected(n), got = in;
      reference::SavitzkyGolayTable(in.data(), expected.data(), n, w);
      Smooth(kSavitzkyGolayTable, w, got);
      EXPECT_EQ(got, expected) << "Savitzky-Golay w " << w << " n " << n;
    }
  }
}

TEST(Smoothing, ParameterIsClampedBeforeTheMethodIsChosen) {
  const auto in = Noisy(500, 3);
  auto data = in;
  // A negative parameter does nothing, just as the parameter 0 case does in
  // SelectorsThatDoNothing.
  Smooth(kMovingAverage, -5, data);
  EXPECT_EQ(data, in);
  // 500 becomes 100: a 201-point mean.
  std::vector<double> expected(500);
  reference::MovingAverage(in.data(), expected.data(), 500, 100);
  // data still equals in here, since the previous call left it alone.
  Smooth(kMovingAverage, 500, data);
  EXPECT_EQ(data, expected);
}

TEST(Smoothing, SavitzkyGolayKeepsLinesAndParabolasAndItsEdges) {
  for (int w = 2; w <= 5; ++w) {
    std::vector<double> line(40), parabola(40);
    for (int i = 0; i < 40; ++i) {
      line[i] = 3.0 * i - 7.0;
      parabola[i] = 0.5 * i * i - 4.0 * i + 1.0;
    }
    auto l = line, p = parabola;
    Smooth(kSavitzkyGolayTable, w, l);
    Smooth(kSavitzkyGolayTable, w, p);
    for (int i = 0; i < 40; ++i) {
      // A quadratic fit reproduces any polynomial of degree up to 2 exactly but for rounding; the
      // parabola reaches about 605, hence its looser bound.
      EXPECT_NEAR(l[i], line[i], 1e-12) << w << ":" << i;
      EXPECT_NEAR(p[i], parabola[i], 1e-10) << w << ":" << i;
    }
  }
  auto noisy = Noisy(30, 9);
  const auto in = noisy;
  Smooth(kSavitzkyGolayTable, 2, noisy);
  // With w = 2 the first two and last two points are copied through, and index 2 is the first one
  // filtered.
  EXPECT_EQ(noisy[0], in[0]);
  EXPECT_EQ(noisy[1], in[1]);
  EXPECT_EQ(noisy[28], in[28]);
  EXPECT_EQ(noisy[29], in[29]);
  EXPECT_NE(noisy[2], in[2]);
}

TEST(Smoothing, SelectorsThatDoNothing) {
  const auto in = Noisy(128, 5);
  struct Case {
    int method, parameter;
  } cases[] = {{kSavitzkyGolayTable, 1}, {kSavitzkyGolayTable, 6}, {kFourierLowPass, 0},
               {kFourierLowPass, -20},   {kMovingAverage, 0},       {3, 10},
               {-1, 10}};
  // Widths 1 and 6 lie outside the table's 2 to 5, and selectors 3 and −1 name no method.
  for (const Case& c : cases) {
    auto data = in;
    EXPECT_EQ(Smooth(c.method, c.parameter, data), 1);
    EXPECT_EQ(data, in) << c.method << "/" << c.parameter;
  }
}

TEST(Smoothing, FourierMatchesTheDefinitionBitForBit) {
  for (int n : {64, 256, 4096})
    for (int p : {1, 37, 100}) {
      const auto in = Noisy(n, n + p);
      std::vector<double> expected(n), got = in;
      reference::FourierLowPass(in.data(), expected.data(), n, p);
      Smooth(kFourierLowPass, p, got);
      EXPECT_EQ(got, expected) << "n " << n << " p " << p;
    }
}

TEST(Smoothing, FourierKeepsAConstantAndDampsTheHighestFrequency) {
  std::vector<double> flat(256, 42.0);
  Smooth(kFourierLowPass, 100, flat);
  // A constant lives only in the zero-frequency bin, which is kept.
  for (double v : flat) EXPECT_NEAR(v, 42.0, 1e-9);
  // Alternating +-1 lives in the middle bin, which is always removed.
  std::vector<double> alternating(256);
  // Even with parameter 1 only the mean of 10 is left behind.
  for (int i = 0; i < 256; ++i) alternating[i] = 10.0 + (i % 2 ? 1.0 : -1.0);
  Smooth(kFourierLowPass, 1, alternating);
  for (double v : alternating) EXPECT_NEAR(v, 10.0, 1e-9);
}

// Counts the transform cannot take (not a power of two, or so small that the
// taper would reach past the array) are left as they are.
TEST(Smoothing, FourierLeavesUnsupportedCountsUnchanged) {
  // 63, 100 and 3648 are not powers of two; 32 is, so with a parameter of 50 it is refused for its
  // size alone.
  for (int n : {1, 32, 63, 100, 3648}) {
    const auto in = Noisy(n, n);
    auto data = in;
    EXPECT_EQ(Smooth(kFourierLowPass, 50, data), 1);
    EXPECT_EQ(data, in) << n;
  }
}

}  // namespace
}  // namespace zyrak::dsp
