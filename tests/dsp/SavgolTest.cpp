/*
 * Checks the LU pair and the Savitzky-Golay weight routine. ludcmp factors a matrix in place,
 * filling perm and a ±1 parity, and reports trouble through the recording UI; lubksb then
 * overwrites the right-hand side with the solution. savgol fills np weights for nl points to the
 * left, nr to the right, derivative order ld and polynomial order m. On bad arguments it returns
 * false and leaves the output untouched. Its weights are checked against known values, against
 * moment conditions and against an independent long-double least-squares solution.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MessageRecorder.h"
#include "dsp/LinearAlgebra.h"
#include "dsp/Savgol.h"

namespace zyrak::dsp {
namespace {

TEST(Lu, SolvesAPermutedSystem) {
  testing::RecordingUi r;
  // Needs row exchanges: the first pivot is zero.
  const double m[3][3] = {{0, 2, 1}, {1, 1, 1}, {4, -1, 3}};
  // b is built as m·x, so a correct solve returns x; the first row, for example, gives 0·1.5 +
  // 2·(−2) + 1·0.25 = −3.75.
  const double x[3] = {1.5, -2.0, 0.25};
  DoubleMatrix a(3, 3);
  DoubleVector b(3);
  for (int i = 0; i < 3; ++i) {
    b[i] = 0;
    for (int j = 0; j < 3; ++j) {
      a[i][j] = m[i][j];
      b[i] += m[i][j] * x[j];
    }
  }
  IntVector perm(3);
  double parity = 0;
  // ludcmp overwrites a with its factors and perm with the row order; lubksb needs both as left
  // and replaces b with the solution.
  ludcmp(a, perm, parity, r.ui);
  lubksb(a, perm, b);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], x[i], 1e-14);
  // The swaps themselves are not checked here, only that parity comes back as +1 or −1.
  EXPECT_TRUE(parity == 1.0 || parity == -1.0);
  EXPECT_TRUE(r.messages.texts.empty());
}

TEST(Lu, ZeroRowIsReportedAndStaysFinite) {
  testing::RecordingUi r;
  DoubleMatrix a(2, 2);
  a[0][0] = 1; a[0][1] = 2;
  a[1][0] = 0; a[1][1] = 0;
  IntVector perm(2);
  double parity = 0;
  // The second row is all zero, so no nonzero pivot exists for it.
  ludcmp(a, perm, parity, r.ui);
  ASSERT_EQ(r.messages.texts.size(), 1u);
  EXPECT_EQ(r.messages.texts[0], "Singular matrix in routine ludcmp");
  // Even after the singular report, perm holds only valid row indices.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(perm[i] >= 0 && perm[i] < 2);
  EXPECT_EQ(a[1][1], 1e-20);  // the zero pivot is replaced
}

TEST(Savgol, FivePointQuadraticWeights) {
  testing::RecordingUi r;
  DoubleVector c(5);
  ASSERT_TRUE(savgol(c, 5, 2, 2, 0, 2, r.ui));
  // These sum to (−3 + 12 + 17 + 12 − 3)/35 = 1, so a constant passes unchanged.
  const double expected[] = {-3.0 / 35, 12.0 / 35, 17.0 / 35, 12.0 / 35, -3.0 / 35};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(c[i], expected[i], 1e-15) << i;
}

TEST(Savgol, FirstDerivativeWeightsAnnihilateConstantsAndMeasureSlope) {
  testing::RecordingUi r;
  DoubleVector c(9);
  // An asymmetric window: 3 points left, 5 right, first derivative of a cubic fit.
  ASSERT_TRUE(savgol(c, 9, 3, 5, 1, 3, r.ui));
  double sum = 0, moment = 0;
  // c[k + 3] is the weight of offset k, so the weights run from the leftmost point.
  for (int k = -3; k <= 5; ++k) {
    sum += c[k + 3];
    moment += c[k + 3] * k;
  }
  // On f(k) = k the weights must give slope 1 (Σ c_k·k = 1), and Σ c_k = 0 makes any constant
  // vanish.
  EXPECT_NEAR(sum, 0.0, 1e-12);
  EXPECT_NEAR(moment, 1.0, 1e-12);
}

// Weights straight from their definition, c = ld! * e_ld^T (V^T V)^-1 V^T with
// V[k][p] = k^p, by Gauss-Jordan in long double.
std::vector<long double> ReferenceWeights(int nl, int nr, int ld, int m) {
  const int n = m + 1;
  // g is the augmented matrix [VᵀV | I]; entry (p, q) of VᵀV is the sum of k^(p+q) over the
  // window.
  std::vector<std::vector<long double>> g(n, std::vector<long double>(2 * n, 0));
  for (int p = 0; p < n; ++p) {
    for (int q = 0; q < n; ++q)
      for (int k = -nl; k <= nr; ++k) g[p][q] += std::pow(static_cast<long double>(k), p + q);
    g[p][n + p] = 1;
  }
  // Gauss-Jordan with partial pivoting: after this loop the right half holds (VᵀV)⁻¹.
  for (int col = 0; col < n; ++col) {
    int best = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(g[r][col]) > std::fabs(g[best][col])) best = r;
    std::swap(g[col], g[best]);
    const long double pivot = g[col][col];
    for (auto& v : g[col]) v /= pivot;
    for (int r = 0; r < n; ++r) {
      if (r == col) continue;
      const long double f = g[r][col];
      for (int j = 0; j < 2 * n; ++j) g[r][j] -= f * g[col][j];
    }
  }
  long double factorial = 1;
  // For ld = 0 and ld = 1 the factor stays 1; for ld = 3 it becomes 6.
  for (int i = 2; i <= ld; ++i) factorial *= i;
  std::vector<long double> c;
  for (int k = -nl; k <= nr; ++k) {
    long double v = 0;
    // Row ld of the inverse times column k of Vᵀ: the sum over p of inv[ld][p]·k^p.
    for (int p = 0; p < n; ++p) v += g[ld][n + p] * std::pow(static_cast<long double>(k), p);
    c.push_back(v * factorial);
  }
  return c;
}

TEST(Savgol, MatchesTheDefiningLeastSquaresOverAGrid) {
  testing::RecordingUi r;
  for (int nl = 0; nl <= 6; nl += 2)
    for (int nr : {0, 1, 4, 7})
      for (int m = 0; m <= 4; ++m)
        for (int ld = 0; ld <= m; ++ld) {
          // A window of nl + nr + 1 points has too few points for a degree-m fit when nl + nr < m,
          // and savgol refuses those.
          if (nl + nr < m) continue;
          const int np = nl + nr + 1;
          DoubleVector c(np);
          ASSERT_TRUE(savgol(c, np, nl, nr, ld, m, r.ui));
          const auto ref = ReferenceWeights(nl, nr, ld, m);
          // The tolerance is relative, 1e-9·(1 + |ref|), so a weight near 10 may differ by about
          // 1.1e-8.
          for (int i = 0; i < np; ++i)
            EXPECT_NEAR(c[i], static_cast<double>(ref[i]), 1e-9 * (1 + std::fabs(static_cast<double>(ref[i]))))
                << "nl " << nl << " nr " << nr << " ld " << ld << " m " << m << " i " << i;
        }
  // One recorder spans the whole grid, so a single report anywhere fails this.
  EXPECT_TRUE(r.messages.texts.empty());
}

TEST(Savgol, BadArgumentsAreReportedAndNothingIsWritten) {
  struct Case {
    int np, nl, nr, ld, m;
  } cases[] = {
      {4, 2, 2, 0, 2},   // window larger than np
      {5, -1, 2, 0, 2},  // negative left
      {5, 2, -1, 0, 2},  // negative right
      {5, 2, 2, 3, 2},   // derivative above the order
      {3, 1, 1, 0, 3},   // order above the window
      {5, 2, 2, -1, 2},  // negative derivative
      {5, 2, 2, -2, -1}, // negative order
      {9, 4, 4, 0, 2},   // np beyond the table
  };
  for (const Case& k : cases) {
    testing::RecordingUi r;
    DoubleVector c(5);
    // c has five slots preset to 42; the np = 9 case shows savgol must reject before writing to an
    // output shorter than the window.
    for (int i = 0; i < 5; ++i) c[i] = 42.0;
    EXPECT_FALSE(savgol(c, k.np, k.nl, k.nr, k.ld, k.m, r.ui));
    ASSERT_EQ(r.messages.texts.size(), 1u);
    EXPECT_EQ(r.messages.texts[0], "bad args in savgol");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c[i], 42.0);
  }
}

}  // namespace
}  // namespace zyrak::dsp
