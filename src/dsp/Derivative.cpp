#include "dsp/Derivative.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "dsp/Containers.h"
#include "dsp/Savgol.h"
#include "platform/Ui.h"

namespace zyrak::dsp {

namespace {

std::string Format(const char* pattern, int32_t a, int32_t b) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

bool RefuseWidePointHalf(int32_t pointHalf, Ui& ui) {
  if (pointHalf <= kMaxPointHalf) return false;
  ui.Message("nPointHalf must be equal or less than 31");
  return true;
}

// Shared by both convert functions once their own argument checks passed.
template <class In>
int32_t Convert(int32_t type, int32_t h, int32_t polynomialOrder, int32_t derivativeOrder, const In* in, double* out,
                int32_t count, Ui& ui) {
  // The weights are computed on every call, whatever the type, as callers
  // have always seen them: a pair savgol refuses shows its message for every
  // type. Only the filter that needs the weights then refuses to run.
  const int32_t np = 2 * h + 1;
  DoubleVector c(np);
  const bool weightsOk = savgol(c, np, h, h, derivativeOrder, polynomialOrder, ui);

  if (type == kSavitzkyGolay) {
    if (!weightsOk) return -1;
    // Plain locals: the stores to out must not make the compiler reload the
    // weight table's address for every point.
    const double* weights = c.Data();
    const int32_t end = count - h;
    for (int32_t i = h; i < end; ++i) {
      const In* window = in + (i - h);
      double sum = 0.0;
      for (int32_t k = 0; k < np; ++k) sum += weights[k] * static_cast<double>(window[k]);
      out[i] = sum;
    }
  } else if (type == kCentralDifference) {
    for (int32_t i = 1; i < count - 1; ++i) {
      const double prev = static_cast<double>(in[i - 1]);
      const double here = static_cast<double>(in[i]);
      const double next = static_cast<double>(in[i + 1]);
      out[i] = ((here - prev) + (next - here)) * 0.5;
    }
  }
  return 1;
}

}  // namespace

int32_t ConvertDerivativeDouble(int32_t type, int32_t pointHalf, int32_t polynomialOrder, int32_t derivativeOrder,
                                const double* in, double* out, int32_t count, Ui& ui) {
  if (pointHalf < 2) {
    ui.Message("nPointHalf must be more than 1");
    return -1;
  }
  if (derivativeOrder > polynomialOrder) {
    ui.Message("nDerivativeOrder must be equal or less than nPolynominalOrder");
    return -1;
  }
  if (int64_t{pointHalf} * 2 + 1 < int64_t{polynomialOrder} + 1) {
    ui.Message(Format("the nPointHalf must be equal or more than %d when the nPolynominalOrder is %d",
                      static_cast<int32_t>((int64_t{polynomialOrder} + 1) / 2), polynomialOrder));
    return -1;
  }
  if (RefuseWidePointHalf(pointHalf, ui)) return -1;
  return Convert(type, pointHalf, polynomialOrder, derivativeOrder, in, out, count, ui);
}

int32_t ConvertDerivativeInt(int32_t type, int32_t pointHalf, int32_t polynomialOrder, int32_t derivativeOrder,
                             const uint16_t* in, double* out, int32_t count, Ui& ui) {
  if (pointHalf < 2) {
    ui.Message("the nPointHalf must be more than 1");
    return -1;
  }
  const int64_t t = (int64_t{derivativeOrder} / 2) * 2 + 3;
  if (int64_t{pointHalf} * 2 + 1 < t) {
    ui.Message(Format("the nPointHalf must be more than %d when the nDerivativeOrder is %d", static_cast<int32_t>(t / 2),
                      derivativeOrder));
    return -1;
  }
  if (RefuseWidePointHalf(pointHalf, ui)) return -1;
  return Convert(type, pointHalf, polynomialOrder, derivativeOrder, in, out, count, ui);
}

int32_t DifferentiateDouble(int32_t interval, const double* y, const double* x, double* out, int32_t count, Ui& ui) {
  const int32_t k = interval;
  const int32_t n = count;
  if (k < 1) {
    ui.Message("nPointInterval must be more than 1");
    return -1;
  }
  if (k > 20) {
    ui.Message("nPointInterval must be less than 20");
    return -1;
  }
  if (n < 2 * k) {
    ui.Message("nDataNumber must be more than 2 times of nPointInterval");
    return -1;
  }
  if (n < 1) {
    ui.Message("nDataNumber must be more than 1");
    return -1;
  }

  double maximum = -65535.0;
  for (int32_t i = 1; i <= n - 2; ++i)
    if (y[i] > maximum) maximum = y[i];

  // The quotient reads the spectrum normalised by that maximum over the
  // interior points 1 .. n - 2, and as 0.0 at both ends (and everywhere when
  // the maximum is 0). The normalised values are made a block at a time into
  // a small buffer instead of an n-long copy: a block's outputs need its own
  // points and the k after it. A block reads the spectrum only from its own
  // first point on, so out may be y or x itself.
  const bool scaled = maximum != 0.0;
  constexpr int32_t kBlock = 1024;
  double normalised[kBlock + 20];
  // The partner point of the last k - 1 outputs lies past the data; they
  // get 0.0, the same value as a flat step.
  const int32_t lastWithPartner = n - 1 - k;
  for (int32_t first = 1; first <= lastWithPartner; first += kBlock) {
    const int32_t end = std::min(first + kBlock, lastWithPartner + 1);  // outputs [first, end)
    const int32_t needed = end + k;                                       // normalised [first, needed)
    const int32_t interiorEnd = std::min(needed, n - 1);
    if (scaled) {
      for (int32_t i = first; i < interiorEnd; ++i) normalised[i - first] = y[i] / maximum;
    } else {
      std::fill(normalised, normalised + (interiorEnd - first), 0.0);
    }
    std::fill(normalised + (interiorEnd - first), normalised + (needed - first), 0.0);
    for (int32_t j = first; j < end; ++j) {
      const double dx = x[j + k] - x[j];
      out[j] = dx == 0.0 ? 0.0 : (normalised[j - first + k] - normalised[j - first]) / dx;
    }
  }
  for (int32_t j = std::max(lastWithPartner + 1, 1); j <= n - 2; ++j) out[j] = 0.0;
  return 1;
}

}  // namespace zyrak::dsp
