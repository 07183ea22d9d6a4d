// zyrak color: every colour quantity of a spectrum, as a table or as JSON.
//
//   zyrak color SPECTRUM.csv [--mode emission|reflectance] [--illuminant A|B|C|D65|E]
//                            [--observer 2|10] [--json]
//   zyrak color [--channel N] [--time MS] [--count K] [--pixels P] [--dark DARK.csv] ...
//
// The CSV holds "wavelength,value" lines on an even grid of whole nanometres.
// Without a CSV the command measures what the instrument on the channel sees
// (on the simulated bench, its light source): it reads spectra, takes off the
// dark signal, puts the pixels on whole nanometres with the instrument's own
// wavelength calibration and computes the colour of that.
// The library computes colour only once discovery has found an instrument, so
// the command runs discovery first (`zyrak --sim color ...` uses the simulated
// bench). The colour table ColorVal.zrk is found in the current directory,
// then in $ZYRAK_DATA_DIR, then in the installed data directory.
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Calibration.h"
#include "Commands.h"
#include "Csv.h"
#include "Reading.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: zyrak color SPECTRUM.csv [--mode emission|reflectance] [--illuminant A|B|C|D65|E]\n"
               "                   [--observer 2|10] [--json]\n"
               "       zyrak color [--channel N] [--time MS] [--count K] [--pixels P] [--mode-input M]\n"
               "                   [--dark DARK.csv] [--from NM] [--to NM] [options above]\n"
               "  SPECTRUM.csv: wavelength,value lines every whole nm (emission in W/nm, reflectance in %%)\n"
               "  Without SPECTRUM.csv: measure the light the instrument on the channel sees. The dark\n"
               "  signal comes from DARK.csv (pixel,value, read with the light off), or else from a second\n"
               "  read at twice the time: (read at 2T) - (read at T) is the light of T without the dark.\n"
               "  The pixels are resampled onto whole nm (--from 380 --to 780 by default) with the\n"
               "  instrument's wavelength coefficients.\n");
}

struct Options {
  std::string path;
  // Measuring instead of reading a CSV.
  int32_t channel = 0;
  int32_t timeMs = 100;
  int32_t count = 1;
  int32_t pixels = 2048;
  int32_t inputMode = -1;
  std::string dark;
  int32_t from = 380;
  int32_t to = 780;
  int32_t mode = 1;
  uint32_t illuminant = 3;
  int32_t observer = 0;
  bool json = false;
};

const char* const kIlluminants[] = {"A", "B", "C", "D65", "E"};

// 0 ok, 2 usage error.
int ParseOptions(const Args& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--json") {
      o.json = true;
    } else if (a == "--mode" && hasValue) {
      const std::string v = args[++i];
      if (v != "emission" && v != "reflectance") return 2;
      o.mode = v == "emission" ? 1 : 0;
    } else if (a == "--illuminant" && hasValue) {
      const std::string v = args[++i];
      uint32_t k = 0;
      while (k < 5 && v != kIlluminants[k]) ++k;
      if (k == 5) return 2;
      o.illuminant = k;
    } else if (a == "--observer" && hasValue) {
      const std::string v = args[++i];
      if (v != "2" && v != "10") return 2;
      o.observer = v == "2" ? 0 : 1;
    } else if ((a == "--channel" || a == "--time" || a == "--count" || a == "--pixels" || a == "--mode-input" ||
                a == "--from" || a == "--to") &&
               hasValue) {
      char* end = nullptr;
      const long v = std::strtol(args[++i].c_str(), &end, 10);
      if (*end != '\0' || v < 0 || v > 4194304) return 2;
      const auto n = static_cast<int32_t>(v);
      if (a == "--channel") o.channel = n;
      else if (a == "--time") o.timeMs = n;
      else if (a == "--count") o.count = n;
      else if (a == "--pixels") o.pixels = n;
      else if (a == "--mode-input") o.inputMode = n;
      else if (a == "--from") o.from = n;
      else o.to = n;
      if ((a == "--time" || a == "--count" || a == "--pixels") && n < 1) return 2;
    } else if (a == "--dark" && hasValue) {
      o.dark = args[++i];
    } else if (a.rfind("--", 0) != 0 && o.path.empty()) {
      o.path = a;
    } else {
      return 2;
    }
  }
  return 0;
}

// The grid of the CSV's wavelengths: whole nm, evenly spaced, ascending.
bool Grid(const Spectrum& s, int32_t& start, int32_t& end, int32_t& step, std::string& error) {
  if (s.x.size() < 2) {
    error = "needs at least two points";
    return false;
  }
  start = static_cast<int32_t>(std::lround(s.x[0]));
  step = static_cast<int32_t>(std::lround(s.x[1] - s.x[0]));
  if (step <= 0) {
    error = "wavelengths must rise in steps of whole nanometres";
    return false;
  }
  for (size_t i = 0; i < s.x.size(); ++i) {
    if (std::fabs(s.x[i] - (start + static_cast<double>(i) * step)) > 1e-6) {
      error = "wavelengths must be whole nanometres on an even grid (point " + std::to_string(i + 1) + " is " +
              std::to_string(s.x[i]) + "); resample the spectrum first";
      return false;
    }
  }
  end = start + static_cast<int32_t>(s.x.size() - 1) * step;
  return true;
}

struct Quantities {
  double X, Y, Z, x, y, z, u, v, labL, labA, labB, luvL, luvU, luvV, lchL, lchC, lchH, hunterL, hunterA, hunterB;
  double cct, ra, ri[14], peak, fwhm, dominant, purity, radiometric, photometric, scotopic;
};

void PrintTable(const Options& o, int32_t start, int32_t end, int32_t step, const Quantities& q) {
  std::printf("%s: %s, illuminant %s, %s observer, %d-%d nm every %d nm\n", o.path.c_str(),
              o.mode == 1 ? "emission" : "reflectance", kIlluminants[o.illuminant],
              o.observer == 0 ? "2\xC2\xB0" : "10\xC2\xB0", start, end, step);
  std::printf("  %-22s %12.4f %12.4f %12.4f\n", "X, Y, Z", q.X, q.Y, q.Z);
  std::printf("  %-22s %12.5f %12.5f %12.5f\n", "x, y, z", q.x, q.y, q.z);
  std::printf("  %-22s %12.5f %12.5f\n", "u', v' (CIE 1976)", q.u, q.v);
  std::printf("  %-22s %12.3f %12.3f %12.3f\n", "CIELAB L*, a*, b*", q.labL, q.labA, q.labB);
  std::printf("  %-22s %12.3f %12.3f %12.3f\n", "CIELUV L*, u*, v*", q.luvL, q.luvU, q.luvV);
  std::printf("  %-22s %12.3f %12.3f %12.4f rad (%.2f\xC2\xB0)\n", "LCh L, C, h", q.lchL, q.lchC, q.lchH,
              q.lchH * 180 / 3.14159265358979323846);
  std::printf("  %-22s %12.3f %12.3f %12.3f\n", "Hunter L, a, b", q.hunterL, q.hunterA, q.hunterB);
  std::printf("  %-22s %12.1f K%s\n", "CCT (Robertson)", q.cct, q.cct == 0 ? "  (none: too far from the Planckian locus)" : "");
  std::printf("  %-22s %12.2f\n", "CRI Ra", q.ra);
  std::printf("  %-22s", "R1..R14");
  for (int j = 0; j < 14; ++j) std::printf("%s%.1f", j == 0 ? " " : " ", q.ri[j]);
  std::printf("\n");
  std::printf("  %-22s %12.2f nm\n", "peak wavelength", q.peak);
  std::printf("  %-22s %12.2f nm\n", "FWHM", q.fwhm);
  if (q.dominant > 0) {
    std::printf("  %-22s %12.2f nm, purity %.4f\n", "dominant wavelength", q.dominant, q.purity);
  } else {
    std::printf("  %-22s %12s\n", "dominant wavelength", "none");
  }
  std::printf("  %-22s %12.6g\n", "radiometric sum", q.radiometric);
  std::printf("  %-22s %12.6g lm (683 lm/W)\n", "photometric", q.photometric);
  std::printf("  %-22s %12.6g lm (1700 lm/W), S/P %.4f\n", "scotopic", q.scotopic,
              q.photometric != 0 ? q.scotopic / q.photometric : 0.0);
}

void PrintJson(const Options& o, int32_t start, int32_t end, int32_t step, const Quantities& q) {
  std::printf("{\"file\": \"");
  for (char c : o.path) {
    if (c == '"' || c == '\\') std::printf("\\%c", c);
    else if (static_cast<unsigned char>(c) < 0x20) std::printf("\\u%04x", c);
    else std::printf("%c", c);
  }
  std::printf("\", \"mode\": \"%s\", \"illuminant\": \"%s\", \"observer\": %d,\n", o.mode == 1 ? "emission" : "reflectance",
              kIlluminants[o.illuminant], o.observer == 0 ? 2 : 10);
  std::printf(" \"start\": %d, \"end\": %d, \"step\": %d,\n", start, end, step);
  std::printf(" \"XYZ\": [%.10g, %.10g, %.10g], \"xyz\": [%.10g, %.10g, %.10g], \"uv1976\": [%.10g, %.10g],\n", q.X, q.Y,
              q.Z, q.x, q.y, q.z, q.u, q.v);
  std::printf(" \"Lab\": [%.10g, %.10g, %.10g], \"Luv\": [%.10g, %.10g, %.10g], \"LCh\": [%.10g, %.10g, %.10g],\n", q.labL,
              q.labA, q.labB, q.luvL, q.luvU, q.luvV, q.lchL, q.lchC, q.lchH);
  std::printf(" \"HunterLab\": [%.10g, %.10g, %.10g], \"cct\": %.10g, \"Ra\": %.10g, \"Ri\": [", q.hunterL, q.hunterA,
              q.hunterB, q.cct, q.ra);
  for (int j = 0; j < 14; ++j) std::printf("%s%.10g", j == 0 ? "" : ", ", q.ri[j]);
  std::printf("],\n \"peak\": %.10g, \"fwhm\": %.10g, \"dominant\": %.10g, \"purity\": %.10g,\n", q.peak, q.fwhm,
              q.dominant, q.purity);
  std::printf(" \"radiometric\": %.10g, \"photometric\": %.10g, \"scotopic\": %.10g}\n", q.radiometric, q.photometric,
              q.scotopic);
}

// What the instrument on the channel sees, dark taken off, on whole nm.
bool MeasureSpectrum(const Options& o, Spectrum& out, std::string& error) {
  if (o.to <= o.from) {
    error = "--to must lie above --from";
    return false;
  }
  ReadSettings rs;
  rs.channel = o.channel;
  rs.timeMs = o.timeMs;
  rs.count = o.count;
  rs.pixels = o.pixels;
  rs.mode = o.inputMode;
  rs.progress = o.count > 1;
  if (!ReadyChannel(rs, error)) return false;

  std::vector<double> light, dark;
  if (!ReadMeanSpectrum(rs, light, error)) return false;
  if (!o.dark.empty()) {
    const auto d = ReadCsv(o.dark, error);
    if (!d) return false;
    dark = d->y;
  } else {
    // Read again at twice the time: the difference is the light of one
    // integration time, whatever the dark level.
    dark = light;
    rs.timeMs = 2 * o.timeMs;
    if (!ReadMeanSpectrum(rs, light, error)) return false;
  }
  if (dark.size() < light.size()) {
    error = "the dark spectrum has fewer pixels than the measurement";
    return false;
  }
  for (size_t i = 0; i < light.size(); ++i) {
    if (light[i] >= 65535) {
      error = "the detector saturates at pixel " + std::to_string(i) + ": use a shorter --time";
      return false;
    }
    light[i] -= dark[i];
  }

  const auto pixels = static_cast<int32_t>(light.size());
  double block[9] = {0};
  if (!ChannelCoefficients(o.channel, pixels, block, error)) return false;
  const int32_t params[5] = {0, o.from, o.to, 1, pixels};
  std::vector<double> resampled(static_cast<size_t>(o.to - o.from + 1), 0.0);
  int32_t points = 0;
  if (zyrakDataExport(params, block, light.data(), resampled.data(), &points) != 1 ||
      points != static_cast<int32_t>(resampled.size())) {
    error = "the spectrum does not cover " + std::to_string(o.from) + "-" + std::to_string(o.to) + " nm";
    return false;
  }
  out.x.clear();
  for (int32_t w = o.from; w <= o.to; ++w) out.x.push_back(w);
  out.y = resampled;
  return true;
}

}  // namespace

int RunColor(const Args& args) {
  Options o;
  if (ParseOptions(args, o) != 0) {
    Usage();
    return 2;
  }
  std::string error;
  std::optional<Spectrum> spectrum;
  if (o.path.empty()) {
    Spectrum measured;
    if (!MeasureSpectrum(o, measured, error)) {
      std::fprintf(stderr, "zyrak color: %s\n", error.c_str());
      return 1;
    }
    spectrum = std::move(measured);
    o.path = "channel " + std::to_string(o.channel);
  } else {
    spectrum = ReadCsv(o.path, error);
    if (!spectrum) {
      std::fprintf(stderr, "zyrak color: %s\n", error.c_str());
      return 1;
    }
  }
  int32_t start = 0, end = 0, step = 0;
  if (!Grid(*spectrum, start, end, step, error)) {
    std::fprintf(stderr, "zyrak color: %s: %s\n", o.path.c_str(), error.c_str());
    return 1;
  }

  InitDevices();
  const double* s = spectrum->y.data();
  const int32_t status = zyrakColorCal(o.mode, o.illuminant, o.observer, start, end, step, s);
  if (status != 1) {
    const char* why = status == -1    ? "no instrument was found, and the library computes colour only with one "
                                        "attached (connect one, or run 'zyrak --sim color ...')"
                      : status == -2  ? "the spectrum is black (X + Y + Z is zero)"
                      : status == -3  ? "the spectrum has no point inside 360-830 nm, or the colour table "
                                        "ColorVal.zrk was not found (set ZYRAK_DATA_DIR)"
                      : status == -99 ? "fewer than two points"
                                      : "failed";
    std::fprintf(stderr, "zyrak color: %s (code %d)\n", why, status);
    return 1;
  }

  Quantities q{};
  zyrakGetLXYZ(&q.X, &q.Y, &q.Z);
  zyrakGetSxyz(&q.x, &q.y, &q.z);
  zyrakGetUCSuv(&q.u, &q.v);
  zyrakGetLab(&q.labL, &q.labA, &q.labB);
  zyrakGetLuv(&q.luvL, &q.luvU, &q.luvV);
  zyrakGetLCh(&q.lchL, &q.lchC, &q.lchH);
  zyrakGetHunterLab(&q.hunterL, &q.hunterA, &q.hunterB);
  q.cct = zyrakGetColorTemperature();
  q.ra = zyrakGetCRI();
  zyrakGet14CRI(q.ri);
  q.peak = zyrakGetPeakWavelength();
  q.fwhm = zyrakGetFWHM();
  q.dominant = zyrakGetDominantWL();
  q.purity = q.dominant > 0 ? zyrakGetPurity() : 0;
  zyrakGetPower(start, end, step, s, &q.radiometric, &q.photometric);
  zyrakGetPowerScotopic(start, end, step, s, &q.radiometric, &q.scotopic);

  if (o.json) {
    PrintJson(o, start, end, step, q);
  } else {
    PrintTable(o, start, end, step, q);
  }
  return 0;
}

}  // namespace zyrak::cli
