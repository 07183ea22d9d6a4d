/*
 * Obtains dark or reference counts from a file, a capture or an extrapolation, choosing by the
 * source text. "extrapolate" and "capture" are checked first, and any other text is taken as a
 * file path. All reads go through ReadMeanSpectrum with the caller's settings. Interactive
 * captures first ask through Ask, which waits on standard input unless --yes was given. Failures
 * return what Error returns, so callers only pass the status on.
 */
#include "DarkReference.h"

#include <cstdio>
#include <iostream>

#include "ExitCodes.h"
#include "Messages.h"
#include "CountsFile.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

// The question on stderr, the answer (any line) on stdin; false at its end.
bool Ask(const std::string& question) {
  // Standard output is flushed first so earlier output does not appear after the prompt on stderr.
  std::fflush(stdout);
  std::cerr << Prefixed(question + ", then press Enter: ") << std::flush;
  std::string line;
  return static_cast<bool>(std::getline(std::cin, line));
}

// The length is checked against the spectrum once it is read (a wide input
// mode gives fewer values than the detector has pixels).
int FromFile(const std::string& what, const std::string& path, std::vector<double>& out) {
  std::string error;
  const auto s = ReadSpectrumCsv(path, error);
  if (!s) return Error(kFailed, "--" + what + ": " + error);
  // A file without a quantity entry is taken as counts; only its second column is kept.
  const std::string quantity = s->Get("quantity");
  if (!quantity.empty() && quantity != "counts")
    return Error(kFailed, "--" + what + ": " + path + " holds " + quantity + ", not raw counts");
  out = s->y;
  return kOk;
}

}  // namespace

int ObtainCounts(const std::string& what, const std::string& source, const ReadSettings& read,
                 const CaptureOptions& capture, std::vector<double>& out, std::string& described) {
  const bool dark = what == "dark";
  if (source == "extrapolate") {
    if (!dark) return Error(kUsage, "--reference extrapolate: only a dark can be extrapolated");
    std::vector<double> once, twice;
    if (const int rc = ReadMeanSpectrum(read, once); rc != kOk) return rc;
    ReadSettings longer = read;
    // Example: a pixel reading 1000 at 20 ms and 1600 at 40 ms gives 2 x 1000 - 1600 = 400, its
    // value at zero exposure.
    longer.timeMs = 2 * read.timeMs;
    if (const int rc = ReadMeanSpectrum(longer, twice); rc != kOk) return rc;
    // The values are combined pixel by pixel, so both reads must have the same length.
    if (once.size() != twice.size()) return Error(kFailed, "the two dark reads differ in length");
    out.resize(once.size());
    for (size_t i = 0; i < once.size(); ++i) out[i] = 2 * once[i] - twice[i];
    described = "extrapolated to zero exposure from reads at " + std::to_string(read.timeMs) + " and " +
                std::to_string(longer.timeMs) + " ms";
    return kOk;
  }
  if (source != "capture") {
    described = "file " + source;
    return FromFile(what, source, out);
  }
  const std::string ch = "channel " + std::to_string(read.channel);
  if (dark && capture.shutter) {
    int32_t usbType = 0;
    GetUSBType(&usbType, read.channel);
    // Only UsbType 2 gets the shutter commands; any other type is refused as a usage error before
    // anything is read.
    if (usbType != 2)
      return Error(kUsage, "--shutter: " + ch + " (UsbType " + std::to_string(usbType) +
                               ") has no shutter command; block the light yourself (--dark capture) or use "
                               "--dark extrapolate");
    zyrakShutterClose(read.channel);
    const int rc = ReadMeanSpectrum(read, out);
    // The shutter is reopened whatever the read returned, so a failed read does not leave it
    // closed.
    zyrakShutterOpen(read.channel);
    described = "captured, shutter closed";
    return rc;
  }
  if (!capture.yes) {
    const std::string question =
        dark ? "block the light into " + ch : "put the reference (white standard or blank) in front of " + ch;
    // Standard input that has ended gives kFailed instead of waiting forever.
    if (!Ask(question))
      return Error(kFailed, "--" + what + " capture: no answer on standard input (arrange the light and add --yes" +
                                std::string(dark ? ", or use --dark extrapolate)" : ")"));
  }
  described = dark ? "captured, light blocked" : "captured";
  return ReadMeanSpectrum(read, out);
}

int AskForSample(const CaptureOptions& capture) {
  // With --yes the user is assumed to have placed the sample already.
  if (capture.yes) return kOk;
  if (!Ask("put the sample in place (light on)"))
    return Error(kFailed, "no answer on standard input (arrange the light and add --yes)");
  return kOk;
}

}  // namespace zyrak::cli
