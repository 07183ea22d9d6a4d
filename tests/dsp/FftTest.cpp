#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "ReferenceLoops.h"
#include "dsp/UnitaryFFT.h"

namespace zyrak::dsp {
namespace {

std::vector<double> Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(-100.0, 100.0);
  std::vector<double> v(n);
  for (auto& x : v) x = d(rng);
  return v;
}

TEST(UnitaryFFT, ForwardThenInverseIsTheIdentity) {
  for (int n : {1, 2, 8, 64, 1024}) {
    const auto re0 = Random(n, 1 + n), im0 = Random(n, 2 + n);
    auto re = re0, im = im0;
    ASSERT_TRUE(UnitaryFFT(re.data(), im.data(), n, +1));
    ASSERT_TRUE(UnitaryFFT(re.data(), im.data(), n, -1));
    for (int i = 0; i < n; ++i) {
      // The float-rounded scale squared is 1/n only to single precision.
      EXPECT_NEAR(re[i], re0[i], 1e-6 * std::fabs(re0[i]) + 1e-9) << n << ":" << i;
      EXPECT_NEAR(im[i], im0[i], 1e-6 * std::fabs(im0[i]) + 1e-9) << n << ":" << i;
    }
  }
}

// X[k] = s * sum_t x[t] exp(sign * 2 pi i kt / n) in long double, with the same
// single-precision scale. The transform's own pi is the float value, off by
// 9e-8 relative, so the two agree to about that and not to the last bit.
TEST(UnitaryFFT, MatchesANaiveDftWithTheSameScaling) {
  const long double pi = 3.141592653589793238462643383279502884L;
  for (int n : {4, 16, 128}) {
    for (int sign : {+1, -1}) {
      const auto re0 = Random(n, 7 * n), im0 = Random(n, 11 * n);
      auto re = re0, im = im0;
      ASSERT_TRUE(UnitaryFFT(re.data(), im.data(), n, sign));
      const long double s = std::sqrt(static_cast<float>(1.0 / n));
      double magnitude = 0;
      for (int t = 0; t < n; ++t) magnitude += std::fabs(re0[t]) + std::fabs(im0[t]);
      const double tolerance = 1e-6 * static_cast<double>(s) * magnitude;
      for (int k = 0; k < n; ++k) {
        long double sr = 0, si = 0;
        for (int t = 0; t < n; ++t) {
          // Reduce k t mod n first so the angle stays small and exact.
          const long double angle = sign * pi * 2.0L * ((static_cast<long>(k) * t) % n) / n;
          sr += re0[t] * std::cos(angle) - im0[t] * std::sin(angle);
          si += re0[t] * std::sin(angle) + im0[t] * std::cos(angle);
        }
        EXPECT_NEAR(re[k], static_cast<double>(s * sr), tolerance) << n << " " << sign << " " << k;
        EXPECT_NEAR(im[k], static_cast<double>(s * si), tolerance) << n << " " << sign << " " << k;
      }
    }
  }
}

TEST(UnitaryFFT, RefusesCountsThatAreNotPowersOfTwo) {
  std::vector<double> re(12, 1.0), im(12, 0.0);
  for (int n : {0, -4, 3, 12}) EXPECT_FALSE(UnitaryFFT(re.data(), im.data(), n, 1));
  EXPECT_FALSE(UnitaryFFT(nullptr, im.data(), 8, 1));
  for (double v : re) EXPECT_EQ(v, 1.0);
}


// The factors come from a kept table, the smaller stages by striding through
// the largest one: every result must be the one computing each factor directly
// gives, bit for bit, whatever sizes were transformed before (the table grows)
// and above the largest kept size (a table for the call), in both directions
// and for a direction factor other than +-1.
TEST(UnitaryFFT, KeptFactorsGiveTheBitsOfComputingEachOne) {
  for (int n : {256, 4, 1 << 17, 2, 1 << 16, 8, 1 << 12, 1})
    for (int sign : {+1, -1, 3}) {
      auto re = Random(n, 3 * n + sign), im = Random(n, 5 * n + sign);
      auto expectedRe = re, expectedIm = im;
      reference::UnitaryFFT(expectedRe.data(), expectedIm.data(), n, sign);
      ASSERT_TRUE(UnitaryFFT(re.data(), im.data(), n, sign));
      EXPECT_EQ(re, expectedRe) << n << " " << sign;
      EXPECT_EQ(im, expectedIm) << n << " " << sign;
    }
}

// Transforms on several threads at once, of sizes that make the table grow
// while others use it.
TEST(UnitaryFFT, ConcurrentTransformsAgree) {
  std::vector<std::vector<double>> expected;
  const int sizes[] = {64, 1024, 8192, 32768};
  for (int n : sizes) {
    auto re = Random(n, n), im = Random(n, n + 1);
    reference::UnitaryFFT(re.data(), im.data(), n, -1);
    expected.push_back(re);
  }
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        const int k = (t + round) % 4, n = sizes[k];
        auto re = Random(n, n), im = Random(n, n + 1);
        UnitaryFFT(re.data(), im.data(), n, -1);
        if (re != expected[k]) ++mismatches[t];
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace zyrak::dsp
