// One opened instrument and its asynchronous bulk and interrupt transfers.
// The library opens one instrument through several handles at once (the
// discovery probe and the channel's own device, as the Windows driver's
// shared opens allow), while usbfs lets only one libusb handle claim the
// interface: so every driver handle to a device shares one OpenDevice, and
// each transfer remembers the driver handle it was started on.
// A transfer is submitted with no libusb time-out: the endpoint layer above
// keeps time on its own clock and aborts what it gave up on, so the only ways
// a transfer ends are completion, cancellation and a vanished device. A
// cancel is waited for at most kCancelWait: a device that vanished can keep
// the callback away for a long time, and nothing may hang on it.
#pragma once

#include <libusb.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "platform/KernelDriver.h"
#include "platform/libusb/RequestMapping.h"
#include "platform/libusb/TransferLedger.h"

namespace zyrak::libusb {

struct PendingTransfer;

inline constexpr std::chrono::milliseconds kCancelWait{1000};

class OpenDevice {
 public:
  // Takes over an opened handle whose interface 0 is claimed.
  explicit OpenDevice(libusb_device_handle* h);
  // Cancels what is still pending, waits for it (bounded), releases the
  // interface and closes the handle. Never runs on the event thread.
  ~OpenDevice();
  OpenDevice(const OpenDevice&) = delete;
  OpenDevice& operator=(const OpenDevice&) = delete;

  libusb_device_handle* Handle() const { return handle_; }

  // Lets driver handle `owner` start transfers / stops it (it is being closed).
  void Attach(zyrak::Handle owner);
  void Detach(zyrak::Handle owner);
  // Starts a bulk or interrupt transfer for `owner`; Pending on success,
  // Failed (with `done` filled and signalled) when it cannot start.
  IoResult Submit(zyrak::Handle owner, const DataRequest& r, Overlapped& done);
  // Cancels every pending transfer of `endpoint` (any endpoint when negative)
  // started by `owner` (by anyone when kInvalidHandle), and returns once each
  // has completed its Overlapped and signalled it. A transfer whose callback
  // does not come within kCancelWait is failed with kDeviceNotConnected and
  // left to finish on its own (it owns its data buffer); false then.
  bool CancelAndWait(int endpoint, zyrak::Handle owner = kInvalidHandle);
  // The device left the bus (hot-plug notice, event thread): what is pending
  // is cancelled, and every later transfer fails at once as not connected.
  void MarkGone();
  bool Gone() const { return gone_; }

 private:
  static void LIBUSB_CALL OnComplete(libusb_transfer* t);
  uint8_t TransferType(uint8_t endpoint) const;

  libusb_device_handle* handle_;
  // Transfer type per endpoint slot (number, plus 16 for IN), from the active
  // configuration's first interface; bulk where the descriptor is unknown.
  std::array<uint8_t, 32> types_{};
  // Shared with the transfers: an orphan's late callback may outlive this.
  std::shared_ptr<TransferLedger> ledger_ = std::make_shared<TransferLedger>();
  std::atomic<bool> gone_{false};
  std::mutex ownersMutex_;
  std::set<zyrak::Handle> owners_;
};


}  // namespace zyrak::libusb
