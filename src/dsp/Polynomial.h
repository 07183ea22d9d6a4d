// Integer powers, polynomial evaluation and least-squares polynomial fits.
// Coefficient arrays are in ascending powers: c[0] is the constant term, a
// polynomial of order n has n + 1 coefficients.
#pragma once

#include <cstdint>

namespace zyrak::dsp {

// x to the power k (k >= 0) with the values of the library power function;
// k = 0 gives 1.0 for every x (0^0 included), x = 0 gives 0.0 for every k > 0.
// A whole-number x whose power stays below 2^53 is multiplied out: every
// partial product is then a whole number held exactly, so the result is the
// exact power, which is what pow returns for it.
double IntPower(double x, int32_t k);

// Sum of IntPower(x, i) * coefs[i] for i = 0..order, each term computed on its
// own and added in ascending i (no Horner scheme: wavelength calibrations were
// made with this summation and stay bit-identical). 0.0 for order < 0.
double PolyCalc(const double* coefs, int32_t order, double x);

// Result codes of PolyFit.
inline constexpr int32_t kPolyFitOk = 1;
inline constexpr int32_t kPolyFitFailed = -1;

// Least-squares polynomial of `order` through (x[i], y[i]), i < count, by the
// normal equations and Gaussian elimination with scaled partial pivoting.
// Writes order + 1 coefficients and returns kPolyFitOk. Returns kPolyFitFailed
// for null arrays, count < 1, order < 0 or an order too large to hold, and
// also when the system is singular (all x equal, fewer distinct x than
// coefficients, non-finite input): the coefficients it wrote are then not
// finite.
int32_t PolyFit(const double* x, const double* y, int32_t count, double* coefs, int32_t order);

// The solving half of PolyFit, for callers that form the sums themselves:
// powerSums[p] = sum of x^p (p = 0 .. 2 order), moments[i] = sum of x^i y
// (i = 0 .. order; overwritten). Writes order + 1 coefficients; kPolyFitOk, or
// kPolyFitFailed when they are not finite (a singular system).
int32_t SolveNormalEquations(const double* powerSums, double* moments, int32_t order, double* coefs);

}  // namespace zyrak::dsp
