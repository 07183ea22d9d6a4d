/*
 * Checks the smoothing and derivative filters and the difference quotient against hand-worked
 * values and against the plain loops in ReferenceLoops, bit for bit. Each output buffer starts
 * filled with -999, so a test can tell the entries a filter writes from the ones it leaves.
 * RecordingUi collects the message that a refused call reports. The Savitzky-Golay path takes its
 * weights from savgol, so an argument pair that savgol rejects surfaces as savgol's message, while
 * the central difference does not use those weights and still runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MessageRecorder.h"
#include "ReferenceLoops.h"
#include "dsp/Containers.h"
#include "dsp/Derivative.h"
#include "dsp/Savgol.h"

namespace zyrak::dsp {
namespace {

constexpr double kUnwritten = -999.0;

struct DerivativeTest : ::testing::Test {
  testing::RecordingUi r;
  std::vector<double> Out(size_t n) { return std::vector<double>(n, kUnwritten); }
};

// Half width 2, order 2 and derivative 0 give the five-point weights. At i = 2 the inputs 5, 1, 4,
// 1, 5 give (-15 + 12 + 68 + 12 - 15) / 35 = 62 / 35. The first and last two entries have no full
// window and stay unwritten.
TEST_F(DerivativeTest, FivePointSmoothingUsesTheClassicWeightsAndLeavesTheEdges) {
  std::vector<double> in{5, 1, 4, 1, 5, 9, 2, 6, 5, 3};
  auto out = Out(in.size());
  ASSERT_EQ(ConvertDerivativeDouble(kSavitzkyGolay, 2, 2, 0, in.data(), out.data(), 10, r.ui), 1);
  for (int i : {0, 1, 8, 9}) EXPECT_EQ(out[i], kUnwritten);
  for (int i = 2; i < 8; ++i) {
    const double expected = (-3 * in[i - 2] + 12 * in[i - 1] + 17 * in[i] + 12 * in[i + 1] - 3 * in[i + 2]) / 35.0;
    EXPECT_NEAR(out[i], expected, 1e-12) << i;
  }
}

// Derivatives come out per pixel with no factorial scaling: the slope of 3i + 7 is 3 and the
// second derivative of i squared is 2, not 1. With half width 5, entries 5 to n - 6 are written
// and entries 4 and n - 5 are not.
TEST_F(DerivativeTest, DerivativesPerPixel) {
  const int n = 30;
  std::vector<double> line(n), square(n);
  for (int i = 0; i < n; ++i) {
    line[i] = 3.0 * i + 7.0;
    square[i] = 1.0 * i * i;
  }
  auto first = Out(n), second = Out(n);
  ASSERT_EQ(ConvertDerivativeDouble(kSavitzkyGolay, 5, 2, 1, line.data(), first.data(), n, r.ui), 1);
  ASSERT_EQ(ConvertDerivativeDouble(kSavitzkyGolay, 5, 2, 2, square.data(), second.data(), n, r.ui), 1);
  for (int i = 5; i <= n - 6; ++i) {
    EXPECT_NEAR(first[i], 3.0, 1e-10) << i;
    EXPECT_NEAR(second[i], 2.0, 1e-10) << i;
  }
  EXPECT_EQ(first[4], kUnwritten);
  EXPECT_EQ(first[n - 5], kUnwritten);
}

// The convolution must be the plain sum in window order over savgol's weights.
TEST_F(DerivativeTest, ConvolutionIsExactlyTheWindowOrderSum) {
  std::vector<double> in(200);
  for (int i = 0; i < 200; ++i) in[i] = 100.0 + 40.0 * std::sin(i * 0.1) + (i % 7) * 0.3;
  DoubleVector c(21);
  // savgol is asked for 21 weights, 10 on each side, for derivative 1 of a quartic. These are the
  // half width, order and derivative that the export is given below.
  ASSERT_TRUE(savgol(c, 21, 10, 10, 1, 4, r.ui));
  auto expected = Out(200), got = Out(200);
  reference::Convolve(c.Data(), 10, in.data(), expected.data(), 200);
  ConvertDerivativeDouble(kSavitzkyGolay, 10, 4, 1, in.data(), got.data(), 200, r.ui);
  EXPECT_EQ(got, expected);
  // The 16-bit variant converts each value and then does the same.
  std::vector<uint16_t> raw(200);
  std::vector<double> widened(200);
  // The truncated 16-bit value is stored in both raw and widened, so both paths filter the same
  // numbers.
  for (int i = 0; i < 200; ++i) widened[i] = raw[i] = static_cast<uint16_t>(in[i] * 100);
  reference::Convolve(c.Data(), 10, widened.data(), expected.data(), 200);
  ConvertDerivativeInt(kSavitzkyGolay, 10, 4, 1, raw.data(), got.data(), 200, r.ui);
  EXPECT_EQ(got, expected);
}

TEST_F(DerivativeTest, CentralDifference) {
  std::vector<double> in{0, 1, 4, 9, 16};
  auto out = Out(5);
  // The central difference uses only the two neighbours, whatever the half width: (in[i+1] -
  // in[i-1]) / 2, e.g. (9 - 1) / 2 = 4 at i = 2. Only the two end entries stay unwritten.
  ASSERT_EQ(ConvertDerivativeDouble(kCentralDifference, 2, 0, 0, in.data(), out.data(), 5, r.ui), 1);
  EXPECT_EQ(out, (std::vector<double>{kUnwritten, 2, 4, 6, kUnwritten}));
  const std::vector<uint16_t> raw{0, 1, 4, 9, 16};
  out = Out(5);
  ASSERT_EQ(ConvertDerivativeInt(kCentralDifference, 2, 0, 0, raw.data(), out.data(), 5, r.ui), 1);
  EXPECT_EQ(out, (std::vector<double>{kUnwritten, 2, 4, 6, kUnwritten}));
  // Any other type writes nothing.
  out = Out(5);
  // An unknown type is not an error: the call answers 1, writes nothing and reports no message.
  EXPECT_EQ(ConvertDerivativeDouble(7, 2, 0, 0, in.data(), out.data(), 5, r.ui), 1);
  EXPECT_EQ(out, Out(5));
  EXPECT_TRUE(r.messages.texts.empty());
}

struct Refusal {
  bool intVariant;
  int type, half, order, derivative;
  std::string message;
};

// The two variants word the same checks differently, and the 16-bit one makes fewer of them. Every
// refusal must give -1, exactly one message and an untouched output. The type 0 row shows that the
// checks come before the filter type is used.
TEST_F(DerivativeTest, ArgumentMessagesRefuseAndWriteNothing) {
  const Refusal cases[] = {
      {false, 1, 1, 2, 0, "nPointHalf must be more than 1"},
      {false, 1, 3, 2, 3, "nDerivativeOrder must be equal or less than nPolynominalOrder"},
      {false, 1, 2, 6, 1, "the nPointHalf must be equal or more than 3 when the nPolynominalOrder is 6"},
      {false, 0, 2, 6, 1, "the nPointHalf must be equal or more than 3 when the nPolynominalOrder is 6"},
      {false, 1, 32, 2, 0, "nPointHalf must be equal or less than 31"},
      {true, 1, 1, 2, 0, "the nPointHalf must be more than 1"},
      {true, 1, 2, 5, 4, "the nPointHalf must be more than 3 when the nDerivativeOrder is 4"},
      {true, 1, 40, 2, 0, "nPointHalf must be equal or less than 31"},
      // The 16-bit variant leaves an inconsistent pair to savgol.
      {true, 1, 3, 2, 3, "bad args in savgol"},
      // A negative order would index outside the weight table.
      {false, 1, 3, -1, -2, "bad args in savgol"},
  };
  std::vector<double> in(40, 1.0);
  std::vector<uint16_t> raw(40, 1);
  for (const Refusal& c : cases) {
    testing::RecordingUi ui;
    auto out = Out(40);
    const int32_t result =
        c.intVariant ? ConvertDerivativeInt(c.type, c.half, c.order, c.derivative, raw.data(), out.data(), 40, ui.ui)
                     : ConvertDerivativeDouble(c.type, c.half, c.order, c.derivative, in.data(), out.data(), 40, ui.ui);
    EXPECT_EQ(result, -1) << c.message;
    ASSERT_EQ(ui.messages.texts.size(), 1u) << c.message;
    EXPECT_EQ(ui.messages.texts[0], c.message);
    EXPECT_EQ(out, Out(40)) << c.message;
  }
}

// savgol's complaint about a pair only matters to the filter that uses the
// weights: the central difference still runs, after the same message.
TEST_F(DerivativeTest, CentralDifferenceStillRunsAfterSavgolComplains) {
  const std::vector<uint16_t> raw{0, 1, 4, 9, 16, 25, 36};
  auto out = Out(7);
  // Order 2 with derivative 3 makes savgol complain, yet the call answers 1 and the central
  // difference at i = 3 is (16 - 4) / 2 = 6.
  EXPECT_EQ(ConvertDerivativeInt(kCentralDifference, 3, 2, 3, raw.data(), out.data(), 7, r.ui), 1);
  EXPECT_EQ(r.messages.texts, std::vector<std::string>{"bad args in savgol"});
  EXPECT_EQ(out[3], 6.0);
}

TEST_F(DerivativeTest, DifferenceQuotientOfTheNormalisedSpectrum) {
  const double x[] = {0, 1, 2, 3}, y[] = {0, 1, 2, 3};
  auto out = Out(4);
  // With k = 1 each interior point is the forward quotient of the normalised y, whose interior is
  // y divided by its interior maximum and whose last point is 0. With maximum 2 the values are 0.5
  // and 1, so out[1] = (1 - 0.5) / 1 = 0.5 and out[2] = (0 - 1) / 1 = -1.
  ASSERT_EQ(DifferentiateDouble(1, y, x, out.data(), 4, r.ui), 1);
  EXPECT_EQ(out, (std::vector<double>{kUnwritten, 0.5, -1.0, kUnwritten}));
}

TEST_F(DerivativeTest, DifferenceQuotientWithAWideIntervalAndFlatSteps) {
  // k = 3 on 10 points: j = 1..6 have partners, j = 7, 8 would read past the
  // data and get 0.0; a zero x step (j = 1) also gives 0.0.
  std::vector<double> x{0, 1, 2, 3, 1, 5, 6, 7, 8, 9}, y(10);
  for (int i = 0; i < 10; ++i) y[i] = i * i;
  auto out = Out(10);
  ASSERT_EQ(DifferentiateDouble(3, y.data(), x.data(), out.data(), 10, r.ui), 1);
  const double max = 64.0;  // the largest of y[1..8]
  EXPECT_EQ(out[0], kUnwritten);
  // x[4] - x[1] is 0, so the quotient is 0.0 rather than a division by zero.
  EXPECT_EQ(out[1], 0.0);
  EXPECT_DOUBLE_EQ(out[2], (25 / max - 4 / max) / 3.0);
  EXPECT_DOUBLE_EQ(out[6], (0.0 - 36 / max) / 3.0);  // the end point stays 0 after normalising
  EXPECT_EQ(out[7], 0.0);
  EXPECT_EQ(out[8], 0.0);
  EXPECT_EQ(out[9], kUnwritten);
  // An all-zero interior gives zeros throughout.
  std::vector<double> zero(10, 0.0);
  ASSERT_EQ(DifferentiateDouble(1, zero.data(), x.data(), out.data(), 10, r.ui), 1);
  EXPECT_EQ(out[4], 0.0);
}

// The quotient normalises a block at a time instead of into a full-length
// copy: the same bits as the copy, across block edges, with out being the
// input itself, and for an all-zero interior and zero x steps.
TEST_F(DerivativeTest, DifferenceQuotientMatchesTheCopyingDefinition) {
  // Each length is paired with each interval, including k = 20 on n = 40, the smallest length that
  // interval allows.
  for (int n : {40, 1025, 1046, 3000})
    for (int k : {1, 7, 20}) {
      std::vector<double> y(n), x(n);
      for (int i = 0; i < n; ++i) {
        y[i] = 1000.0 + 400.0 * std::sin(i * 0.013) + (i * 7919 % 101);
        // At each multiple of 97, x repeats the previous value, which makes a zero step for k = 1.
        x[i] = 400.0 + 0.25 * i - (i % 97 == 0 ? 0.25 : 0.0);  // a few zero steps
      }
      auto expected = Out(n);
      reference::DifferenceQuotient(k, y.data(), x.data(), expected.data(), n);
      auto out = Out(n);
      ASSERT_EQ(DifferentiateDouble(k, y.data(), x.data(), out.data(), n, r.ui), 1);
      EXPECT_EQ(out, expected) << n << " " << k;
      auto inPlaceY = y;
      ASSERT_EQ(DifferentiateDouble(k, inPlaceY.data(), x.data(), inPlaceY.data(), n, r.ui), 1);
      // Only the interior is compared. The end entries are not written, so in place they keep y's
      // values while expected holds -999 there.
      for (int i = 1; i < n - 1; ++i) ASSERT_EQ(inPlaceY[i], expected[i]) << n << " " << k << " out = y at " << i;
      auto inPlaceX = x;
      ASSERT_EQ(DifferentiateDouble(k, y.data(), inPlaceX.data(), inPlaceX.data(), n, r.ui), 1);
      for (int i = 1; i < n - 1; ++i) ASSERT_EQ(inPlaceX[i], expected[i]) << n << " " << k << " out = x at " << i;
      std::vector<double> zero(n, 0.0);
      reference::DifferenceQuotient(k, zero.data(), x.data(), expected.data(), n);
      ASSERT_EQ(DifferentiateDouble(k, zero.data(), x.data(), out.data(), n, r.ui), 1);
      EXPECT_EQ(out, expected) << "zero " << n << " " << k;
    }
}

TEST_F(DerivativeTest, DifferenceQuotientRefusals) {
  const struct {
    int k, n;
    std::string message;
  } cases[] = {
      {0, 10, "nPointInterval must be more than 1"},
      {21, 100, "nPointInterval must be less than 20"},
      {3, 5, "nDataNumber must be more than 2 times of nPointInterval"},
  };
  std::vector<double> v(100, 1.0);
  for (const auto& c : cases) {
    testing::RecordingUi ui;
    auto out = Out(100);
    EXPECT_EQ(DifferentiateDouble(c.k, v.data(), v.data(), out.data(), c.n, ui.ui), -1);
    EXPECT_EQ(ui.messages.texts, std::vector<std::string>{c.message});
    EXPECT_EQ(out, Out(100));
  }
  // The bounds themselves are accepted.
  auto out = Out(100);
  // k = 20 with n = 40 = 2k, and k = 1 with n = 2, are accepted at the two ends of the interval
  // range.
  EXPECT_EQ(DifferentiateDouble(20, v.data(), v.data(), out.data(), 40, r.ui), 1);
  EXPECT_EQ(DifferentiateDouble(1, v.data(), v.data(), out.data(), 2, r.ui), 1);
}

}  // namespace
}  // namespace zyrak::dsp
