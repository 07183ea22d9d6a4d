// In-place complex FFT scaled by 1/sqrt(n) in both directions, so a forward
// pass followed by an inverse pass returns the input (to rounding).
#pragma once

#include <cstdint>

namespace zyrak::dsp {

// True when n is a power of two (1, 2, 4, ...).
bool IsPowerOfTwo(int32_t n);

// Transforms the n points (re[i], im[i]) in place:
//   X[k] = s * sum_t x[t] * exp(sign * i * pi_f * 2 k t / n),
// with s = sqrt(1/n) rounded to single precision (1/n and the root each
// rounded to float) and pi_f = 3.1415927410125732, the single-precision pi.
// sign +1 is the direction the Fourier smoothing calls forward, -1 the inverse.
// Returns false, touching nothing, when n is not a power of two or the
// arrays are null.
bool UnitaryFFT(double* re, double* im, int32_t n, int32_t sign);

}  // namespace zyrak::dsp
