// Derivatives of spectra: Savitzky-Golay smoothing/derivatives or a central
// difference (on double or raw 16-bit data), and a normalised difference
// quotient against an x axis. Argument errors show their message and return -1.
#pragma once

#include <cstdint>

namespace zyrak {
class Ui;
}

namespace zyrak::dsp {

enum DerivativeType : int32_t {
  kCentralDifference = 0,
  kSavitzkyGolay = 1,
};

// Widest Savitzky-Golay half-width the convert functions take: the weight
// table holds 64 values, a window of at most 63 points.
inline constexpr int32_t kMaxPointHalf = 31;

// type 1: out[i] = sum_k c[k] * in[i - h + k] for h <= i < count - h, with the
//         savgol weights for half-width h, polynomial order `polynomialOrder`
//         and derivative order `derivativeOrder` (0 smooths, 1 gives the first
//         derivative per pixel, 2 the second per pixel squared).
// type 0: out[i] = ((in[i] - in[i-1]) + (in[i+1] - in[i])) * 0.5, 1 <= i < count - 1.
// other types write nothing. Outputs outside those ranges are left as they
// were. Returns 1, or -1 after an argument message (nothing written). `in`
// and `out` must hold `count` values.
int32_t ConvertDerivativeDouble(int32_t type, int32_t pointHalf, int32_t polynomialOrder, int32_t derivativeOrder,
                                const double* in, double* out, int32_t count, Ui& ui);

// The same over raw 16-bit values, with the 16-bit variant's own argument
// checks (it does not compare the derivative with the polynomial order; an
// inconsistent pair is caught by savgol's "bad args in savgol").
int32_t ConvertDerivativeInt(int32_t type, int32_t pointHalf, int32_t polynomialOrder, int32_t derivativeOrder,
                             const uint16_t* in, double* out, int32_t count, Ui& ui);

// Difference quotient over `interval` points (1..20) of y normalised by its
// largest interior value, against x: out[j] = (ny[j+k] - ny[j]) / (x[j+k] - x[j])
// for 1 <= j <= count - 2 (0.0 where the x step is zero, and 0.0 for the last
// k - 1 points whose partner would lie past the data). out[0] and
// out[count-1] are not written. Returns 1, or -1 after an argument message.
int32_t DifferentiateDouble(int32_t interval, const double* y, const double* x, double* out, int32_t count, Ui& ui);

}  // namespace zyrak::dsp
