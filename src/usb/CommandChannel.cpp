/*
 * Moves command packets between the library and an instrument over a DeviceLink. Exchange picks
 * the bulk OUT or IN endpoint, while VendorRequestOut and StopRequestType2 use endpoint 0. All of
 * them pass through TransferOn, which records each outcome on the link. EnsureOpened opens the
 * device lazily on the first exchange or stop and waits once. BuildAsciiPacket and DecimalAnswer
 * write text commands and read decimal answers.
 */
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
  // opened is set even when Open failed, so the open and the wait happen once per link. After a
  // failed open, later transfers find null endpoints and report kUnplugged.
  link.opened = 1;
  clock.Sleep(kFirstOpenWaitMs);
}

namespace {

// A transfer the link cannot even begin: no device object at all, or one that
// is not open (it failed to open, or its instrument left the bus).
ExchangeResult NotCarried(DeviceLink& link) {
  const ExchangeResult r{link.device == nullptr ? TransferOutcome::kNoDevice : TransferOutcome::kUnplugged, 0};
  link.Record(r.outcome);
  return r;
}

}  // namespace

ExchangeResult TransferOn(DeviceLink& link, CCyUSBEndPoint* ep, uint8_t* buffer, int32_t length) {
  if (link.device == nullptr || ep == nullptr) return NotCarried(link);
  // A negative length becomes 0. len then carries back the bytes the endpoint moved, whatever the
  // outcome.
  int32_t len = std::max<int32_t>(length, 0);
  ep->TransferData(buffer, len);
  const ExchangeResult r{ep->Outcome, len};
  link.Record(r.outcome);
  return r;
}

ExchangeResult Exchange(DeviceLink& link, Clock& clock, uint8_t* packet, int direction, int32_t length) {
  // A null packet is refused without recording anything on the link.
  if (packet == nullptr) return {TransferOutcome::kFailed, 0};
  EnsureOpened(link, clock);
  CUsbDevice* dev = link.device.get();
  if (dev == nullptr) return NotCarried(link);
  CCyBulkEndPoint* ep = direction == kToInstrument ? dev->BulkOutEndPt : dev->BulkInEndPt;
  // The length is clamped to 0..64, so 100 becomes 64 and -5 becomes 0.
  return TransferOn(link, ep, packet, std::clamp<int32_t>(length, 0, kPacketSize));
}

int32_t ExchangePacket(DeviceLink& link, Clock& clock, uint8_t* packet, int direction, int32_t length) {
  const ExchangeResult r = Exchange(link, clock, packet, direction, length);
  return r.Ok() ? r.bytes : 0;
}

ExchangeResult VendorRequestOut(DeviceLink& link, uint8_t* packet, int32_t length) {
  if (packet == nullptr) return {TransferOutcome::kFailed, 0};
  CUsbDevice* dev = link.device.get();
  if (dev == nullptr || dev->ControlEndPt == nullptr) return NotCarried(link);
  CCyControlEndPoint& ep = *dev->ControlEndPt;
  ep.Target = 0;
  // With Target 0, ReqType 2 and Direction 0 the request type is 0x40, a vendor host-to-device
  // request. Value and Index are not set here, so they keep what the endpoint last held.
  ep.ReqType = 2;
  ep.Direction = 0;
  ep.ReqCode = vendor::kPacketRequest;
  return TransferOn(link, &ep, packet, std::clamp<int32_t>(length, 0, kPacketSize));
}

ExchangeResult StopRequestType2(DeviceLink& link, Clock& clock) {
  EnsureOpened(link, clock);
  CUsbDevice* dev = link.device.get();
  if (dev == nullptr || dev->ControlEndPt == nullptr) return NotCarried(link);
  CCyControlEndPoint& ep = *dev->ControlEndPt;
  ep.Target = 0;
  ep.ReqType = 2;
  // Direction 1 makes the request type 0xC0. The answer lands in a local block that is discarded
  // on return.
  ep.Direction = 1;
  ep.ReqCode = vendor::kStopRequest;
  ep.Value = vendor::kStopValue;
  ep.Index = 0;
  std::array<uint8_t, 512> scratch{};
  return TransferOn(link, &ep, scratch.data(), vendor::kStopAnswerLength);
}

void BuildAsciiPacket(uint8_t* packet, uint8_t opcode, std::string_view text, bool fullLength) {
  // Room for the opcode, the length byte, the text and its terminating zero.
  const size_t n = std::min(text.size(), static_cast<size_t>(kPacketSize - 3));
  packet[0] = opcode;
  // "ABC" gives 3 with fullLength and 2 without; an empty text gives 0 either way.
  packet[1] = static_cast<uint8_t>(fullLength ? n : (n == 0 ? 0 : n - 1));
  std::memcpy(packet + 2, text.data(), n);
  // With the 61-byte cap, the zero lands at index 63 at most, the packet's last byte.
  packet[2 + n] = 0;
}

int32_t DecimalAnswer(uint8_t* answer) {
  // Zeroing byte 6 limits the parse to bytes 1-5, so "00420" there gives 420. strtol stops at the
  // first non-digit and gives 0 when there is no digit.
  answer[6] = 0;
  return static_cast<int32_t>(std::strtol(reinterpret_cast<const char*>(answer + 1), nullptr, 10));
}

}  // namespace zyrak
