// The instruments on the bus, in a stable order.
#pragma once

#include <libusb.h>

#include <vector>

#include "platform/libusb/DeviceSlots.h"

namespace zyrak::libusb {

// libusb's device list, released when this goes.
class DeviceList {
 public:
  explicit DeviceList(libusb_context* ctx);
  ~DeviceList();
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;

  // The instruments' devices, ordered by bus, port path and address.
  const std::vector<libusb_device*>& Instruments() const { return instruments_; }
  // What each of them is and where it sits, in the same order.
  const std::vector<SeenDevice>& Seen() const { return seen_; }

 private:
  libusb_device** all_ = nullptr;
  std::vector<libusb_device*> instruments_;
  std::vector<SeenDevice> seen_;
};

}  // namespace zyrak::libusb
