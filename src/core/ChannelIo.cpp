#include "core/ChannelIo.h"

#include <algorithm>

#include "core/Library.h"
#include "usb/CUsbDevice.h"
#include "usb/Opcodes.h"

namespace zyrak {

namespace {
DeviceLink& Link(Library& lib, int32_t ch) { return lib.channels[static_cast<size_t>(ch)].link; }
}  // namespace

int32_t ExchangePacket(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length) {
  if (!ValidChannel(ch)) return 0;
  return ExchangePacket(Link(lib, ch), *lib.clock, packet, direction, length);
}

bool ExchangeOk(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length) {
  if (!ValidChannel(ch) || packet == nullptr) return false;
  DeviceLink& link = Link(lib, ch);
  EnsureOpened(link, *lib.clock);
  CUsbDevice* dev = link.device.get();
  if (dev == nullptr) return false;
  CCyBulkEndPoint* ep = direction == kToInstrument ? dev->BulkOutEndPt : dev->BulkInEndPt;
  if (ep == nullptr) return false;
  const int32_t wanted = std::clamp<int32_t>(length, 0, kPacketSize);
  int32_t moved = wanted;
  return ep->TransferData(packet, moved) && moved == wanted;
}

void EnsureOpened(Library& lib, int32_t ch) {
  if (ValidChannel(ch)) EnsureOpened(Link(lib, ch), *lib.clock);
}

int32_t VendorRequestOut(Library& lib, int32_t ch, uint8_t* packet, int32_t length) {
  if (!ValidChannel(ch)) return 0;
  return VendorRequestOut(Link(lib, ch), packet, length);
}

void StopRequestType2(Library& lib, int32_t ch) {
  if (ValidChannel(ch)) StopRequestType2(Link(lib, ch), *lib.clock);
}

int32_t SendAscii(Library& lib, int32_t ch, std::string_view text, bool fullLength) {
  uint8_t* p = lib.CommandPacket(ch).data();
  BuildAsciiPacket(p, op::kAsciiCommand, text, fullLength);
  return ExchangePacket(lib, ch, p, kToInstrument);
}

int32_t QueryAscii(Library& lib, int32_t ch, std::string_view text, uint8_t opcode) {
  uint8_t* p = lib.CommandPacket(ch).data();
  BuildAsciiPacket(p, opcode, text);
  ExchangePacket(lib, ch, p, kToInstrument);
  ExchangePacket(lib, ch, p, kFromInstrument);
  return DecimalAnswer(p);
}

}  // namespace zyrak
