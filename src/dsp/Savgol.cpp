#include "dsp/Savgol.h"

#include <algorithm>
#include <cmath>

#include "dsp/LinearAlgebra.h"
#include "platform/Ui.h"

namespace zyrak::dsp {

namespace {

// k^e for an integer k, as the library power function gives it: built by
// multiplication while every partial product is an exactly representable
// integer (pow returns exactly that value then), by pow beyond.
double IntegerPower(int32_t k, int32_t e) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53
  double r = 1.0;
  for (int32_t i = 0; i < e; ++i) {
    r *= k;
    if (std::fabs(r) > kExactLimit) return std::pow(static_cast<double>(k), static_cast<double>(e));
  }
  return r;
}

}  // namespace

bool savgol(DoubleVector& coefs, int32_t np, int32_t nl, int32_t nr, int32_t ld, int32_t m, Ui& ui) {
  // Widened so that absurd window sizes cannot overflow the tests themselves.
  const int64_t window = int64_t{nl} + nr + 1;
  // Besides the classic conditions, a negative order or a table shorter than
  // np would index outside the arrays: the same message, and nothing is written.
  if (np < window || nl < 0 || nr < 0 || ld > m || window - 1 < m || ld < 0 || m < 0 || np > coefs.Size()) {
    ui.Message("bad args in savgol");
    return false;
  }

  const int32_t size = m + 1;
  DoubleMatrix a(size, size);
  for (int32_t ipj = 0; ipj <= 2 * m; ++ipj) {
    double sum = ipj == 0 ? 1.0 : 0.0;
    for (int32_t k = 1; k <= nr; ++k) sum += IntegerPower(k, ipj);
    for (int32_t k = 1; k <= nl; ++k) sum += IntegerPower(-k, ipj);
    const int32_t mm = std::min(ipj, 2 * m - ipj);
    for (int32_t imj = -mm; imj <= mm; imj += 2) a[(ipj + imj) / 2][(ipj - imj) / 2] = sum;
  }

  IntVector permutation(size);
  double parity = 0.0;
  ludcmp(a, permutation, parity, ui);
  DoubleVector b(size);
  for (int32_t j = 0; j < size; ++j) b[j] = 0.0;
  b[ld] = 1.0;
  lubksb(a, permutation, b);

  double factorial = 1.0;
  for (int32_t i = 2; i <= ld; ++i) factorial *= i;

  for (int32_t k = 0; k < np; ++k) coefs[k] = 0.0;
  for (int32_t k = -nl; k <= nr; ++k) {
    double sum = b[0];
    double power = 1.0;
    for (int32_t p = 1; p <= m; ++p) {
      power *= k;
      sum += b[p] * power;
    }
    coefs[k + nl] = sum * factorial;
  }
  return true;
}

}  // namespace zyrak::dsp
