// The descriptors an emulated device reports: device, one configuration with
// one vendor-class interface and two bulk endpoints (in either order), and
// the string descriptors. Plain USB 2.0 bytes, built here from their
// definitions.
#pragma once

#include <cstdint>
#include <string>

#include "WireBytes.h"

namespace usbfs {

struct DeviceIdentity {
  uint16_t vendor = 0;
  uint16_t product = 0;
  uint16_t release = 0x0100;
  std::string manufacturer;
  std::string productName;
  std::string serial;
  uint8_t bulkIn = 0x82;
  uint8_t bulkOut = 0x02;
  bool inListedFirst = false;  // the IN endpoint's descriptor comes before the OUT one's
};

Bytes DeviceDescriptor(const DeviceIdentity& id);
Bytes ConfigurationDescriptor(const DeviceIdentity& id);  // with its interface and endpoints
// String descriptor `index` (0: the language list); empty for an unknown index.
Bytes StringDescriptor(const DeviceIdentity& id, uint8_t index);

}  // namespace usbfs
