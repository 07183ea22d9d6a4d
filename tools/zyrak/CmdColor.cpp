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
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Calibration.h"
#include "ChromaticityPlot.h"
#include "LinePlot.h"
#include "Cli.h"
#include "ColorTableSearch.h"
#include "Csv.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "JsonOutput.h"
#include "LibraryMessages.h"
#include "Messages.h"
#include "Reading.h"
#include "Validators.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

// `mode` 1 is emission and 0 reflectance; `illuminant` indexes kIlluminants (3 is D65); `observer`
// 0 is 2° and 1 is 10°. These are the numbers the option transforms in AddColor produce and the
// numbers passed to zyrakColorCal. `from` and `to` are used only when measuring.
struct ColorOptions {
  std::string path;
  // Measuring instead of reading a CSV.
  ReadSettings read;
  std::string dark;
  int32_t from = 380;
  int32_t to = 780;
  int32_t mode = 1;
  uint32_t illuminant = 3;
  int32_t observer = 0;
  bool json = false;
  std::string plot;
};

// The order matches the --illuminant mapping 0..4, so an option value indexes this array directly.
const char* const kIlluminants[] = {"A", "B", "C", "D65", "E"};

// The grid of the CSV's wavelengths: whole nm, evenly spaced, ascending.
bool Grid(const Spectrum& s, int32_t& start, int32_t& end, int32_t& step, std::string& error) {
  if (s.x.size() < 2) {
    error = "needs at least two points";
    return false;
  }
  // Start and step are rounded from the first two points, and every point must lie within 1e-6 of
  // start + i * step. A spectrum starting at 380.5 rounds to a start of 381 and then fails at
  // point 1, which is 0.5 off.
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
  // E.g. 81 points from 380 every 5 nm end at 780.
  end = start + static_cast<int32_t>(s.x.size() - 1) * step;
  return true;
}

// Plain aggregate of the library's results. RunColor value-initialises it, so anything left
// unfilled reads as zero.
struct Quantities {
  double X, Y, Z, x, y, z, u, v, labL, labA, labB, luvL, luvU, luvV, lchL, lchC, lchH, hunterL, hunterA, hunterB;
  double cct, ra, ri[14], peak, fwhm, dominant, purity, radiometric, photometric, scotopic;
};

void PrintTable(const ColorOptions& o, int32_t start, int32_t end, int32_t step, const Quantities& q) {
  std::printf("%s: %s, illuminant %s, %s observer, %d-%d nm every %d nm\n", o.path.c_str(),
              o.mode == 1 ? "emission" : "reflectance", kIlluminants[o.illuminant],
              o.observer == 0 ? "2\xC2\xB0" : "10\xC2\xB0", start, end, step);
  std::printf("  %-22s %12.4f %12.4f %12.4f\n", "X, Y, Z", q.X, q.Y, q.Z);
  std::printf("  %-22s %12.5f %12.5f %12.5f\n", "x, y, z", q.x, q.y, q.z);
  std::printf("  %-22s %12.5f %12.5f\n", "u', v' (CIE 1976)", q.u, q.v);
  std::printf("  %-22s %12.3f %12.3f %12.3f\n", "CIELAB L*, a*, b*", q.labL, q.labA, q.labB);
  std::printf("  %-22s %12.3f %12.3f %12.3f\n", "CIELUV L*, u*, v*", q.luvL, q.luvU, q.luvV);
  // The hue is printed both in radians, as the library gives it, and in degrees.
  std::printf("  %-22s %12.3f %12.3f %12.4f rad (%.2f\xC2\xB0)\n", "LCh L, C, h", q.lchL, q.lchC, q.lchH,
              q.lchH * 180 / 3.14159265358979323846);
  std::printf("  %-22s %12.3f %12.3f %12.3f\n", "Hunter L, a, b", q.hunterL, q.hunterA, q.hunterB);
  // A CCT of 0 is the library's way of saying there is none.
  std::printf("  %-22s %12.1f K%s\n", "CCT (Robertson)", q.cct, q.cct == 0 ? "  (none: too far from the Planckian locus)" : "");
  std::printf("  %-22s %12.2f\n", "CRI Ra", q.ra);
  std::printf("  %-22s", "R1..R14");
  for (int j = 0; j < 14; ++j) std::printf(" %.1f", q.ri[j]);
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
  // The S/P ratio is printed as 0 when the photometric value is zero, instead of dividing by it.
  std::printf("  %-22s %12.6g lm (1700 lm/W), S/P %.4f\n", "scotopic", q.scotopic,
              q.photometric != 0 ? q.scotopic / q.photometric : 0.0);
}

// Returns WriteJson's status; the table path in RunColor always counts as kOk.
int PrintJson(const ColorOptions& o, int32_t start, int32_t end, int32_t step, const Quantities& q) {
  return WriteJson(Json{{"file", o.path},
                        {"mode", o.mode == 1 ? "emission" : "reflectance"},
                        {"illuminant", kIlluminants[o.illuminant]},
                        {"observer", o.observer == 0 ? 2 : 10},
                        {"start", start},
                        {"end", end},
                        {"step", step},
                        {"XYZ", {q.X, q.Y, q.Z}},
                        {"xyz", {q.x, q.y, q.z}},
                        {"uv1976", {q.u, q.v}},
                        {"Lab", {q.labL, q.labA, q.labB}},
                        {"Luv", {q.luvL, q.luvU, q.luvV}},
                        {"LCh", {q.lchL, q.lchC, q.lchH}},
                        {"HunterLab", {q.hunterL, q.hunterA, q.hunterB}},
                        {"cct", q.cct},
                        {"Ra", q.ra},
                        {"Ri", std::vector<double>(q.ri, q.ri + 14)},
                        {"peak", q.peak},
                        {"fwhm", q.fwhm},
                        {"dominant", q.dominant},
                        {"purity", q.purity},
                        {"radiometric", q.radiometric},
                        {"photometric", q.photometric},
                        {"scotopic", q.scotopic}});
}

// What the instrument on the channel sees, dark taken off, on whole nm.
int MeasureSpectrum(ColorOptions& o, Spectrum& out) {
  // Only the measured path checks this; the WholeIn bounds alone allow --to at or below --from.
  if (o.to <= o.from) return Error(kUsage, "--to must lie above --from");
  ReadSettings& rs = o.read;
  if (const int rc = ReadyChannel(rs); rc != kOk) return rc;

  std::vector<double> light, dark;
  if (const int rc = ReadMeanSpectrum(rs, light); rc != kOk) return rc;
  if (!o.dark.empty()) {
    std::string error;
    const auto d = ReadCsv(o.dark, error);
    if (!d) return Error(kFailed, error);
    // Only the value column of the dark CSV is used, matched to the measurement by position.
    dark = d->y;
  } else {
    // Read again at twice the time: the difference is the light of one
    // integration time, whatever the dark level.
    dark = light;
    ReadSettings twice = rs;
    twice.timeMs = 2 * rs.timeMs;
    if (const int rc = ReadMeanSpectrum(twice, light); rc != kOk) return rc;
  }
  // A longer dark is accepted, and only its first light.size() values are used.
  if (dark.size() < light.size())
    return Error(kFailed, "the dark spectrum has " + std::to_string(dark.size()) + " pixels, the measurement " +
                              std::to_string(light.size()));
  for (size_t i = 0; i < light.size(); ++i) {
    // The check is made on the raw reading before subtraction. Without --dark this is the read at
    // twice the time, the longer exposure.
    if (light[i] >= 65535)
      return Error(kFailed, "the detector saturates at pixel " + std::to_string(i) + ": use a shorter --time");
    light[i] -= dark[i];
  }

  const auto pixels = static_cast<int32_t>(light.size());
  double block[9] = {0};
  std::string error;
  if (!ChannelCoefficients(rs.channel, pixels, block, error)) return Error(kFailed, error);
  // The export is asked for step 1 from --from to --to and must return exactly to - from + 1
  // points, e.g. 380..780 gives 401. A shorter result means the calibration does not reach the
  // whole range.
  const int32_t params[5] = {0, o.from, o.to, 1, pixels};
  std::vector<double> resampled(static_cast<size_t>(o.to - o.from + 1), 0.0);
  int32_t points = 0;
  if (zyrakDataExport(params, block, light.data(), resampled.data(), &points) != 1 ||
      points != static_cast<int32_t>(resampled.size()))
    return Error(kFailed, "the spectrum does not cover " + std::to_string(o.from) + "-" + std::to_string(o.to) + " nm");
  out.x.clear();
  // The x values are whole nm with step 1, so Grid later finds start = from and step 1.
  for (int32_t w = o.from; w <= o.to; ++w) out.x.push_back(w);
  out.y = resampled;
  return kOk;
}

// Order: the plot name, then the spectrum and its grid, then discovery, then the colour
// calculation, then output, then the picture. A bad CSV or grid fails before discovery is run.
int RunColor(ColorOptions o) {
  if (!o.plot.empty() && CanvasFor(o.plot, 1, 1, "") == nullptr)
    return Error(kUsage, "--plot " + o.plot + ": the picture is written as .svg or .png");
  std::optional<Spectrum> spectrum;
  if (o.path.empty()) {
    Spectrum measured;
    if (const int rc = MeasureSpectrum(o, measured); rc != kOk) return rc;
    spectrum = std::move(measured);
    // The channel stands in for a file name in the printed header and the plot title.
    o.path = "channel " + std::to_string(o.read.channel);
  } else {
    std::string error;
    spectrum = ReadCsv(o.path, error);
    if (!spectrum) return Error(kFailed, error);
  }
  int32_t start = 0, end = 0, step = 0;
  if (std::string error; !Grid(*spectrum, start, end, step, error)) return Error(kFailed, o.path + ": " + error);

  if (DiscoverInstruments() <= 0) {
    Error(kNoInstrument, "the library computes colour only with an instrument attached");
    PrintNothingFound();
    return kNoInstrument;
  }
  const double* s = spectrum->y.data();
  int32_t status = 0;
  bool noTable = false;
  {
    // The watcher exists only for the duration of zyrakColorCal, so it sees only the messages of
    // that call. Whether one of them named ColorVal.zrk decides the error below.
    LibraryMessages messages;
    status = zyrakColorCal(o.mode, o.illuminant, o.observer, start, end, step, s);
    noTable = messages.Saw("ColorVal.zrk");
  }
  // Without its table the library finds every tristimulus weight zero and
  // calls the spectrum black; the table is the cause to name.
  if (noTable) return Error(kFailed, ColorTableProblem());
  if (status != 1) {
    // Library status codes are turned into messages; only -1 maps to the no-instrument exit
    // status, and every other failure is kFailed.
    const std::string why = status == -1    ? "no instrument was found"
                            : status == -2  ? "the spectrum is black (X + Y + Z is zero)"
                            : status == -3  ? "the spectrum has no point inside 360-830 nm"
                            : status == -99 ? "fewer than two points"
                                            : "the colour could not be computed";
    return Error(status == -1 ? kNoInstrument : kFailed, why + " (code " + std::to_string(status) + ")");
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
  // Purity is read only when a dominant wavelength was found, and is 0 otherwise.
  q.purity = q.dominant > 0 ? zyrakGetPurity() : 0;
  zyrakGetPower(start, end, step, s, &q.radiometric, &q.photometric);
  // Both power calls work on the same grid and spectrum. The scotopic call writes the radiometric
  // sum again along with the scotopic one.
  zyrakGetPowerScotopic(start, end, step, s, &q.radiometric, &q.scotopic);

  // The comma expression prints the table and yields kOk.
  const int rc = o.json ? PrintJson(o, start, end, step, q) : (PrintTable(o, start, end, step, q), kOk);
  // The picture is drawn only after the numbers are out. That order matters because the loci it
  // computes overwrite the library's colour results, which by then have already been copied into
  // `q`.
  if (rc != kOk || o.plot.empty()) return rc;
  ChromaticityRequest picture;
  const auto slash = o.path.find_last_of('/');
  // Only the part after the last '/' goes into the title, e.g. "data/lamp.csv" becomes
  // "Chromaticity of lamp.csv".
  picture.title = "Chromaticity of " + (slash == std::string::npos ? o.path : o.path.substr(slash + 1));
  picture.subtitle = std::string(o.mode == 1 ? "emission" : "reflectance") + ", CIE 1931 x, y, " +
                     (o.observer == 0 ? "2\xC2\xB0" : "10\xC2\xB0") + " observer";
  picture.observer = o.observer;
  picture.x = q.x;
  picture.y = q.y;
  picture.cct = q.cct;
  return WriteChromaticityPlot(picture, o.plot);
}

}  // namespace

void AddColor(CLI::App& app, Commands& commands) {
  auto o = std::make_shared<ColorOptions>();
  CLI::App* color = app.add_subcommand("color", "colour of a CSV spectrum, or of the light an instrument sees");
  color->add_option("SPECTRUM", o->path,
                    "wavelength,value lines every whole nm (emission in W/nm, reflectance in %); without it, "
                    "measure the light the instrument on the channel sees");
  // The transforms turn the names into the library's numbers, so ColorOptions holds numbers, and
  // default_str shows the name in the help.
  color->add_option("--mode", o->mode, "emission | reflectance")
      ->transform(Choice({{"emission", 1}, {"reflectance", 0}}))
      ->default_str("emission");
  color->add_option("--illuminant", o->illuminant, "A | B | C | D65 | E (reflectance)")
      ->transform(Choice({{"A", 0}, {"B", 1}, {"C", 2}, {"D65", 3}, {"E", 4}}))
      ->default_str("D65");
  color->add_option("--observer", o->observer, "2 | 10 (degrees)")
      ->transform(Choice({{"2", 0}, {"10", 1}}))
      ->default_str("2");
  color->add_flag("--json", o->json, "print the quantities as JSON (docs/cli.md)");
  color->add_option("--plot", o->plot,
                    "also draw the chromaticity diagram (spectrum locus, Planckian locus, the measured point) into "
                    "this .svg or .png file");
  // The instrument's input mode is named --mode-input here because --mode is already the colour
  // mode.
  AddReadOptions(*color, o->read, "--mode-input", false);
  color->add_option("--dark", o->dark,
                    "pixel,value CSV of the dark signal (read with the light off); without it a second read at "
                    "twice the time takes the dark off");
  // Both bounds allow 1..100000 nm; their order is checked in MeasureSpectrum.
  color->add_option("--from", o->from, "first nm of the measured spectrum")->transform(WholeIn(1, 100000))->capture_default_str();
  color->add_option("--to", o->to, "last nm of the measured spectrum")->transform(WholeIn(1, 100000))->capture_default_str();
  commands.On(color, [o] { return RunColor(*o); });
}

}  // namespace zyrak::cli
