// Finding the instruments, and saying so clearly when there are none: the
// commands that need an instrument check here first.
#pragma once

#include <cstdint>
#include <string>

namespace zyrak::cli {

// What --sim (or ZYRAK_SIMULATOR) chose, for the messages: an empty bench
// with `simulated` means the default bench.
void SetBus(bool simulated, const std::string& bench);

// Runs discovery (once per process) and returns the number of channels.
int32_t DiscoverInstruments();

// kOk when an instrument is on `channel`. Otherwise prints why (no
// instrument at all, with a hint at --sim and at the permissions, or which
// channels there are) and returns kNoInstrument.
int RequireInstrument(int32_t channel);

// The lines printed when discovery found nothing.
void PrintNothingFound();

// Why the channel's last transfer failed, as "; the instrument did not answer
// in time" and the like, to end a failure message with; empty when it went
// through.
std::string TransferCause(int32_t channel);

}  // namespace zyrak::cli
