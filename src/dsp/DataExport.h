// Resampling of a per-pixel spectrum onto an evenly spaced axis: wavelength
// (nm), wavenumber (cm^-1) or Raman shift (cm^-1) from a laser line.
#pragma once

#include <cstdint>

#include "zyrakusb.h"

namespace zyrak {
class Ui;
}

namespace zyrak::dsp {

// The integer parameter block, in the caller's order.
enum ExportParam : int32_t {
  kExportOption = 0,  // 1 wavenumber, 2 Raman shift, anything else wavelength
  kExportStartX = 1,
  kExportEndX = 2,
  kExportIncX = 3,
  kExportPixels = 4,
  kExportParamCount = 5,
};

enum ExportAxis : int32_t {
  kAxisWavenumber = 1,
  kAxisRamanShift = 2,
};

// The calibration needs at least four points in every one of its ten
// segments, the segments sampling every tenth pixel.
inline constexpr int32_t kExportMinPixels = 300;

// Number of output points for a parameter block: |endX - startX| / incX + 1,
// or 0 when the block cannot be exported (incX <= 0, more than INT32_MAX).
int64_t ExportPointCount(const int32_t* params);

// Resamples `spectrum` (params[kExportPixels] values) onto the axis startX,
// startX +- incX, ... endX, writing outCount values to `out`. Output points
// whose fractional pixel falls outside the spectrum are not written.
// `ramanCoefficients` says whether coefs.r / coefs.s may be used (the plain
// export has none). Returns 1; -1 after "nIncX can't be zero"; -1 for a
// negative incX, fewer than kExportMinPixels pixels or null arrays. outCount
// is 0 on every failure.
int32_t DataExport(const int32_t* params, const ExportCoefficients& coefs, bool ramanCoefficients,
                   const double* spectrum, double* out, int32_t& outCount, Ui& ui);

}  // namespace zyrak::dsp
