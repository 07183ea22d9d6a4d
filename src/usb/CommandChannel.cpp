#include "usb/CommandChannel.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "api/Library.h"
#include "usb/CUsbDevice.h"
#include "usb/Opcodes.h"

namespace zyrak {

void EnsureOpened(Library& lib, int32_t ch) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  if (row.deviceOpened != 0 || row.device == nullptr) return;
  // A failed open is not fatal here: the transfer that follows fails instead.
  row.device->Open(row.deviceIndex);
  row.deviceOpened = 1;
  lib.clock->Sleep(kFirstOpenWaitMs);
}

int32_t ExchangePacket(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length) {
  if (!ValidChannel(ch) || packet == nullptr) return 0;
  EnsureOpened(lib, ch);
  CUsbDevice* dev = lib.channels[static_cast<size_t>(ch)].device.get();
  if (dev == nullptr) return 0;
  CCyBulkEndPoint* ep = direction == kToInstrument ? dev->BulkOutEndPt : dev->BulkInEndPt;
  if (ep == nullptr) return 0;
  int32_t len = std::clamp<int32_t>(length, 0, kPacketSize);
  ep->TransferData(packet, len);
  return len;
}

int32_t VendorRequestOut(Library& lib, int32_t ch, uint8_t* packet, int32_t length) {
  if (!ValidChannel(ch) || packet == nullptr) return 0;
  CUsbDevice* dev = lib.channels[static_cast<size_t>(ch)].device.get();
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

void StopRequestType2(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return;
  EnsureOpened(lib, ch);
  CUsbDevice* dev = lib.channels[static_cast<size_t>(ch)].device.get();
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

int32_t SendAscii(Library& lib, int32_t ch, std::string_view text, bool fullLength) {
  uint8_t* p = lib.CommandPacket(ch).data();
  BuildAsciiPacket(p, op::kAsciiCommand, text, fullLength);
  return ExchangePacket(lib, ch, p, kToInstrument);
}

int32_t DecimalAnswer(uint8_t* answer) {
  answer[6] = 0;
  return static_cast<int32_t>(std::strtol(reinterpret_cast<const char*>(answer + 1), nullptr, 10));
}

int32_t QueryAscii(Library& lib, int32_t ch, std::string_view text, uint8_t opcode) {
  uint8_t* p = lib.CommandPacket(ch).data();
  BuildAsciiPacket(p, opcode, text);
  ExchangePacket(lib, ch, p, kToInstrument);
  ExchangePacket(lib, ch, p, kFromInstrument);
  return DecimalAnswer(p);
}

}  // namespace zyrak
