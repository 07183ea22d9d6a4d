#include "dsp/UnitaryFFT.h"

#include <cmath>
#include <utility>
#include <vector>

namespace zyrak::dsp {

bool IsPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

bool UnitaryFFT(double* re, double* im, int32_t n, int32_t sign) {
  if (re == nullptr || im == nullptr || !IsPowerOfTwo(n)) return false;

  // The scale and pi are single-precision values on purpose: stored spectra
  // were smoothed with them, and matching them keeps results bit-identical.
  const double scale = static_cast<double>(std::sqrt(static_cast<float>(1.0 / n)));
  constexpr double kPi = 3.1415927410125732;

  // Bit-reversal reordering; each element is scaled exactly once on the way.
  int32_t j = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (j >= i) {
      re[i] *= scale;
      im[i] *= scale;
      if (j != i) {
        re[j] *= scale;
        im[j] *= scale;
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
      }
    }
    int32_t m = n / 2;
    while (m >= 1 && j >= m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }

  // Butterflies. The twiddle factors of a stage are computed directly (no
  // recurrence, so no drift) once per stage, and the stage is then walked
  // block by block: each butterfly is independent of the others in its stage,
  // so this order gives the same numbers as walking twiddle by twiddle while
  // touching memory sequentially.
  std::vector<double> wr(static_cast<size_t>(n / 2 > 0 ? n / 2 : 1));
  std::vector<double> wi(wr.size());
  for (int32_t half = 1; half < n; half *= 2) {
    const double theta = sign * kPi / half;
    for (int32_t m = 0; m < half; ++m) {
      wr[m] = std::cos(m * theta);
      wi[m] = std::sin(m * theta);
    }
    const int32_t step = 2 * half;
    for (int32_t base = 0; base < n; base += step) {
      double* r0 = re + base;
      double* i0 = im + base;
      double* r1 = r0 + half;
      double* i1 = i0 + half;
      for (int32_t m = 0; m < half; ++m) {
        const double tr = r1[m] * wr[m] - i1[m] * wi[m];
        const double ti = i1[m] * wr[m] + r1[m] * wi[m];
        r1[m] = r0[m] - tr;
        i1[m] = i0[m] - ti;
        r0[m] = r0[m] + tr;
        i0[m] = i0[m] + ti;
      }
    }
  }
  return true;
}

}  // namespace zyrak::dsp
