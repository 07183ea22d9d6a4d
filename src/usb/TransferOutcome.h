// How one transfer ended, in the few kinds a caller can act on: it went
// through, the instrument never answered in time, it refused the transfer
// (stalled pipe), it left the bus, or the channel has no device at all. The
// endpoint layer works the kind out where the transfer ends, from what the
// driver reported, so nothing above it has to read system error numbers.
#pragma once

#include <cstdint>

namespace zyrak {

// The numbers are what zyrakGetTransferOutcome reports: keep them.
enum class TransferOutcome : int32_t {
  kDone = 0,       // the driver moved the data and reported success
  kTimedOut = 1,   // no completion within the endpoint's time-out (then aborted),
                   // or the driver's own time-out
  kStalled = 2,    // the device refused it: a halted pipe, or the general failure
                   // a halted pipe gives on the driver's side
  kUnplugged = 3,  // the device is gone from the bus, or can no longer be opened
  kNoDevice = 4,   // the channel has no device to carry a transfer
  kFailed = 5,     // any other failure (aborted from elsewhere, a bad request),
                   // or a completion that moved no byte of a non-empty transfer
};

// A short lower-case phrase for messages: "done", "timed out", "stalled", ...
const char* TransferOutcomeText(TransferOutcome o);

// What the driver reported for a finished transfer, as the endpoint sees it.
struct TransferReport {
  bool timedOut = false;    // the endpoint's own wait ran out
  uint32_t error = 0;       // system error of the request (0: none)
  uint32_t usbdStatus = 0;  // USBD status from the request block
  uint32_t ntStatus = 0;    // NT status from the request block
  int32_t requested = 0;    // bytes asked for
  int32_t moved = 0;        // bytes the driver reported
};

TransferOutcome ClassifyTransfer(const TransferReport& r);

// The outcome of one transfer and the bytes the driver reported moving (a
// failed read may have moved some before it ended).
struct ExchangeResult {
  TransferOutcome outcome = TransferOutcome::kFailed;
  int32_t bytes = 0;
  bool Ok() const { return outcome == TransferOutcome::kDone; }
};

}  // namespace zyrak
