// The 38-byte request block that heads every transfer request to the driver,
// little-endian on the wire whatever the host.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zyrak {

inline constexpr size_t kRequestBlockSize = 38;

struct RequestBlock {
  uint8_t bmRequestType = 0;  // bit 7 direction, bits 5-6 type, bits 0-4 recipient
  uint8_t bRequest = 0;
  uint16_t wValue = 0;
  uint16_t wIndex = 0;
  uint16_t wLength = 0;
  uint32_t timeoutSeconds = 0;
  uint8_t reserved = 0;
  uint8_t endpointAddress = 0;
  uint32_t ntStatus = 0;
  uint32_t usbdStatus = 0;
  uint32_t isoPacketOffset = 0;
  uint32_t isoPacketLength = 0;
  uint32_t dataOffset = 0;
  uint32_t dataLength = 0;

  void WriteTo(uint8_t* p) const;
  static RequestBlock ReadFrom(const uint8_t* p);
};

// Offsets the driver side needs to report statuses in place.
inline constexpr size_t kRequestBlockNtStatus = 14;
inline constexpr size_t kRequestBlockUsbdStatus = 18;

}  // namespace zyrak
