// zyrak smooth | derive | export: the spectral toolbox over a CSV spectrum
// ("x,value" per line, x being the pixel index or any other axis). Results
// are written as CSV with the same x column (export: the new axis).
//
// The smoothing export cannot say that it did nothing (it answers 1 for a
// window it has no table for, or a length its transform cannot take, and
// hands the data back unchanged), so the command checks what the library
// can smooth before it asks, and refuses the rest.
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
#include "LibraryMessages.h"
#include "Messages.h"
#include "Validators.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

std::optional<Spectrum> Load(const std::string& path) {
  std::string error;
  auto s = ReadCsv(path, error);
  if (!s) Error(kFailed, error);
  return s;
}

int Save(const std::string& path, const Spectrum& s, const std::string& header) {
  return WriteCsv(path, s, header) ? kOk : Error(kFailed, "cannot write " + path);
}

void AddInOut(CLI::App& command, std::string& in, std::string& out) {
  command.add_option("IN", in, "CSV spectrum to read (x,value per line)")->required();
  command.add_option("OUT", out, "CSV to write; - for standard output")->required();
}

// --- smooth -------------------------------------------------------------

struct SmoothOptions {
  std::string in, out;
  int32_t method = 0;
  int32_t param = 2;
};



bool PowerOfTwo(size_t n) { return n != 0 && (n & (n - 1)) == 0; }

int RunSmooth(const SmoothOptions& o) {
  const int32_t p = o.param;
  // The ranges the library smooths in; outside them it would copy the input.
  if (o.method == 0 && (p < 1 || p > 100))
    return Error(kUsage, "--param " + std::to_string(p) + " is outside 1..100 for --method average (half width)");
  if (o.method == 1 && (p < 1 || p > 100))
    return Error(kUsage, "--param " + std::to_string(p) + " is outside 1..100 for --method fourier (strength in %)");
  if (o.method == 2 && (p < 2 || p > 5))
    return Error(kUsage, "--param " + std::to_string(p) + " is outside 2..5 for --method savgol (half width)");

  auto s = Load(o.in);
  if (!s) return kFailed;
  const size_t n = s->y.size();
  if (o.method == 1 && (n < 64 || !PowerOfTwo(n)))
    return Error(kFailed, o.in + " has " + std::to_string(n) +
                              " points; Fourier smoothing takes 64, 128, 256, ... points (a power of two, at least 64)");
  if (o.method != 1 && n <= 2 * static_cast<size_t>(p))
    return Error(kFailed, o.in + " has " + std::to_string(n) + " points; a window of " + std::to_string(2 * p + 1) +
                              " needs more than " + std::to_string(2 * p));
  const int32_t r = zyrakSmoothingUSB(o.method, p, s->y.data(), static_cast<int32_t>(n));
  if (r != 1) return Error(kFailed, "the library refused to smooth " + o.in + " (code " + std::to_string(r) + ")");
  return Save(o.out, *s, "x,smoothed");
}

// --- derive -------------------------------------------------------------

struct DeriveOptions {
  std::string in, out;
  std::string method = "savgol";
  int32_t half = 5, order = 2, derivative = 1;
};

// The library's argument messages name its own parameters; say the options.
std::string InOptionTerms(std::string text) {
  const std::pair<const char*, const char*> names[] = {{"the nPointHalf", "--half"},
                                                       {"nPointHalf", "--half"},
                                                       {"nPolynominalOrder", "--order"},
                                                       {"nDerivativeOrder", "--derivative"}};
  for (const auto& [from, to] : names)
    for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::string(from).size(), to);
  return text;
}

int RunDerive(const DeriveOptions& o) {
  auto s = Load(o.in);
  if (!s) return kFailed;
  const int32_t type = o.method == "central" ? 0 : 1;
  const int32_t n = static_cast<int32_t>(s->y.size());
  std::vector<double> out(s->y.size(), std::numeric_limits<double>::quiet_NaN());
  int32_t r = 0;
  std::vector<std::string> said;
  {
    LibraryMessages messages;
    r = zyrakConvertDerivativeDouble(type, o.half, o.order, o.derivative, s->y.data(), out.data(), n);
    said = messages.Texts();
  }
  if (r != 1) {
    if (!said.empty()) return Error(kUsage, InOptionTerms(said.front()));
    return Error(kFailed, "the derivative of " + o.in + " could not be computed (code " + std::to_string(r) + ")");
  }
  Spectrum result;
  for (int32_t i = 0; i < n; ++i) {
    if (std::isnan(out[i])) continue;  // no full window here
    result.x.push_back(s->x[i]);
    result.y.push_back(out[i]);
  }
  if (result.x.empty())
    return Error(kFailed, o.in + " has " + std::to_string(n) + " points: no point has a full window of " +
                              std::to_string(2 * o.half + 1));
  return Save(o.out, result, "x,derivative");
}

// --- export -------------------------------------------------------------

struct ExportOptions {
  std::string in, out;
  std::vector<double> coefs;
  int32_t start = 0, end = 0, step = 1;
  int32_t axis = 0;
  double laser = 0;
};



// The axis value of a pixel: wavelength, or wavenumber / Raman shift of it.
double AxisOf(const ExportOptions& o, const double* block, double pixel) {
  double nm = 0;
  zyrakPolyCalc(block + 1, 3, pixel, &nm);
  if (o.axis == 1) return 1e7 / nm;
  if (o.axis == 2) return 1e7 / o.laser - 1e7 / nm;
  return nm;
}

int RunExport(const ExportOptions& o) {
  if (o.coefs.size() != 4 && o.coefs.size() != 8)
    return Error(kUsage, "--coefs takes 4 numbers (a0..a3) or 8 (a0..a3, b0..b3), not " + std::to_string(o.coefs.size()));
  if (o.axis == 2 && o.laser <= 0) return Error(kUsage, "--axis raman needs --laser NM");
  const int64_t points = std::llabs(int64_t{o.end} - o.start) / o.step + 1;
  if (points > 50'000'000)
    return Error(kUsage, std::to_string(points) + " output points is more than this command writes");
  auto s = Load(o.in);
  if (!s) return kFailed;
  const int32_t pixels = static_cast<int32_t>(s->y.size());
  if (pixels < 300)
    return Error(kFailed, o.in + " has " + std::to_string(pixels) + " points; the export needs at least 300 pixels");

  double block[9] = {o.laser};
  for (size_t i = 0; i < o.coefs.size(); ++i) block[1 + i] = o.coefs[i];
  // Without b, the inverse is fitted: pixel as a cubic in wavelength.
  if (o.coefs.size() == 4 && !FitInverse(block, pixels)) return Error(kFailed, "the calibration cannot be inverted");

  const int32_t params[5] = {o.axis, o.start, o.end, o.step, pixels};
  std::vector<double> out(static_cast<size_t>(points), std::numeric_limits<double>::quiet_NaN());
  int32_t count = 0;
  const int32_t r = zyrakDataExport(params, block, s->y.data(), out.data(), &count);
  if (r != 1) return Error(kFailed, "the library refused the export (code " + std::to_string(r) + ")");
  Spectrum result;
  for (int32_t i = 0; i < count; ++i) {
    if (std::isnan(out[i])) continue;  // outside the spectrum
    result.x.push_back(o.start < o.end ? o.start + static_cast<double>(o.step) * i
                                       : o.start - static_cast<double>(o.step) * i);
    result.y.push_back(out[i]);
  }
  const double first = AxisOf(o, block, 0), last = AxisOf(o, block, pixels - 1);
  char covered[96];
  std::snprintf(covered, sizeof covered, "the spectrum covers %.6g..%.6g", std::min(first, last), std::max(first, last));
  const std::string range = std::to_string(o.start) + ".." + std::to_string(o.end);
  if (result.x.empty()) return Error(kFailed, "no point of " + range + " lies inside the spectrum (" + covered + ")");
  if (static_cast<int32_t>(result.x.size()) < count)
    Note(std::to_string(count - static_cast<int32_t>(result.x.size())) + " of " + std::to_string(count) +
         " points of " + range + " lie outside the spectrum and are left out (" + covered + ")");
  return Save(o.out, result, "x,value");
}

}  // namespace

void AddDsp(CLI::App& app, Commands& commands) {
  auto so = std::make_shared<SmoothOptions>();
  CLI::App* smooth = app.add_subcommand("smooth", "smooth a CSV spectrum");
  AddInOut(*smooth, so->in, so->out);
  smooth->add_option("-m,--method", so->method, "average | fourier | savgol")
      ->transform(Choice({{"average", 0}, {"fourier", 1}, {"savgol", 2}}))
      ->default_str("average");
  smooth->add_option("-p,--param", so->param,
                     "average: half width N, the mean of 2N+1 points (1..100); fourier: strength in % (1..100; "
                     "64, 128, ... points only); savgol: half width N (2..5)")
      ->transform(WholeIn(-1000000, 1000000))
      ->capture_default_str();
  smooth->footer("The first and last N points keep their values.");
  commands.On(smooth, [so] { return RunSmooth(*so); });

  auto d = std::make_shared<DeriveOptions>();
  CLI::App* derive = app.add_subcommand("derive", "derivative (or smoothing) of a CSV spectrum, per pixel step");
  AddInOut(*derive, d->in, d->out);
  derive->add_option("--method", d->method,
                     "savgol: Savitzky-Golay; central: ((y[i] - y[i-1]) + (y[i+1] - y[i])) / 2")
      ->check(OneOf({"savgol", "central"}))
      ->capture_default_str();
  derive->add_option("--half", d->half, "half width of the window")->transform(WholeIn(1, 31))->capture_default_str();
  derive->add_option("--order", d->order, "polynomial order")->transform(WholeIn(0, 30))->capture_default_str();
  derive->add_option("--derivative", d->derivative, "derivative order (0 smooths)")
      ->transform(WholeIn(0, 30))
      ->capture_default_str();
  derive->footer("Only the points that have a full window are written.");
  commands.On(derive, [d] { return RunDerive(*d); });

  auto e = std::make_shared<ExportOptions>();
  CLI::App* exp = app.add_subcommand("export", "resample a per-pixel CSV spectrum onto nm, cm^-1 or Raman shift");
  AddInOut(*exp, e->in, e->out);
  exp->add_option("--coefs", e->coefs,
                  "a0,a1,a2,a3[,b0,b1,b2,b3]: wavelength = a0 + a1 p + a2 p^2 + a3 p^3; b (pixel from "
                  "wavelength) is fitted from a when not given")
      ->required()
      ->delimiter(',')
      ->expected(1, 8);
  exp->add_option("--start", e->start, "first point of the new axis")->required()->transform(WholeIn(-10000000, 10000000));
  exp->add_option("--end", e->end, "last point of the new axis")->required()->transform(WholeIn(-10000000, 10000000));
  exp->add_option("--step", e->step, "spacing of the new axis")->transform(WholeIn(1, 10000000))->capture_default_str();
  exp->add_option("--axis", e->axis, "nm | wavenumber (cm^-1) | raman (cm^-1 from the laser line)")
      ->transform(Choice({{"nm", 0}, {"wavenumber", 1}, {"raman", 2}}))
      ->default_str("nm");
  exp->add_option("--laser", e->laser, "laser line in nm (for --axis raman)")->check(RealIn(0, 100000));
  exp->footer("Needs 300 pixels or more. Points that fall outside the spectrum are left out.");
  commands.On(exp, [e] { return RunExport(*e); });
}

}  // namespace zyrak::cli
