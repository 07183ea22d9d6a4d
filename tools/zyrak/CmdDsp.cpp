// zyrak smooth | derive | export: the spectral toolbox over a CSV spectrum
// ("x,value" per line, x being the pixel index or any other axis). Results
// are written as CSV with the same x column (export: the new axis).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Calibration.h"
#include "Commands.h"
#include "Csv.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

// "IN OUT" and "--name value" pairs.
struct Options {
  std::string in, out;
  std::map<std::string, std::string> named;

  // Nothing when the command should go on; otherwise the exit status (0 after
  // --help, 2 after a usage message).
  std::optional<int> Parse(const Args& args, const char* usage) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (a == "--help" || a == "-h") {
        std::printf("%s", usage);
        return 0;
      }
      if (a.rfind("--", 0) == 0) {
        if (i + 1 >= args.size()) {
          std::fprintf(stderr, "zyrak: %s needs a value\n%s", a.c_str(), usage);
          return 2;
        }
        named[a.substr(2)] = args[++i];
      } else {
        positional.push_back(a);
      }
    }
    if (positional.size() != 2) {
      std::fprintf(stderr, "%s", usage);
      return 2;
    }
    in = positional[0];
    out = positional[1];
    return std::nullopt;
  }

  // The integer option, its default when absent, nothing (with a message) when malformed.
  std::optional<int32_t> Int(const std::string& name, int32_t fallback) const {
    const auto it = named.find(name);
    if (it == named.end()) return fallback;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    if (end == it->second.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) {
      std::fprintf(stderr, "zyrak: --%s wants an integer, not '%s'\n", name.c_str(), it->second.c_str());
      return std::nullopt;
    }
    return static_cast<int32_t>(v);
  }

  std::string Text(const std::string& name, const std::string& fallback) const {
    const auto it = named.find(name);
    return it == named.end() ? fallback : it->second;
  }
};

std::optional<Spectrum> Load(const std::string& path) {
  std::string error;
  auto s = ReadCsv(path, error);
  if (!s) std::fprintf(stderr, "zyrak: %s\n", error.c_str());
  else if (s->y.empty()) std::fprintf(stderr, "zyrak: %s holds no points\n", path.c_str()), s.reset();
  return s;
}

int Save(const std::string& path, const Spectrum& s, const std::string& header) {
  if (WriteCsv(path, s, header)) return 0;
  std::fprintf(stderr, "zyrak: cannot write %s\n", path.c_str());
  return 1;
}

// "1.5,2,3" -> {1.5, 2, 3}; nothing when a field is not a number.
std::optional<std::vector<double>> Numbers(const std::string& text) {
  std::vector<double> v;
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t comma = std::min(text.find(',', pos), text.size());
    const std::string field = text.substr(pos, comma - pos);
    char* end = nullptr;
    const double d = std::strtod(field.c_str(), &end);
    if (field.empty() || *end != '\0') return std::nullopt;
    v.push_back(d);
    pos = comma + 1;
  }
  return v;
}

constexpr const char* kSmoothUsage =
    "usage: zyrak smooth IN.csv OUT.csv [--method average|fourier|savgol] [--param N]\n"
    "  average: moving mean over 2N+1 points (default N 2)\n"
    "  fourier: low-pass of strength N percent (1..100; 64, 128, ... points only)\n"
    "  savgol:  Savitzky-Golay over 2N+1 points, N 2..5\n"
    "The first and last N points keep their values.\n";

constexpr const char* kDeriveUsage =
    "usage: zyrak derive IN.csv OUT.csv [--half H] [--order M] [--derivative D] [--method savgol|central]\n"
    "  savgol (default): Savitzky-Golay of half-width H (2..31, default 5), polynomial order M\n"
    "  (default 2) and derivative order D (default 1), per pixel step\n"
    "  central: ((y[i] - y[i-1]) + (y[i+1] - y[i])) / 2\n"
    "Only the points that have a full window are written.\n";

constexpr const char* kExportUsage =
    "usage: zyrak export IN.csv OUT.csv --coefs a0,a1,a2,a3[,b0,b1,b2,b3] --start S --end E\n"
    "       [--step K] [--axis nm|wavenumber|raman] [--laser NM]\n"
    "  Resamples a per-pixel spectrum (x = pixel) onto S, S+-K, ... E in nm, cm^-1 or Raman\n"
    "  shift (cm^-1 from the laser line). a: wavelength = a0 + a1 p + a2 p^2 + a3 p^3; b (the\n"
    "  inverse, pixel from wavelength) is fitted from a when not given. Needs 300 pixels or more.\n"
    "  Points that fall outside the spectrum are left out.\n";

}  // namespace

int RunSmooth(const Args& args) {
  Options o;
  if (const auto done = o.Parse(args, kSmoothUsage)) return *done;
  const std::map<std::string, int32_t> methods{{"average", 0}, {"fourier", 1}, {"savgol", 2}};
  const auto method = methods.find(o.Text("method", "average"));
  const auto param = o.Int("param", 2);
  if (method == methods.end() || !param) {
    std::fprintf(stderr, "%s", kSmoothUsage);
    return 2;
  }
  auto s = Load(o.in);
  if (!s) return 1;
  if (zyrakSmoothingUSB(method->second, *param, s->y.data(), static_cast<int32_t>(s->y.size())) != 1) return 1;
  return Save(o.out, *s, "x,smoothed");
}

int RunDerive(const Args& args) {
  Options o;
  if (const auto done = o.Parse(args, kDeriveUsage)) return *done;
  const std::string method = o.Text("method", "savgol");
  const auto half = o.Int("half", 5), order = o.Int("order", 2), derivative = o.Int("derivative", 1);
  if ((method != "savgol" && method != "central") || !half || !order || !derivative) {
    std::fprintf(stderr, "%s", kDeriveUsage);
    return 2;
  }
  auto s = Load(o.in);
  if (!s) return 1;
  const int32_t type = method == "central" ? 0 : 1;
  const int32_t n = static_cast<int32_t>(s->y.size());
  std::vector<double> out(s->y.size(), std::numeric_limits<double>::quiet_NaN());
  if (zyrakConvertDerivativeDouble(type, *half, *order, *derivative, s->y.data(), out.data(), n) != 1) return 1;
  Spectrum result;
  for (int32_t i = 0; i < n; ++i) {
    if (std::isnan(out[i])) continue;  // no full window here
    result.x.push_back(s->x[i]);
    result.y.push_back(out[i]);
  }
  return Save(o.out, result, "x,derivative");
}

int RunExport(const Args& args) {
  Options o;
  if (const auto done = o.Parse(args, kExportUsage)) return *done;
  const std::map<std::string, int32_t> axes{{"nm", 0}, {"wavenumber", 1}, {"raman", 2}};
  const auto axis = axes.find(o.Text("axis", "nm"));
  const auto start = o.Int("start", 0), end = o.Int("end", 0), step = o.Int("step", 1);
  const auto coefs = Numbers(o.Text("coefs", ""));
  const auto laser = Numbers(o.Text("laser", "0"));
  if (axis == axes.end() || !start || !end || !step || !coefs || (coefs->size() != 4 && coefs->size() != 8) ||
      !laser || laser->size() != 1 || !o.named.count("start") || !o.named.count("end")) {
    std::fprintf(stderr, "%s", kExportUsage);
    return 2;
  }
  auto s = Load(o.in);
  if (!s) return 1;
  const int32_t pixels = static_cast<int32_t>(s->y.size());

  double block[9] = {(*laser)[0]};
  for (size_t i = 0; i < coefs->size(); ++i) block[1 + i] = (*coefs)[i];
  // Without b, the inverse is fitted: pixel as a cubic in wavelength.
  if (coefs->size() == 4 && !FitInverse(block, pixels)) {
    std::fprintf(stderr, "zyrak: the calibration cannot be inverted\n");
    return 1;
  }

  const int32_t params[5] = {axis->second, *start, *end, *step, pixels};
  if (*step <= 0) {
    std::fprintf(stderr, "zyrak: --step must be positive\n");
    return 2;
  }
  const int64_t points = std::llabs(int64_t{*end} - *start) / *step + 1;
  if (points > 50'000'000) {
    std::fprintf(stderr, "zyrak: %lld output points is more than this command writes\n",
                 static_cast<long long>(points));
    return 2;
  }
  std::vector<double> out(static_cast<size_t>(points), std::numeric_limits<double>::quiet_NaN());
  int32_t count = 0;
  if (zyrakDataExport(params, block, s->y.data(), out.data(), &count) != 1) {
    if (pixels < 300) std::fprintf(stderr, "zyrak: the export needs at least 300 pixels\n");
    return 1;
  }
  Spectrum result;
  for (int32_t i = 0; i < count; ++i) {
    if (std::isnan(out[i])) continue;  // outside the spectrum
    result.x.push_back(*start < *end ? *start + static_cast<double>(*step) * i : *start - static_cast<double>(*step) * i);
    result.y.push_back(out[i]);
  }
  return Save(o.out, result, "x,value");
}

}  // namespace zyrak::cli
