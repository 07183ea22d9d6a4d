#include "dsp/DataExport.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "dsp/ExportSegments.h"
#include "dsp/Polynomial.h"
#include "platform/Ui.h"

namespace zyrak::dsp {

namespace {

constexpr int32_t kSampleStep = 10;

// Truncates toward zero when the value fits an int32_t; NaN and values
// beyond the range (a wavenumber of 1e7 / 0, say) give `fallback`.
int32_t TruncateOr(double v, int32_t fallback) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return fallback;
  return static_cast<int32_t>(v);
}

}  // namespace

int64_t ExportPointCount(const int32_t* params) {
  const int64_t inc = params[kExportIncX];
  if (inc <= 0) return 0;
  const int64_t n = std::llabs(int64_t{params[kExportEndX]} - params[kExportStartX]) / inc + 1;
  return n > INT32_MAX ? 0 : n;
}

int32_t DataExport(const int32_t* params, const ExportCoefficients& coefs, bool ramanCoefficients,
                   const double* spectrum, double* out, int32_t& outCount, Ui& ui) {
  outCount = 0;
  const int32_t option = params[kExportOption];
  const int32_t startX = params[kExportStartX];
  const int32_t endX = params[kExportEndX];
  const int32_t incX = params[kExportIncX];
  const int32_t pixels = params[kExportPixels];
  if (incX == 0) {
    ui.Message("nIncX can't be zero");
    return -1;
  }
  const int64_t count = ExportPointCount(params);
  if (count <= 0 || pixels < kExportMinPixels || spectrum == nullptr || out == nullptr) return -1;

  // With the Raman set the axis is the shift itself, read straight off the
  // pixel by r and back by s; otherwise the wavelength calibration a / b.
  const bool direct = ramanCoefficients && option == kAxisRamanShift && coefs.nRamanCoefs == 1;
  const double* forward = direct ? coefs.r : coefs.a;
  const double* inverse = direct ? coefs.s : coefs.b;
  const double laser = coefs.laserWavelength == 0.0 ? 0.0 : TruncateOr(1e7 / coefs.laserWavelength, 0);

  // Ten segments, each a least-squares cubic from axis value back to pixel
  // over every tenth pixel of the segment plus one closing sample: the next
  // sample position, kept inside the spectrum for the last segment.
  const int32_t segmentWidth = pixels / kExportSegments;
  const int32_t samples = segmentWidth / kSampleStep;
  std::array<SegmentCubic, kExportSegments> segment{};
  std::vector<double> axis(static_cast<size_t>(samples) + 1);
  std::vector<double> pixel(static_cast<size_t>(samples) + 1);
  for (int32_t k = 0; k < kExportSegments; ++k) {
    const int32_t base = k * segmentWidth;
    for (int32_t j = 0; j <= samples; ++j) {
      int32_t p = base + kSampleStep * j;
      if (p > pixels - 1) p = pixels - 1;
      pixel[j] = p;
      axis[j] = PolyCalc(forward, 3, p);
    }
    segment[k] = FitSegment(axis, pixel);
  }

  const SegmentFinder finder(inverse, segmentWidth);
  const bool ascending = startX < endX;
  // One loop per kind of axis, so that the choice is not made per point.
  // Along an axis the segment changes only nine times: each point is first
  // mapped with the segment of the point before and mapped again when its
  // own segment differs, so the mapping need not wait for the segment.
  auto resample = [&](auto axisValue) {
    int32_t current = 0;
    for (int64_t i = 0; i < count; ++i) {
      const double step = static_cast<double>(i) * incX;
      const double v = axisValue(ascending ? startX + step : startX - step);
      double p = segment[current].PixelAt(v);
      if (const int32_t k = finder.Find(v); k != current) {
        current = k;
        p = segment[k].PixelAt(v);
      }
      const int32_t index = TruncateOr(p, -1);
      if (index >= 0 && index <= pixels - 2) {
        out[i] = (p - index) * (spectrum[index + 1] - spectrum[index]) + spectrum[index];
      } else if (index == pixels - 1) {
        out[i] = spectrum[index];
      }
    }
  };
  if (option == kAxisWavenumber) {
    resample([](double x) { return 1e7 / x; });
  } else if (option == kAxisRamanShift && !direct) {
    resample([laser](double x) { return 1e7 / (laser - x); });
  } else {
    resample([](double x) { return x; });
  }
  outCount = static_cast<int32_t>(count);
  return 1;
}

}  // namespace zyrak::dsp
