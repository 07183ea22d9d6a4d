// The 38-byte request block that heads every transfer request to the driver,
// little-endian on the wire whatever the host.
//
//   offset size field
//        0    1 bmRequestType: bit 7 direction (1 = to host), bits 5-6 type
//                 (0 standard, 1 class, 2 vendor), bits 0-4 recipient
//        1    1 bRequest
//        2    2 wValue
//        4    2 wIndex
//        6    2 wLength
//        8    4 time-out in whole seconds (0: the driver's own default)
//       12    1 reserved, 0
//       13    1 endpoint address (bit 7 set = IN)
//       14    4 NT status, written back by the driver
//       18    4 USBD status, written back by the driver
//       22    4 isochronous packet offset
//       26    4 isochronous packet length
//       30    4 data offset within the request: 38 buffered, 0 direct
//       34    4 data length
//
// Bytes 0..11 matter to control requests only; data requests leave them 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zyrak {

inline constexpr size_t kRequestBlockSize = 38;

struct RequestBlock {
  uint8_t bmRequestType = 0;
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

// Offsets at which a driver reports statuses in place, in the block it was
// handed as the request's out-buffer.
inline constexpr size_t kRequestBlockNtStatus = 14;
inline constexpr size_t kRequestBlockUsbdStatus = 18;

// The USBD status a driver reports when the pipe stalled.
inline constexpr uint32_t kUsbdStatusStall = 0xC0000004u;

}  // namespace zyrak
