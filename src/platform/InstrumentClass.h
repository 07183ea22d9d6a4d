// Which devices are the instruments. On Windows they are the device
// interfaces of one class GUID that their kernel driver registers; on Linux,
// where no such driver exists, every USB device with the instruments' vendor
// ID stands for one interface of that class. Discovery above the seam then
// keeps the product IDs it knows.
#pragma once

#include <cstdint>

namespace zyrak {

struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
  friend bool operator==(const Guid&, const Guid&) = default;
};

// {6A1F2C3D-8B4E-4F70-9D21-3C5B7E9A0F14}
inline constexpr Guid kInstrumentClass = {0x6A1F2C3D, 0x8B4E, 0x4F70, {0x9D, 0x21, 0x3C, 0x5B, 0x7E, 0x9A, 0x0F, 0x14}};

inline constexpr uint16_t kInstrumentVendorId = 0x7A2E;

}  // namespace zyrak
