// Standard USB descriptors, parsed from the bytes the device returns.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/DescriptorCodes.h"
#include "usb/EndPoint.h"

namespace zyrak {

struct DeviceDescriptor {
  uint16_t bcdUSB = 0;
  uint8_t bMaxPacketSize0 = 0;
  uint16_t idVendor = 0;
  uint16_t idProduct = 0;
  uint16_t bcdDevice = 0;
  uint8_t iManufacturer = 0;
  uint8_t iProduct = 0;
  uint8_t iSerialNumber = 0;
  uint8_t bNumConfigurations = 0;
};

struct InterfaceDescriptor {
  uint8_t bInterfaceNumber = 0;
  uint8_t bAlternateSetting = 0;
  uint8_t bInterfaceClass = 0;
  std::vector<EndpointDescriptor> endpoints;
};

struct ConfigurationDescriptor {
  uint8_t bConfigurationValue = 0;
  std::vector<InterfaceDescriptor> interfaces;
};

std::optional<DeviceDescriptor> ParseDeviceDescriptor(std::span<const uint8_t> b);
// `withCompanions`: read super-speed companions (not on USB 2.x devices).
std::optional<ConfigurationDescriptor> ParseConfigurationDescriptor(std::span<const uint8_t> b, bool withCompanions);
// A string descriptor's UTF-16LE text, narrowed to 8 bits.
std::string ParseStringDescriptor(std::span<const uint8_t> b);

}  // namespace zyrak
