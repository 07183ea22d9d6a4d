#include "usb/CommandChannel.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"
#include "usb/CUsbDevice.h"
#include "usb/DeviceLink.h"
#include "usb/Opcodes.h"

namespace zyrak {

void EnsureOpened(DeviceLink& link, Clock& clock) {
  if (link.opened != 0 || link.device == nullptr) return;
  // A failed open is not fatal here: the transfer that follows fails instead.
  link.device->Open(link.index);
  link.opened = 1;
  clock.Sleep(kFirstOpenWaitMs);
}

int32_t ExchangePacket(DeviceLink& link, Clock& clock, uint8_t* packet, int direction, int32_t length) {
  if (packet == nullptr) return 0;
  EnsureOpened(link, clock);
  CUsbDevice* dev = link.device.get();
  if (dev == nullptr) return 0;
  CCyBulkEndPoint* ep = direction == kToInstrument ? dev->BulkOutEndPt : dev->BulkInEndPt;
  if (ep == nullptr) return 0;
  int32_t len = std::clamp<int32_t>(length, 0, kPacketSize);
  ep->TransferData(packet, len);
  return len;
}

int32_t VendorRequestOut(DeviceLink& link, uint8_t* packet, int32_t length) {
  if (packet == nullptr) return 0;
  CUsbDevice* dev = link.device.get();
  if (dev == nullptr || dev->ControlEndPt == nullptr) return 0;
  CCyControlEndPoint& ep = *dev->ControlEndPt;
  ep.Target = 0;
  ep.ReqType = 2;
  ep.Direction = 0;
  ep.ReqCode = vendor::kPacketRequest;
  int32_t len = std::clamp<int32_t>(length, 0, kPacketSize);
  ep.TransferData(packet, len);
  return len;
}

void StopRequestType2(DeviceLink& link, Clock& clock) {
  EnsureOpened(link, clock);
  CUsbDevice* dev = link.device.get();
  if (dev == nullptr || dev->ControlEndPt == nullptr) return;
  CCyControlEndPoint& ep = *dev->ControlEndPt;
  ep.Target = 0;
  ep.ReqType = 2;
  ep.Direction = 1;
  ep.ReqCode = vendor::kStopRequest;
  ep.Value = vendor::kStopValue;
  ep.Index = 0;
  std::array<uint8_t, 512> scratch{};
  int32_t len = vendor::kStopAnswerLength;
  ep.TransferData(scratch.data(), len);
}

void BuildAsciiPacket(uint8_t* packet, uint8_t opcode, std::string_view text, bool fullLength) {
  // Room for the opcode, the length byte, the text and its terminating zero.
  const size_t n = std::min(text.size(), static_cast<size_t>(kPacketSize - 3));
  packet[0] = opcode;
  packet[1] = static_cast<uint8_t>(fullLength ? n : (n == 0 ? 0 : n - 1));
  std::memcpy(packet + 2, text.data(), n);
  packet[2 + n] = 0;
}

int32_t DecimalAnswer(uint8_t* answer) {
  answer[6] = 0;
  return static_cast<int32_t>(std::strtol(reinterpret_cast<const char*>(answer + 1), nullptr, 10));
}

}  // namespace zyrak
