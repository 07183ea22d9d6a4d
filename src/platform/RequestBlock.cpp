/*
 * Converts a RequestBlock to and from its 38-byte wire form at fixed offsets, writing each
 * multi-byte field little-endian so the layout stays the same on any host.
 */
#include "platform/RequestBlock.h"

#include "platform/LittleEndian.h"

namespace zyrak {

// The caller provides at least 38 writable bytes; every byte from 0 to 37 is written, reserved
// included, so none keeps an old value.
void RequestBlock::WriteTo(uint8_t* p) const {
  p[0] = bmRequestType;
  p[1] = bRequest;
  PutLe16(p + 2, wValue);
  PutLe16(p + 4, wIndex);
  PutLe16(p + 6, wLength);
  PutLe32(p + 8, timeoutSeconds);
  p[12] = reserved;
  p[13] = endpointAddress;
  PutLe32(p + 14, ntStatus);
  PutLe32(p + 18, usbdStatus);
  PutLe32(p + 22, isoPacketOffset);
  PutLe32(p + 26, isoPacketLength);
  PutLe32(p + 30, dataOffset);
  PutLe32(p + 34, dataLength);
}

// Mirrors WriteTo offset for offset, so the statuses a driver wrote back at 14 and 18 come out as
// written.
RequestBlock RequestBlock::ReadFrom(const uint8_t* p) {
  RequestBlock b;
  b.bmRequestType = p[0];
  b.bRequest = p[1];
  b.wValue = GetLe16(p + 2);
  b.wIndex = GetLe16(p + 4);
  b.wLength = GetLe16(p + 6);
  b.timeoutSeconds = GetLe32(p + 8);
  b.reserved = p[12];
  b.endpointAddress = p[13];
  b.ntStatus = GetLe32(p + 14);
  b.usbdStatus = GetLe32(p + 18);
  b.isoPacketOffset = GetLe32(p + 22);
  b.isoPacketLength = GetLe32(p + 26);
  b.dataOffset = GetLe32(p + 30);
  b.dataLength = GetLe32(p + 34);
  return b;
}

}  // namespace zyrak
