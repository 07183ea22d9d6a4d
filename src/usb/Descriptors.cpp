/*
 * Turns descriptor bytes read from the device into the structs of Descriptors.h. Lengths and type
 * bytes are checked before fields are read, so short or mismatched input yields nullopt or an
 * empty string. The configuration parser walks the chained descriptors, attaching each endpoint to
 * the last interface seen and each super-speed companion to that interface's last endpoint.
 */
#include "usb/Descriptors.h"

#include <algorithm>

#include "usb/ByteOrder.h"

namespace zyrak {

std::optional<DeviceDescriptor> ParseDeviceDescriptor(std::span<const uint8_t> b) {
  // b[0] is the length the descriptor claims. Both it and the span must cover the 18 bytes read
  // below.
  if (b.size() < 18 || b[0] < 18 || b[1] != desc::kDevice) return std::nullopt;
  DeviceDescriptor d;
  d.bcdUSB = GetLe16(&b[2]);
  d.bMaxPacketSize0 = b[7];
  d.idVendor = GetLe16(&b[8]);
  d.idProduct = GetLe16(&b[10]);
  d.bcdDevice = GetLe16(&b[12]);
  d.iManufacturer = b[14];
  d.iProduct = b[15];
  d.iSerialNumber = b[16];
  d.bNumConfigurations = b[17];
  return d;
}

std::optional<ConfigurationDescriptor> ParseConfigurationDescriptor(std::span<const uint8_t> b, bool withCompanions) {
  if (b.size() < 9 || b[1] != desc::kConfiguration) return std::nullopt;
  // The walk stops at wTotalLength or at the bytes actually present, whichever is less, so a
  // truncated read is parsed as far as it goes.
  const size_t total = std::min<size_t>(GetLe16(&b[2]), b.size());
  ConfigurationDescriptor c;
  c.bConfigurationValue = b[5];
  // The walk starts after the configuration header, whose length is its own first byte.
  size_t pos = b[0];
  InterfaceDescriptor* iface = nullptr;
  while (pos + 2 <= total) {
    const uint8_t len = b[pos];
    const uint8_t type = b[pos + 1];
    if (len < 2 || pos + len > total) break;  // a malformed tail ends the walk
    if (type == desc::kInterface && len >= 9) {
      InterfaceDescriptor i;
      i.bInterfaceNumber = b[pos + 2];
      i.bAlternateSetting = b[pos + 3];
      i.bInterfaceClass = b[pos + 5];
      c.interfaces.push_back(i);
      // The next interface's push_back can move this element, and the pointer is reassigned right
      // after that push_back.
      iface = &c.interfaces.back();
    } else if (type == desc::kEndpoint && len >= 7 && iface != nullptr) {
      EndpointDescriptor e;
      e.bLength = len;
      e.bDescriptorType = type;
      e.bEndpointAddress = b[pos + 2];
      e.bmAttributes = b[pos + 3];
      e.wMaxPacketSize = GetLe16(&b[pos + 4]);
      e.bInterval = b[pos + 6];
      iface->endpoints.push_back(e);
    } else if (type == desc::kSsEndpointCompanion && len >= 6 && withCompanions && iface != nullptr &&
               !iface->endpoints.empty()) {
      EndpointDescriptor& e = iface->endpoints.back();
      e.hasCompanion = true;
      e.ssMaxBurst = b[pos + 2];
      e.ssAttributes = b[pos + 3];
      e.ssBytesPerInterval = GetLe16(&b[pos + 4]);
    }
    pos += len;
  }
  return c;
}

std::string ParseStringDescriptor(std::span<const uint8_t> b) {
  std::string s;
  if (b.size() < 2 || b[1] != desc::kString) return s;
  const size_t end = std::min<size_t>(b[0], b.size());
  // Keeps the low byte of each UTF-16LE unit, so "A\0B\0" gives "AB". An odd trailing byte is
  // ignored.
  for (size_t i = 2; i + 1 < end; i += 2) s += static_cast<char>(b[i]);
  return s;
}

}  // namespace zyrak
