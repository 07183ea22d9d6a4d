// zyrak export: a per-pixel spectrum resampled by the library onto an even
// axis of wavelength, wavenumber or Raman shift.
//
// The library's export takes whole-number axis points. A finer step (0.25 nm)
// is exported on a scaled axis: for wavelengths the coefficients are scaled up
// by 10^d (the library then sees 4 x the wavelength in quarter-nm units), for
// wavenumbers and Raman shifts down by 10^d (1e7 / (lambda / 10^d) is the
// wavenumber times 10^d); the interpolation the library does at each point
// is unchanged. Without --step the spectrum keeps its native pixel pitch.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Calibration.h"
#include "Cli.h"
#include "Csv.h"
#include "ExitCodes.h"
#include "Messages.h"
#include "CountsFile.h"
#include "Validators.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

struct ExportOptions {
  std::string in, out;
  std::vector<double> coefs;
  std::optional<double> start, end, step;
  int32_t axis = 0;
  double laser = 0;
};

// The axis value of a pixel: wavelength, or wavenumber / Raman shift of it.
double AxisOf(int32_t axis, double laser, const double* block, double pixel) {
  double nm = 0;
  zyrakPolyCalc(block + 1, 3, pixel, &nm);
  if (axis == 1) return 1e7 / nm;
  if (axis == 2) return 1e7 / laser - 1e7 / nm;
  return nm;
}

// `v` to 4 significant digits: a pitch of 0.29999 nm is 0.3 nm.
double Significant4(double v) {
  if (!(v > 0)) return v;
  const double p = std::pow(10.0, std::floor(std::log10(v)) - 3);
  return std::round(v / p) * p;
}

bool Whole(double v) { return std::fabs(v - std::round(v)) <= 1e-6 * std::max(1.0, std::fabs(v)); }

std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

int RunExport(ExportOptions o) {
  if (o.axis == 2 && o.laser <= 0) return Error(kUsage, "--axis raman needs --laser NM");
  std::string error;
  const auto s = ReadSpectrumCsv(o.in, error);
  if (!s) return Error(kFailed, error);
  if (o.coefs.empty()) {
    const auto fromFile = CoefficientsOf(*s);
    if (!fromFile)
      return Error(kUsage, "--coefs is needed: " + o.in + " carries no wavelength coefficients in its header");
    o.coefs = *fromFile;
  }
  if (o.coefs.size() != 4 && o.coefs.size() != 8)
    return Error(kUsage, "--coefs takes 4 numbers (a0..a3) or 8 (a0..a3, b0..b3), not " + std::to_string(o.coefs.size()));
  const int32_t pixels = static_cast<int32_t>(s->y.size());
  if (pixels < 300)
    return Error(kFailed, o.in + " has " + std::to_string(pixels) + " points; the export needs at least 300 pixels");

  double block[9] = {o.laser};
  for (size_t i = 0; i < o.coefs.size(); ++i) block[1 + i] = o.coefs[i];
  // Without b, the inverse is fitted: pixel as a cubic in wavelength.
  if (o.coefs.size() == 4 && !FitInverse(block, pixels)) return Error(kFailed, "the calibration cannot be inverted");

  const double first = AxisOf(o.axis, o.laser, block, 0), last = AxisOf(o.axis, o.laser, block, pixels - 1);
  const double lowest = std::min(first, last), highest = std::max(first, last);
  const double step = o.step ? *o.step : Significant4((highest - lowest) / (pixels - 1));
  if (!(step > 0)) return Error(kFailed, "the calibration gives no pitch between pixels");
  // By default the axis starts at the first pixel (to the step's decimals), so
  // that at the native pitch the points fall on the pixels.
  const double stepDecimals = std::pow(10.0, std::max(0.0, std::ceil(-std::log10(step) + 3)));
  const double start = o.start ? *o.start : std::ceil(lowest * stepDecimals - 1e-6) / stepDecimals;
  const double end = o.end ? *o.end : start + std::floor((highest - start) / step + 1e-9) * step;

  const double points = std::floor(std::fabs(end - start) / step + 1e-9) + 1;
  if (points > 50'000'000)
    return Error(kUsage, Shown(points) + " output points is more than this command writes");

  // The smallest power of ten that makes start, end and step whole.
  int decimals = 0;
  double scale = 1;
  while (decimals < 6 && !(Whole(start * scale) && Whole(end * scale) && Whole(step * scale))) ++decimals, scale *= 10;
  const double limit = 2e9;
  if (std::fabs(start * scale) > limit || std::fabs(end * scale) > limit || std::fabs(step * scale) > limit)
    return Error(kUsage, "--start/--end/--step with " + std::to_string(decimals) +
                             " decimals reach past what the export resolves");
  double scaled[9];
  std::copy(block, block + 9, scaled);
  // Wavelength axis: lambda' = s lambda. Wavenumber and Raman: lambda' = lambda / s.
  const double f = o.axis == 0 ? scale : 1.0 / scale;
  if (o.axis == 2) scaled[0] = block[0] * f;
  for (int k = 0; k < 4; ++k) {
    scaled[1 + k] = block[1 + k] * f;
    scaled[5 + k] = block[5 + k] / std::pow(f, k);
  }
  const int32_t params[5] = {o.axis, static_cast<int32_t>(std::lround(start * scale)),
                             static_cast<int32_t>(std::lround(end * scale)),
                             static_cast<int32_t>(std::lround(step * scale)), pixels};
  std::vector<double> out(static_cast<size_t>(points) + 1, std::numeric_limits<double>::quiet_NaN());
  int32_t count = 0;
  const int32_t r = zyrakDataExport(params, scaled, s->y.data(), out.data(), &count);
  if (r != 1) return Error(kFailed, "the library refused the export (code " + std::to_string(r) + ")");
  Spectrum result;
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(out.size()); ++i) {
    if (std::isnan(out[static_cast<size_t>(i)])) continue;  // outside the spectrum
    result.x.push_back(start < end ? start + step * i : start - step * i);
    result.y.push_back(out[static_cast<size_t>(i)]);
  }
  char covered[96];
  std::snprintf(covered, sizeof covered, "the spectrum covers %.6g..%.6g", lowest, highest);
  const std::string range = Shown(start) + ".." + Shown(end);
  if (result.x.empty()) return Error(kFailed, "no point of " + range + " lies inside the spectrum (" + covered + ")");
  if (static_cast<int32_t>(result.x.size()) < count)
    Note(std::to_string(count - static_cast<int32_t>(result.x.size())) + " of " + std::to_string(count) +
         " points of " + range + " lie outside the spectrum and are left out (" + covered + ")");
  const char* header = o.axis == 0 ? "wavelength_nm,value" : o.axis == 1 ? "wavenumber_cm-1,value" : "raman_shift_cm-1,value";
  return WriteCsv(o.out, result, header) ? kOk : Error(kFailed, "cannot write " + o.out);
}

}  // namespace

void AddExport(CLI::App& app, Commands& commands) {
  auto e = std::make_shared<ExportOptions>();
  CLI::App* exp = app.add_subcommand("export", "resample a per-pixel CSV spectrum onto nm, cm^-1 or Raman shift");
  exp->add_option("IN", e->in, "CSV spectrum, one value per pixel (zyrak acquire's, or x,value lines)")->required();
  exp->add_option("OUT", e->out, "CSV to write; - for standard output")->required();
  exp->add_option("--coefs", e->coefs,
                  "a0,a1,a2,a3[,b0,b1,b2,b3]: wavelength = a0 + a1 p + a2 p^2 + a3 p^3; b (pixel from "
                  "wavelength) is fitted from a when not given (default: the coefficients in IN's header)")
      ->delimiter(',')
      ->expected(1, 8);
  exp->add_option("--start", e->start, "first point of the new axis (default: the first the spectrum covers)")
      ->check(RealIn(-1e7, 1e7));
  exp->add_option("--end", e->end, "last point of the new axis (default: the last the spectrum covers)")
      ->check(RealIn(-1e7, 1e7));
  exp->add_option("--step", e->step, "spacing of the new axis, fractions allowed (default: the pixel pitch)")
      ->check(RealIn(1e-6, 1e7));
  exp->add_option("--axis", e->axis, "nm | wavenumber (cm^-1) | raman (cm^-1 from the laser line)")
      ->transform(Choice({{"nm", 0}, {"wavenumber", 1}, {"raman", 2}}))
      ->default_str("nm");
  exp->add_option("--laser", e->laser, "laser line in nm (for --axis raman)")->check(RealIn(0, 100000));
  exp->footer("Needs 300 pixels or more. Points that fall outside the spectrum are left out.");
  commands.On(exp, [e] { return RunExport(*e); });
}

}  // namespace zyrak::cli
