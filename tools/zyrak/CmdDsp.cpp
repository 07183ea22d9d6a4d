// zyrak smooth | derive: the spectral toolbox over a CSV spectrum
// ("x,value" per line, x being the pixel index or any other axis). Results
// are written as CSV with the same x column. (export: CmdExport.cpp.)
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

// The reader's error is reported here, so callers only map an empty result to kFailed.
std::optional<Spectrum> Load(const std::string& path) {
  std::string error;
  auto s = ReadCsv(path, error);
  if (!s) Error(kFailed, error);
  return s;
}

int Save(const std::string& path, const Spectrum& s, const std::string& header) {
  return WriteCsv(path, s, header) ? kOk : Error(kFailed, "cannot write " + path);
}

// IN and OUT are required positionals, so the order on the line is IN, then OUT.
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



// n & (n - 1) clears the lowest set bit, so only a single set bit gives zero: 64 & 63 = 0, but 96
// & 95 = 64. Zero is excluded explicitly.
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
  // Fourier smoothing checks the length instead of a window: 100 points are refused, 128 are
  // taken.
  if (o.method == 1 && (n < 64 || !PowerOfTwo(n)))
    return Error(kFailed, o.in + " has " + std::to_string(n) +
                              " points; Fourier smoothing takes 64, 128, 256, ... points (a power of two, at least 64)");
  // The windowed methods need more points than 2p. With p = 2 the window is 5, so 4 points are
  // refused and 5 are accepted.
  if (o.method != 1 && n <= 2 * static_cast<size_t>(p))
    return Error(kFailed, o.in + " has " + std::to_string(n) + " points; a window of " + std::to_string(2 * p + 1) +
                              " needs more than " + std::to_string(2 * p));
  // The library smooths s->y in place and x is never touched, so the saved CSV keeps the input's x
  // column.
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
  // "the nPointHalf" comes before "nPointHalf" so that the article goes away with the name. Each
  // pair replaces every occurrence, and the loop ends because no replacement contains its own
  // search text.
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
  // OneOf allows only savgol and central, so every method except central gets type 1.
  const int32_t type = o.method == "central" ? 0 : 1;
  const int32_t n = static_cast<int32_t>(s->y.size());
  // The output is prefilled with NaN so that points the library leaves unwritten can be
  // recognised; the copy loop drops them.
  std::vector<double> out(s->y.size(), std::numeric_limits<double>::quiet_NaN());
  int32_t r = 0;
  std::vector<std::string> said;
  {
    LibraryMessages messages;
    r = zyrakConvertDerivativeDouble(type, o.half, o.order, o.derivative, s->y.data(), out.data(), n);
    said = messages.Texts();
  }
  if (r != 1) {
    // A message from the library names an argument it rejected, so this is a usage error, reported
    // with the option names in place of the parameter names.
    if (!said.empty()) return Error(kUsage, InOptionTerms(said.front()));
    return Error(kFailed, "the derivative of " + o.in + " could not be computed (code " + std::to_string(r) + ")");
  }
  Spectrum result;
  // Each kept value keeps its own x, so gaps where values were dropped do not shift the x column.
  for (int32_t i = 0; i < n; ++i) {
    if (std::isnan(out[i])) continue;  // no full window here
    result.x.push_back(s->x[i]);
    result.y.push_back(out[i]);
  }
  // No point survived. For example, 8 points with --half 5 cannot fill a window of 11.
  if (result.x.empty())
    return Error(kFailed, o.in + " has " + std::to_string(n) + " points: no point has a full window of " +
                              std::to_string(2 * o.half + 1));
  return Save(o.out, result, "x,derivative");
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
  // The window for --half N is 2N + 1 points, and RunDerive's message when nothing survives uses
  // that size.
  derive->add_option("--half", d->half, "half width of the window")->transform(WholeIn(1, 31))->capture_default_str();
  derive->add_option("--order", d->order, "polynomial order")->transform(WholeIn(0, 30))->capture_default_str();
  derive->add_option("--derivative", d->derivative, "derivative order (0 smooths)")
      ->transform(WholeIn(0, 30))
      ->capture_default_str();
  derive->footer("Only the points that have a full window are written.");
  commands.On(derive, [d] { return RunDerive(*d); });

}

}  // namespace zyrak::cli
