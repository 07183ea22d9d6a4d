// One opened instrument and its asynchronous bulk and interrupt transfers.
// The library opens one instrument through several handles at once (the
// discovery probe and the channel's own device, as the Windows driver's
// shared opens allow), while usbfs lets only one libusb handle claim the
// interface: so every driver handle to a device shares one OpenDevice, and
// each transfer remembers the driver handle it was started on.
// A transfer is submitted with no libusb time-out: the endpoint layer above
// keeps time on its own clock and aborts what it gave up on, so the only ways
// a transfer ends are completion, cancellation and a vanished device.
#pragma once

#include <libusb.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <map>

#include "platform/KernelDriver.h"
#include "platform/libusb/RequestMapping.h"

namespace zyrak::libusb {

struct PendingTransfer;

class OpenDevice {
 public:
  // Takes over an opened handle whose interface 0 is claimed.
  explicit OpenDevice(libusb_device_handle* h);
  // Cancels what is still pending, waits for it, releases the interface and
  // closes the handle. Never runs on the event thread: transfers hold no
  // reference to their device, and Close waits for them.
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
  // has completed its Overlapped and signalled it.
  void CancelAndWait(int endpoint, zyrak::Handle owner = kInvalidHandle);

 private:
  static void LIBUSB_CALL OnComplete(libusb_transfer* t);
  uint8_t TransferType(uint8_t endpoint) const;

  libusb_device_handle* handle_;
  // Transfer type per endpoint slot (number, plus 16 for IN), from the active
  // configuration's first interface; bulk where the descriptor is unknown.
  std::array<uint8_t, 32> types_{};
  std::mutex mutex_;
  std::condition_variable settled_;  // a pending transfer has finished
  std::map<uint64_t, PendingTransfer*> pending_;  // by submission number
  uint64_t submitted_ = 0;
  std::set<zyrak::Handle> owners_;
};


}  // namespace zyrak::libusb
