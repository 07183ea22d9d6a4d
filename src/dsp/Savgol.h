// Savitzky-Golay convolution weights by least squares over the window.
#pragma once

#include <cstdint>

#include "dsp/Containers.h"

namespace zyrak {
class Ui;
}

namespace zyrak::dsp {

// Fills coefs[0 .. np-1] with the weights for a window of nl points left and
// nr points right of the centre, derivative order ld and polynomial order m.
// The weights stand in natural window order (index 0 is the leftmost point,
// index nl the centre, the rest zero) and already carry ld!, so convolving a
// spectrum with them gives the ld-th derivative per pixel step.
//
// Returns false after showing "bad args in savgol" when np < nl + nr + 1,
// nl < 0, nr < 0, ld > m, nl + nr < m, ld < 0, m < 0 or np > coefs.Size();
// coefs is then left untouched.
bool savgol(DoubleVector& coefs, int32_t np, int32_t nl, int32_t nr, int32_t ld, int32_t m, Ui& ui);

}  // namespace zyrak::dsp
