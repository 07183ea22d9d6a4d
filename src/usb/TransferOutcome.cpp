/*
 * Turns what the driver reported for a finished transfer into one outcome kind, checking causes in
 * a fixed priority order, and names each kind for messages.
 */
#include "usb/TransferOutcome.h"

#include "platform/KernelDriver.h"
#include "platform/RequestBlock.h"

namespace zyrak {

const char* TransferOutcomeText(TransferOutcome o) {
  switch (o) {
    case TransferOutcome::kDone: return "done";
    case TransferOutcome::kTimedOut: return "timed out";
    case TransferOutcome::kStalled: return "stalled";
    case TransferOutcome::kUnplugged: return "unplugged";
    case TransferOutcome::kNoDevice: return "no device";
    case TransferOutcome::kFailed: return "failed";
  }
  // Reached only for a value outside the enumerators, such as an integer cast to the enum.
  return "failed";
}

TransferOutcome ClassifyTransfer(const TransferReport& r) {
  // Our own time-out first: the abort that ended the request completes it
  // as failed, and that failure is the consequence, not the cause.
  if (r.timedOut) return TransferOutcome::kTimedOut;
  // The stall status is checked before the error code, so a stalled pipe reads as kStalled
  // whatever error came with it.
  if (r.usbdStatus == kUsbdStatusStall) return TransferOutcome::kStalled;
  switch (r.error) {
    case syserr::kNone:
      break;
    case syserr::kDeviceNotConnected: return TransferOutcome::kUnplugged;
    case syserr::kInvalidHandle: return TransferOutcome::kNoDevice;
    case syserr::kSemTimeout: return TransferOutcome::kTimedOut;
    case syserr::kGenFailure: return TransferOutcome::kStalled;
    default: return TransferOutcome::kFailed;
  }
  // With no system error, a nonzero status in the request block still fails the transfer.
  if (r.usbdStatus != 0 || r.ntStatus != 0) return TransferOutcome::kFailed;
  // Requested 512 with 0 moved gives kFailed, while requested 0 with 0 moved gives kDone.
  if (r.requested > 0 && r.moved <= 0) return TransferOutcome::kFailed;
  return TransferOutcome::kDone;
}

}  // namespace zyrak
