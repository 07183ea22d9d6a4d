// Plain loops of the toolbox's arithmetic, written straight from the
// definitions with no helper layers: the baselines the benchmarks measure
// against, and the bit-exact oracles of the tests that guard the faster
// in-place and reordered versions.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace zyrak::dsp::reference {

inline void MovingAverage(const double* in, double* out, int32_t n, int32_t h) {
  for (int32_t i = 0; i < n; ++i) out[i] = in[i];
  for (int32_t i = h; i < n - h; ++i) {
    double sum = 0.0;
    for (int32_t k = i - h; k <= i + h; ++k) sum += in[k];
    out[i] = sum / (2 * h + 1);
  }
}

// The classic quadratic Savitzky-Golay tables, outermost weight first.
inline void SavitzkyGolayTable(const double* in, double* out, int32_t n, int32_t w) {
  static const double kWeights[4][6] = {
      {-3, 12, 17}, {-2, 3, 6, 7}, {-21, 14, 39, 54, 59}, {-36, 9, 44, 69, 84, 89}};
  static const double kDivisor[4] = {35, 21, 231, 429};
  const double* c = kWeights[w - 2];
  for (int32_t i = 0; i < n; ++i) out[i] = in[i];
  for (int32_t i = w; i < n - w; ++i) {
    double sum = c[0] * (in[i - w] + in[i + w]);
    for (int32_t d = w - 1; d >= 1; --d) sum += c[w - d] * (in[i - d] + in[i + d]);
    sum += c[w] * in[i];
    out[i] = sum / kDivisor[w - 2];
  }
}

// The transform exactly as defined: twiddles computed per m, and for each m
// the butterflies of the stage visited with stride 2 half.
inline void UnitaryFFT(double* re, double* im, int32_t n, int32_t sign) {
  const double s = static_cast<double>(std::sqrt(static_cast<float>(1.0 / n)));
  int32_t j = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (j >= i) {
      re[i] *= s;
      im[i] *= s;
      if (j != i) {
        re[j] *= s;
        im[j] *= s;
      }
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
    int32_t m = n / 2;
    while (m >= 1 && j >= m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
  for (int32_t half = 1; half < n; half *= 2) {
    const double theta = sign * 3.1415927410125732 / half;
    for (int32_t m = 0; m < half; ++m) {
      const double wr = std::cos(m * theta), wi = std::sin(m * theta);
      for (int32_t i = m; i < n; i += 2 * half) {
        const int32_t k = i + half;
        const double tr = re[k] * wr - im[k] * wi;
        const double ti = im[k] * wr + re[k] * wi;
        re[k] = re[i] - tr;
        im[k] = im[i] - ti;
        re[i] = re[i] + tr;
        im[i] = im[i] + ti;
      }
    }
  }
}

inline void FourierLowPass(const double* in, double* out, int32_t n, int32_t p) {
  std::vector<double> re(in, in + n), im(n, 0.0);
  UnitaryFFT(re.data(), im.data(), n, 1);
  const int32_t half = n / 2;
  const int32_t K = 30 - static_cast<int32_t>((half - 30.0) * p / -100.0);
  re[half] = im[half] = re[half - 1] = im[half - 1] = 0.0;
  for (int32_t k = 1; k <= K - 2; ++k) {
    const double f = static_cast<double>(k) / K;
    re[half + k] *= f;
    im[half + k] *= f;
    re[half - 1 - k] *= f;
    im[half - 1 - k] *= f;
  }
  UnitaryFFT(re.data(), im.data(), n, -1);
  for (int32_t i = 0; i < n; ++i) out[i] = re[i];
}

// The difference quotient over k points of y normalised by its largest
// interior value, through a normalised copy of the whole spectrum.
inline void DifferenceQuotient(int32_t k, const double* y, const double* x, double* out, int32_t n) {
  std::vector<double> ny(n, 0.0);
  double maximum = -65535.0;
  for (int32_t i = 1; i <= n - 2; ++i)
    if (y[i] > maximum) maximum = y[i];
  if (maximum != 0.0)
    for (int32_t i = 1; i <= n - 2; ++i) ny[i] = y[i] / maximum;
  for (int32_t j = 1; j <= n - 2; ++j) {
    if (j + k > n - 1) {
      out[j] = 0.0;
      continue;
    }
    const double dx = x[j + k] - x[j];
    out[j] = dx == 0.0 ? 0.0 : (ny[j + k] - ny[j]) / dx;
  }
}

// Convolution with 2h + 1 weights in window order.
inline void Convolve(const double* c, int32_t h, const double* in, double* out, int32_t n) {
  for (int32_t i = h; i < n - h; ++i) {
    double sum = 0.0;
    for (int32_t k = 0; k <= 2 * h; ++k) sum += c[k] * in[i - h + k];
    out[i] = sum;
  }
}

inline double Power(double x, int32_t k) {
  if (k == 0) return 1.0;
  if (x == 0.0) return 0.0;
  if (k == 1) return x;
  if (k == 2) return x * x;
  return std::pow(x, static_cast<double>(k));
}

// Elimination with scaled partial pivoting and back substitution on the
// normal equations of a cubic: S[e] = sum of x^e, b[i] = sum of x^i y.
inline void SolveCubic(const double* S, double* b, double* c) {
  double a[4][4], s[4];
  int32_t l[4];
  for (int32_t i = 0; i < 4; ++i) {
    l[i] = i;
    s[i] = 0.0;
    for (int32_t j = 0; j < 4; ++j) {
      a[i][j] = S[i + j];
      if (std::fabs(a[i][j]) > s[i]) s[i] = std::fabs(a[i][j]);
    }
  }
  for (int32_t k = 0; k < 3; ++k) {
    int32_t best = k;
    double ratio = std::fabs(a[l[k]][k]) / s[l[k]];
    for (int32_t j = k + 1; j < 4; ++j)
      if (std::fabs(a[l[j]][k]) / s[l[j]] > ratio) {
        ratio = std::fabs(a[l[j]][k]) / s[l[j]];
        best = j;
      }
    std::swap(l[k], l[best]);
    for (int32_t i = k + 1; i < 4; ++i) {
      const double r = a[l[i]][k] / a[l[k]][k];
      for (int32_t col = k + 1; col < 4; ++col) a[l[i]][col] -= r * a[l[k]][col];
      b[l[i]] -= r * b[l[k]];
    }
  }
  c[3] = b[l[3]] / a[l[3]][3];
  for (int32_t i = 2; i >= 0; --i) {
    double sum = 0.0;
    for (int32_t j = i + 1; j < 4; ++j) sum += a[l[i]][j] * c[j];
    c[i] = (b[l[i]] - sum) / a[l[i]][i];
  }
}

// Least-squares cubic: the seven power sums and four moments in one pass,
// then the elimination above.
inline void PolyFit3(const double* x, const double* y, int32_t n, double* c) {
  double S[7] = {0, 0, 0, 0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
  for (int32_t k = 0; k < n; ++k) {
    double p[7];
    for (int32_t e = 0; e < 7; ++e) p[e] = Power(x[k], e);
    for (int32_t e = 0; e < 7; ++e) S[e] += p[e];
    for (int32_t e = 0; e < 4; ++e) b[e] += p[e] * y[k];
  }
  SolveCubic(S, b, c);
}

// One segment of the resampled export: pixel - base as a cubic in
// t = (v - centre) * invScale, where centre is the middle of the segment's
// axis samples and 1 / invScale the power of two just above half their span,
// evaluated in pairs: (c0 + c1 t) + t^2 (c2 + c3 t).
struct Segment {
  double centre = 0.0, invScale = 1.0, base = 0.0;
  double c[4] = {0, 0, 0, 0};
};

inline double PixelAt(const Segment& s, double v) {
  const double t = (v - s.centre) * s.invScale;
  return s.base + ((s.c[0] + s.c[1] * t) + (t * t) * (s.c[2] + s.c[3] * t));
}

inline double Cubic(const double* c, double x) {
  double sum = 0.0;
  for (int32_t i = 0; i < 4; ++i) sum = sum + Power(x, i) * c[i];
  return sum;
}

// The per-output loop of the export for given axis values v[i] (the
// wavelength itself for nOption 0, 1e7 / x for wavenumbers), inverse
// polynomial b, segment table and segment width.
inline void ResampleAt(const double* b, const Segment* segments, int32_t width, const double* spectrum,
                       int32_t pixels, const double* v, int32_t count, double* out) {
  for (int32_t i = 0; i < count; ++i) {
    const double position = Cubic(b, v[i]) / width;
    int32_t seg = position > 0.0 ? (position >= 9.0 ? 9 : static_cast<int32_t>(position)) : 0;
    const double p = PixelAt(segments[seg], v[i]);
    if (!(p > -1.0 && p < pixels)) continue;
    const int32_t k = static_cast<int32_t>(p);
    if (k <= pixels - 2) {
      out[i] = (p - k) * (spectrum[k + 1] - spectrum[k]) + spectrum[k];
    } else {
      out[i] = spectrum[k];
    }
  }
}

// The wavelength export (nOption 0) from start every inc.
inline void ResampleWavelength(const double* b, const Segment* segments, int32_t width, const double* spectrum,
                               int32_t pixels, int32_t start, int32_t inc, int32_t count, double* out) {
  std::vector<double> v(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) v[i] = start + static_cast<double>(i) * inc;
  ResampleAt(b, segments, width, spectrum, pixels, v.data(), count, out);
}

}  // namespace zyrak::dsp::reference

namespace zyrak::dsp::reference {

// The ten segment cubics of the wavelength export: every tenth pixel of the
// segment plus the next sample position (kept inside the spectrum) as the
// closing point, pixel fitted against wavelength in the segment's centred
// and scaled variable.
inline void BuildSegments(const double* a, int32_t pixels, Segment* segments) {
  const int32_t width = pixels / 10, samples = width / 10;
  std::vector<double> axis(samples + 1), pixel(samples + 1);
  for (int32_t k = 0; k < 10; ++k) {
    for (int32_t j = 0; j <= samples; ++j) {
      const int32_t p = std::min(k * width + 10 * j, pixels - 1);
      pixel[j] = p;
      axis[j] = Cubic(a, p);
    }
    Segment& s = segments[k];
    const double lo = *std::min_element(axis.begin(), axis.end());
    const double hi = *std::max_element(axis.begin(), axis.end());
    const double half = (hi - lo) / 2;
    s.centre = lo + half;
    double scale = 1.0;  // a flat axis keeps 1 (its fit is singular anyway)
    if (half > 0) {
      while (scale <= half) scale *= 2;
      while (scale / 2 > half) scale /= 2;
    }
    s.invScale = 1.0 / scale;
    s.base = pixel[0];
    double S[7] = {0, 0, 0, 0, 0, 0, 0}, m[4] = {0, 0, 0, 0};
    for (int32_t j = 0; j <= samples; ++j) {
      const double t = (axis[j] - s.centre) * s.invScale;
      const double y = pixel[j] - s.base;
      double p = 1.0;
      for (int32_t e = 0; e < 7; ++e) {
        S[e] += p;
        if (e < 4) m[e] += p * y;
        p *= t;
      }
    }
    SolveCubic(S, m, s.c);
  }
}

}  // namespace zyrak::dsp::reference
