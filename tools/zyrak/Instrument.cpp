/*
 * Keeps the --sim choice in file-local state set by SetBus, which PrintNothingFound reads to name
 * the empty bench. DiscoverInstruments is the common entry point. RequireInstrument calls it on
 * every use and turns an empty result or an out-of-range channel into kNoInstrument with a
 * message.
 */
#include "Instrument.h"

#include <cstdio>
#include <cstdlib>

#include "ExitCodes.h"
#include "Messages.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

bool simulated = false;
std::string bench;

}  // namespace

void SetBus(bool sim, const std::string& benchFile) {
  simulated = sim;
  bench = benchFile;
}

int32_t DiscoverInstruments() {
  // A non-positive InitDevices result counts as no instruments, and the count is then never asked
  // for.
  if (InitDevices() <= 0) return 0;
  return GetDeviceCount();
}

std::string TransferCause(int32_t channel) {
  // Outcomes other than 1..5, including success, give "", so callers can append the result
  // unconditionally.
  switch (zyrakGetTransferOutcome(channel)) {
    case 1: return "; the instrument did not answer in time";
    case 2: return "; the instrument refused the transfer (stalled)";
    case 3: return "; the instrument was unplugged";
    case 4: return "; there is no instrument on this channel";
    case 5: return "; the USB transfer failed";
    default: return "";
  }
}

void PrintNothingFound() {
  const char* env = std::getenv("ZYRAK_SIMULATOR");
  // The environment variable counts only when --sim was not given and it is set to something other
  // than "" or "0".
  const bool fromEnv = !simulated && env != nullptr && *env != '\0' && std::string(env) != "0";
  if (simulated || fromEnv) {
    const std::string file = simulated ? bench : std::string(env);
    // An empty bench name or "1" means the default bench.
    const std::string which = file.empty() || file == "1" ? "the default simulated bench" : "the simulated bench " + file;
    Error(kNoInstrument, "no instruments found on " + which +
                             (fromEnv ? " (chosen by ZYRAK_SIMULATOR)" : "") +
                             "; a bench file lists them in [instrument] sections (docs/sim.md)");
    return;
  }
  Error(kNoInstrument,
        "no instruments found on USB.\n"
        "  Try 'zyrak --sim list' for the simulated bench, which needs no hardware.\n"
        "  A connected instrument that is not listed is often one this user may not open:\n"
        "  docs/linux-setup.md shows the udev rule that grants access (check with 'lsusb -d 7a2e:').");
}

int RequireInstrument(int32_t channel) {
  const int32_t count = DiscoverInstruments();
  if (count <= 0) {
    PrintNothingFound();
    return kNoInstrument;
  }
  // Example: with 3 instruments, channel 5 gives "found 3 instruments, on channels 0..2".
  if (channel >= count) {
    const std::string found = count == 1 ? "1 instrument, on channel 0"
                                         : std::to_string(count) + " instruments, on channels 0.." +
                                               std::to_string(count - 1);
    return Error(kNoInstrument, "no instrument on channel " + std::to_string(channel) + " (found " + found + ")");
  }
  return kOk;
}

}  // namespace zyrak::cli
