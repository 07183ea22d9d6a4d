// A channel's link to its instrument: the device object discovery made for
// it, the position it was found at on the bus, and whether it has been opened
// for commands yet (the first open is followed by the instrument's 400 ms
// settling wait). The command channel needs nothing else of a channel.
//
// The link also keeps how its last transfer ended and how many have failed,
// so a caller can ask why a command failed, and a feature that calls code
// which does not report its transfers can still see whether one failed. Both
// are atomic: the asynchronous read finishes its transfer on its own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "usb/CUsbDevice.h"
#include "usb/TransferOutcome.h"

namespace zyrak {

struct DeviceLink {
  std::unique_ptr<CUsbDevice> device;
  uint8_t index = 157;  // read as a signed byte: -99 until discovery
  uint8_t opened = 0;
  std::atomic<TransferOutcome> lastTransfer{TransferOutcome::kDone};
  std::atomic<uint32_t> failedTransfers{0};

  // Keeps `outcome` as the link's last and counts it when it is a failure.
  void Record(TransferOutcome outcome) {
    lastTransfer.store(outcome, std::memory_order_relaxed);
    if (outcome != TransferOutcome::kDone) failedTransfers.fetch_add(1, std::memory_order_relaxed);
  }
  // Makes an earlier transfer's `outcome` the one callers see again, after
  // cleanup transfers (an abort packet) that followed it; counts nothing.
  void Report(TransferOutcome outcome) { lastTransfer.store(outcome, std::memory_order_relaxed); }
};

// Sees whether any transfer on a link failed while it was in scope, for calls
// into code that does not report its transfers.
class TransferWatch {
 public:
  explicit TransferWatch(const DeviceLink& link)
      : link_(link), before_(link.failedTransfers.load(std::memory_order_relaxed)) {}
  bool Failed() const { return link_.failedTransfers.load(std::memory_order_relaxed) != before_; }

 private:
  const DeviceLink& link_;
  uint32_t before_;
};

}  // namespace zyrak
