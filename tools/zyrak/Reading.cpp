/*
 * Turns the shared read options into a readied channel and then into one averaged spectrum through
 * the zyrakusb calls. A command calls AddReadOptions to fill a ReadSettings, then ReadyChannel to
 * resolve the pixel count and input mode and ready the instrument, then ReadMeanSpectrum, which
 * relies on the pixels and mode ReadyChannel filled in. Each failure prints its own message and
 * returns an exit code, so callers can return it directly.
 */
#include "Reading.h"

#include <algorithm>
#include <optional>

#include "ExitCodes.h"
#include "Instrument.h"
#include "Messages.h"
#include "Progress.h"
#include "Validators.h"
#include "zyrakusb.h"

namespace zyrak::cli {

void AddReadOptions(CLI::App& command, ReadSettings& s, const std::string& modeOption, bool withTrigger) {
  AddChannelOption(command, s.channel);
  command.add_option("-t,--time", s.timeMs, "integration time in ms")->transform(WholeIn(1, 99999))->capture_default_str();
  command.add_option("-n,--count", s.count, "spectra to read; with more than one the result is their mean")
      ->transform(WholeIn(1, 1000000))
      ->capture_default_str();
  command.add_option("--pixels", s.pixels,
                     "detector pixels the channel is readied with (default: the instrument's parameter text)")
      ->transform(WholeIn(1, 4194304));
  // An empty modeOption leaves s.mode at -1, which ReadyChannel later replaces with the
  // instrument's own mode.
  if (!modeOption.empty())
    command.add_option(modeOption, s.mode,
                       "the instrument's input mode (default: the model its parameter text names; 1 on a "
                       "UsbType 3 instrument whose text names a mode it does not convert)")
        ->transform(WholeIn(0, 65535));
  if (withTrigger) command.add_flag("--trigger", s.trigger, "wait for the external trigger instead of starting at once");
  command.add_option("--retries", s.retries, "further attempts after a read fails")
      ->transform(WholeIn(0, 10))
      ->capture_default_str();
}

int ReadyChannel(ReadSettings& s, InstrumentInfo* described) {
  if (const int rc = RequireInstrument(s.channel); rc != kOk) return rc;
  InstrumentInfo info;
  {
    // Both waits here speak only after two seconds, so a quick instrument shows no notice.
    WaitNotice wait("reading the parameter text of channel " + std::to_string(s.channel), 2000);
    info = DescribeInstrument(s.channel);
  }
  // A count from --pixels wins; otherwise the parameter text's count, and 2048 when it gives none.
  if (s.pixels <= 0) {
    if (info.pixels <= 0) {
      s.pixels = 2048;
      Note("channel " + std::to_string(s.channel) + (info.haveText ? "'s parameter text names no pixel count" : " hands out no parameter text") +
           "; readying it with 2048 pixels (--pixels sets the count)");
    } else {
      s.pixels = info.pixels;
    }
  }
  if (s.mode < 0) s.mode = InputModeFor(info);
  // info is copied out before readying, so the caller gets it even when readying then fails.
  if (described != nullptr) *described = info;
  int32_t r = 0;
  {
    // Readying reads the instrument's parameter text; one that does not answer takes seconds.
    WaitNotice wait("readying channel " + std::to_string(s.channel), 2000);
    // The call returns 1 when the channel was readied; any other value is reported in the message.
    r = zyrakTestUSB(0, s.pixels, s.mode, s.channel, 0);
  }
  if (r != 1)
    return Error(kFailed, "channel " + std::to_string(s.channel) + " could not be readied with " +
                              std::to_string(s.pixels) + " pixels, input mode " + std::to_string(s.mode) +
                              " (code " + std::to_string(r) + ")" + TransferCause(s.channel));
  return kOk;
}

namespace {

// The read came through but the library has no conversion for the input
// mode on this instrument: asking again gives the same.
bool Unconverted(const ReadSettings& s, int32_t n) { return n == -2 && zyrakGetTransferOutcome(s.channel) == 0; }

// One spectrum, with the retries; the pixel count, or the last failure code.
int32_t ReadOne(const ReadSettings& s, int32_t k, uint16_t* frame) {
  const std::string ch = "channel " + std::to_string(s.channel);
  const std::string which = s.count > 1 ? " (spectrum " + std::to_string(k + 1) + " of " + std::to_string(s.count) + ")" : "";
  const int32_t attempts = s.retries + 1;
  int32_t n = -1;
  for (int32_t attempt = 1; attempt <= attempts; ++attempt) {
    if (attempt > 1)
      Note(ch + " not answering (code " + std::to_string(n) + "), retry " + std::to_string(attempt) + " of " +
           std::to_string(attempts));
    // Each attempt gets its own WaitNotice, destroyed at the end of the iteration, so a retry
    // restarts the notice's clock.
    std::optional<WaitNotice> wait;
    // Without a trigger the notice stays silent for twice the integration time plus three seconds;
    // e.g. 100 ms gives 3.2 s.
    if (s.trigger)
      wait.emplace("waiting for an external trigger on " + ch + which);
    else
      wait.emplace("waiting for " + ch + " to answer" + which, 2 * s.timeMs + 3000);
    n = zyrakDataReadUSB(s.trigger ? 1 : 0, frame, s.channel);
    // A positive count or an unconverted read stops the loop; only other failures use up retries.
    if (n > 0 || Unconverted(s, n)) return n;
  }
  return n;
}

}  // namespace

int ReadMeanSpectrum(const ReadSettings& s, std::vector<double>& mean) {
  zyrakSetTimeUSB(s.timeMs, s.channel);
  // Some input modes carry two samples per pixel: room for twice the pixels.
  std::vector<uint16_t> frame(2 * static_cast<size_t>(s.pixels));
  std::vector<double> sum;
  std::optional<Progress> progress;
  if (s.count > 1) progress.emplace("reading spectra", s.count, "spectra");
  for (int32_t k = 0; k < s.count; ++k) {
    const int32_t n = ReadOne(s, k, frame.data());
    if (Unconverted(s, n)) {
      if (progress) progress->Finish();
      return Error(kFailed, "channel " + std::to_string(s.channel) + " answered, but the library has no conversion for input mode " +
                                std::to_string(s.mode) + " on this instrument (try --mode)");
    }
    if (n <= 0) {
      if (progress) progress->Finish();
      return Error(kFailed, "no spectrum from channel " + std::to_string(s.channel) + " (read " +
                                std::to_string(k + 1) + " of " + std::to_string(s.count) + ", " +
                                std::to_string(s.retries + 1) + " attempt" + (s.retries > 0 ? "s" : "") +
                                ", code " + std::to_string(n) + ")" + TransferCause(s.channel));
    }
    // got caps the reported pixel count at the buffer; the sum keeps the length of the first
    // spectrum, and later spectra add only that many values.
    const size_t got = std::min(static_cast<size_t>(n), frame.size());
    if (sum.empty()) sum.assign(got, 0.0);
    for (size_t i = 0; i < sum.size() && i < frame.size(); ++i) sum[i] += frame[i];
    if (progress) progress->Update(k + 1);
  }
  mean.resize(sum.size());
  // Dividing by s.count rather than a tally holds because any failed read has already returned.
  for (size_t i = 0; i < sum.size(); ++i) mean[i] = sum[i] / static_cast<double>(s.count);
  return kOk;
}

}  // namespace zyrak::cli
