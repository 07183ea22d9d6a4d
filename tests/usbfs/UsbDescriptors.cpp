/*
 * Builds the standard USB descriptors from a DeviceIdentity. The string indexes named in the
 * device descriptor are the ones StringDescriptor answers, and ConfigurationDescriptor orders its
 * two endpoints by inListedFirst.
 */
#include "UsbDescriptors.h"

namespace usbfs {

namespace {

constexpr uint8_t kManufacturerIndex = 1;
constexpr uint8_t kProductIndex = 2;
constexpr uint8_t kSerialIndex = 3;

// Writes a 7-byte bulk endpoint descriptor with 512-byte packets and interval 0.
void Endpoint(Bytes& out, uint8_t address) {
  out.insert(out.end(), {7, 0x05, address, 0x02});  // bulk
  PutLe16(out, 512);
  out.push_back(0);
}

}  // namespace

Bytes DeviceDescriptor(const DeviceIdentity& id) {
  Bytes d{18, 0x01};
  PutLe16(d, 0x0200);                // USB 2.0
  d.insert(d.end(), {0xFF, 0, 0, 64});  // vendor class, 64-byte control packets
  PutLe16(d, id.vendor);
  PutLe16(d, id.product);
  PutLe16(d, id.release);
  // The serial index is 0, meaning no string, when the serial is empty.
  d.insert(d.end(), {kManufacturerIndex, kProductIndex, static_cast<uint8_t>(id.serial.empty() ? 0 : kSerialIndex), 1});
  return d;
}

Bytes ConfigurationDescriptor(const DeviceIdentity& id) {
  Bytes c{9, 0x02};
  // The total length covers the configuration, the interface and the two endpoint descriptors: 32
  // bytes.
  PutLe16(c, 9 + 9 + 7 + 7);
  c.insert(c.end(), {1, 1, 0, 0x80, 50});             // one interface, value 1, bus powered, 100 mA
  c.insert(c.end(), {9, 0x04, 0, 0, 2, 0xFF, 0, 0, 0});  // interface 0, two endpoints, vendor class
  Endpoint(c, id.inListedFirst ? id.bulkIn : id.bulkOut);
  Endpoint(c, id.inListedFirst ? id.bulkOut : id.bulkIn);
  return c;
}

Bytes StringDescriptor(const DeviceIdentity& id, uint8_t index) {
  if (index == 0) return {4, 0x03, 0x09, 0x04};  // US English
  const std::string* text = index == kManufacturerIndex ? &id.manufacturer
                            : index == kProductIndex    ? &id.productName
                            : index == kSerialIndex     ? &id.serial
                                                        : nullptr;
  if (text == nullptr) return {};
  // Each character becomes one little-endian 16-bit unit after a 2-byte header, so "ZK3-0001"
  // gives 18 bytes.
  Bytes s{static_cast<uint8_t>(2 + 2 * text->size()), 0x03};
  for (char ch : *text) PutLe16(s, static_cast<uint8_t>(ch));
  return s;
}

}  // namespace usbfs
