// zyrak acquire: read spectra from one channel into a CSV with a header block
// of metadata and a wavelength column (or JSON), optionally corrected for the
// dark signal, divided by a reference, averaged over a boxcar and plotted.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Cli.h"
#include "DarkReference.h"
#include "ExitCodes.h"
#include "InstrumentInfo.h"
#include "JsonOutput.h"
#include "Messages.h"
#include "Processing.h"
#include "Reading.h"
#include "CountsFile.h"
#include "CountsPictures.h"
#include "LinePlot.h"
#include "Validators.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

// Filled by CLI11 during parsing through a shared pointer; RunAcquire works on a copy. `out` "-"
// means standard output, and the empty `dark`, `reference` and `plot` mean that the option was not
// given.
struct AcquireOptions {
  ReadSettings read;
  std::string out = "-";
  bool json = false;
  std::string dark, reference;
  std::string as = "counts";
  int32_t boxcar = 0;
  CaptureOptions capture;
  std::string plot;
};

std::string LibraryVersion() {
  char reserved[16] = {}, version[16] = {};
  // Both buffers are zero-initialised, so `version` ends in a terminator even if the library
  // leaves it untouched.
  zyrakGetVersionUSB(reserved, version);
  return std::string("zyrakusb ") + ZYRAK_VERSION + " (reports " + version + ")";
}

std::string VidPid(const InstrumentInfo& info) {
  char text[16];
  // Only the low 16 bits of each id are kept, so each prints as exactly four hex digits, e.g.
  // "0x1234:0x5678", which fits the 16-byte buffer.
  std::snprintf(text, sizeof text, "0x%04X:0x%04X", static_cast<unsigned>(info.vendor & 0xFFFF),
                static_cast<unsigned>(info.product & 0xFFFF));
  return text;
}

std::string CoefficientText(const InstrumentInfo& info) {
  std::string out;
  // a0..a3 (coefs[1..4]) joined by commas without spaces.
  for (int k = 1; k <= 4; ++k) out += (k > 1 ? "," : "") + Number(info.coefs[k]);
  return out;
}

// JSON has no NaN or infinity, so such values, e.g. from a division by zero in the computed
// quantity, become null.
Json NumbersOrNull(const std::vector<double>& values) {
  Json a = Json::array();
  for (double v : values) a.push_back(std::isfinite(v) ? Json(v) : Json(nullptr));
  return a;
}

int Write(const AcquireOptions& o, const SpectrumRecord& r, const InstrumentInfo& info) {
  // The JSON object carries null wavelengths and coefficients when the channel is uncalibrated.
  // Dark, reference, date and library are taken back from the record's metadata, so they match the
  // CSV header.
  if (o.json) {
    Json j{{"channel", o.read.channel},
           {"time_ms", o.read.timeMs},
           {"count", o.read.count},
           {"trigger", o.read.trigger},
           {"mode", o.read.mode},
           {"pixels", r.values.size()},
           {"values", NumbersOrNull(r.values)},
           {"wavelength_nm", r.wavelength.empty() ? Json(nullptr) : Json(r.wavelength)},
           {"quantity", o.as},
           {"unit", r.unit},
           {"instrument", info.name},
           {"serial", info.serial},
           {"dialect", info.usbType},
           {"detector_pixels", info.pixels},
           {"dark", r.Get("dark")},
           {"reference", r.Get("reference")},
           {"boxcar", o.boxcar},
           {"coefficients", info.calibrated ? Json(std::vector<double>(info.coefs + 1, info.coefs + 5)) : Json(nullptr)},
           {"date", r.Get("date")},
           {"library", r.Get("library")}};
    return WriteJson(j, o.out);
  }
  return WriteSpectrumCsv(o.out, r) ? kOk : Error(kFailed, "cannot write " + o.out);
}

// Everything that can be checked without the instrument is checked first: the quantity name, the
// dark and reference it needs, and the plot file name. A wrong option therefore fails before the
// channel is opened.
int RunAcquire(AcquireOptions o) {
  const auto quantity = QuantityNamed(o.as);
  if (!quantity) return Error(kUsage, "--as: '" + o.as + "' is not " + QuantityNames());
  const QuantityInfo& q = Describe(*quantity);
  if (q.needsDark && o.dark.empty()) return Error(kUsage, "--as " + o.as + " needs --dark FILE|capture|extrapolate");
  if (q.needsReference && o.reference.empty()) return Error(kUsage, "--as " + o.as + " needs --reference FILE|capture");
  if (o.reference == "extrapolate") return Error(kUsage, "--reference extrapolate: only a dark can be extrapolated");
  // A throwaway 1×1 canvas tests the --plot name up front, so a bad extension does not cost a
  // measurement.
  if (!o.plot.empty() && CanvasFor(o.plot, 1, 1, "") == nullptr)
    return Error(kUsage, "--plot " + o.plot + ": the picture is written as .svg or .png");

  InstrumentInfo info;
  if (const int rc = ReadyChannel(o.read, &info); rc != kOk) return rc;
  // Once ReadyChannel has succeeded, every return goes through `finish`, so the channel is closed
  // on each error path as well.
  const auto finish = [&](int rc) {
    zyrakCloseUSB(o.read.channel);
    return rc;
  };

  // Dark and reference first, so that the questions come before the sample
  // is read; their lengths are checked against it afterwards.
  std::vector<double> sample, dark, reference;
  std::string darkText = "none", referenceText = "none";
  // Decided before dark and reference are obtained: the user is asked to restore the sample only
  // when a capture step asked them to change the light (a dark without the shutter, or a
  // reference), and not with --yes.
  const bool asks = !o.capture.yes && ((o.dark == "capture" && !o.capture.shutter) || o.reference == "capture");
  if (!o.dark.empty()) {
    if (const int rc = ObtainCounts("dark", o.dark, o.read, o.capture, dark, darkText); rc != kOk) return finish(rc);
  }
  if (!o.reference.empty()) {
    if (const int rc = ObtainCounts("reference", o.reference, o.read, o.capture, reference, referenceText); rc != kOk)
      return finish(rc);
  }
  if (asks)
    if (const int rc = AskForSample(o.capture); rc != kOk) return finish(rc);
  if (const int rc = ReadMeanSpectrum(o.read, sample); rc != kOk) return finish(rc);
  // Dark and reference were obtained before the sample, so their pixel counts can only be compared
  // now.
  for (const auto* other : {&dark, &reference})
    if (!other->empty() && other->size() != sample.size())
      return finish(Error(kFailed, std::string(other == &dark ? "the dark" : "the reference") + " has " +
                                       std::to_string(other->size()) + " pixels, the spectrum " +
                                       std::to_string(sample.size())));

  SpectrumRecord r;
  // The boxcar is applied to sample, dark and reference alike before the quantity is computed, so
  // the corrections work on equally smoothed data.
  r.values = Compute(*quantity, Boxcar(sample, o.boxcar), Boxcar(dark, o.boxcar), Boxcar(reference, o.boxcar));
  r.column = q.column;
  r.unit = q.unit;
  if (info.calibrated)
    for (size_t i = 0; i < r.values.size(); ++i) {
      double nm = 0;
      zyrakPolyCalc(info.coefs + 1, 3, static_cast<double>(i), &nm);
      r.wavelength.push_back(nm);
    }
  else
    Note("channel " + std::to_string(o.read.channel) + " stores no wavelength calibration: the spectrum is per pixel");

  r.Set("instrument", info.name);
  r.Set("serial", info.serial.empty() ? "unknown" : info.serial);
  r.Set("usb_ids", VidPid(info));
  r.Set("dialect", DialectName(info.usbType));
  r.Set("channel", std::to_string(o.read.channel));
  r.Set("pixels", std::to_string(sample.size()));
  r.Set("detector_pixels", std::to_string(o.read.pixels));
  r.Set("input_mode", std::to_string(o.read.mode));
  r.Set("integration_time_ms", std::to_string(o.read.timeMs));
  r.Set("averages", std::to_string(o.read.count));
  r.Set("trigger", o.read.trigger ? "external" : "free running");
  // E.g. --boxcar 3 is recorded as "3 (mean of 7 pixels)".
  r.Set("boxcar", o.boxcar > 0 ? std::to_string(o.boxcar) + " (mean of " + std::to_string(2 * o.boxcar + 1) + " pixels)" : "none");
  r.Set("dark", darkText);
  r.Set("reference", referenceText);
  r.Set("quantity", o.as);
  r.Set("unit", q.unit);
  r.Set("coefficients", info.calibrated ? CoefficientText(info) : "none");
  r.Set("date", IsoNow());
  r.Set("library", LibraryVersion());

  // The plot is drawn only after the data were written, and a plot failure becomes the exit
  // status.
  int rc = Write(o, r, info);
  if (rc == kOk && !o.plot.empty()) {
    const std::string name = info.name.empty() ? "channel " + std::to_string(o.read.channel) : info.name;
    rc = WriteSpectrumPlot(RequestFor({{name, AsCsvSpectrum(r)}}), o.plot);
  }
  return finish(rc);
}

}  // namespace

// The options live in a shared pointer that the registered action captures, so they outlive this
// function until the command runs.
void AddAcquire(CLI::App& app, Commands& commands) {
  auto o = std::make_shared<AcquireOptions>();
  CLI::App* acquire = app.add_subcommand(
      "acquire", "read spectra from a channel to CSV (wavelength_nm,counts,pixel with a metadata header) or JSON");
  // The input mode is named --mode here; `zyrak color` uses --mode-input because its --mode is the
  // colour mode.
  AddReadOptions(*acquire, o->read, "--mode", true);
  acquire->add_option("-o,--out", o->out, "file to write; - for standard output")->capture_default_str();
  acquire->add_flag("--json", o->json, "write one JSON object instead of CSV (docs/cli.md)");
  acquire->add_option("--dark", o->dark,
                      "the dark signal: a CSV of an earlier acquire (counts), 'capture' (asks you to block the "
                      "light, or closes the shutter with --shutter) or 'extrapolate' (reads at T and 2T, no "
                      "change to the light)");
  acquire->add_option("--reference", o->reference,
                      "the reference (white standard or blank): a CSV of an earlier acquire, or 'capture'");
  acquire->add_option("--as", o->as, "counts | dark-corrected | transmittance | absorbance | reflectance")
      ->check(OneOf({"counts", "dark-corrected", "transmittance", "absorbance", "reflectance"}))
      ->capture_default_str();
  acquire->add_option("--boxcar", o->boxcar, "average each pixel with N neighbours on each side (0: none)")
      ->transform(WholeIn(0, 1000))
      ->capture_default_str();
  acquire->add_flag("--shutter", o->capture.shutter, "--dark capture closes the instrument's shutter (UsbType 2)");
  acquire->add_flag("-y,--yes", o->capture.yes, "capture without asking: the light is already as it must be");
  acquire->add_option("--plot", o->plot, "also draw the spectrum into this .svg or .png file");
  acquire->footer(
      "Pixel count and input mode come from the instrument's parameter text unless --pixels / --mode say.\n"
      "transmittance and reflectance are 100 (S - D) / (R - D) in %, absorbance -log10((S - D) / (R - D)).");
  commands.On(acquire, [o] { return RunAcquire(*o); });
}

}  // namespace zyrak::cli
