#include "core/ChannelIo.h"

#include <algorithm>

#include "core/Library.h"
#include "usb/CUsbDevice.h"
#include "usb/Opcodes.h"

namespace zyrak {

namespace {
// Commands that stop what the detector is doing.
bool StopsAcquisition(uint8_t opcode) {
  return opcode == op::kStopReadData || opcode == op::kStopIntegration || opcode == op::kAbortRead ||
         opcode == op::kSoftReset || opcode == op::kSoftClear;
}

// The channel's asynchronous read waits on the bulk-in pipe without a lock.
// Anything else sent to the instrument meanwhile could have its answer taken
// by that read, or leave the frame for its own reader to find: the read is
// let finish first. A command that stops acquisition (`stop`) ends it
// instead, since it stops what the read waits for; so does opening the
// device, which replaces the endpoint the read waits on.
void MakeWay(ChannelPort port, bool stop) {
  if (!port.worker.Joinable()) return;
  if (stop || port.row.link.opened == 0)
    port.worker.End();
  else
    port.worker.Settle();
}
}  // namespace

ChannelPort PortOf(Library& lib, int32_t ch) {
  const auto i = static_cast<size_t>(ch);
  return ChannelPort{lib.channels[i], *lib.clock, lib.acquire.async[i], ch};
}

CommandPort CommandPortOf(Library& lib, int32_t ch) {
  return CommandPort{{PortOf(lib, ch)}, lib.sharedPacket, lib.lastStatus, lib.serialBusy};
}

Packet& CommandPacket(ChannelPort port) { return CommandPacket(port.row); }

DeviceLink& LinkOf(Library& lib, int32_t ch) { return lib.channels[static_cast<size_t>(ch)].link; }

ExchangeResult Exchange(ChannelPort port, uint8_t* packet, int direction, int32_t length) {
  MakeWay(port, direction == kToInstrument && packet != nullptr && StopsAcquisition(packet[0]));
  return Exchange(port.row.link, port.clock, packet, direction, length);
}

ExchangeResult Exchange(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length) {
  if (!ValidChannel(ch)) return {TransferOutcome::kNoDevice, 0};
  return Exchange(PortOf(lib, ch), packet, direction, length);
}

int32_t ExchangePacket(ChannelPort port, uint8_t* packet, int direction, int32_t length) {
  const ExchangeResult r = Exchange(port, packet, direction, length);
  return r.Ok() ? r.bytes : 0;
}

int32_t ExchangePacket(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length) {
  const ExchangeResult r = Exchange(lib, ch, packet, direction, length);
  return r.Ok() ? r.bytes : 0;
}

bool SendPacket(ChannelPort port, uint8_t* packet) { return Exchange(port, packet, kToInstrument).Ok(); }

bool SendPacket(Library& lib, int32_t ch, uint8_t* packet) { return Exchange(lib, ch, packet, kToInstrument).Ok(); }

bool AskPacket(ChannelPort port, uint8_t* packet) {
  if (!SendPacket(port, packet)) return false;
  const ExchangeResult r = Exchange(port, packet, kFromInstrument);
  return r.Ok() && r.bytes >= 1;
}

bool AskPacket(Library& lib, int32_t ch, uint8_t* packet) {
  if (!ValidChannel(ch)) return false;
  return AskPacket(PortOf(lib, ch), packet);
}

bool ExchangeOk(ChannelPort port, uint8_t* packet, int direction, int32_t length) {
  if (packet == nullptr) return false;
  const int32_t wanted = std::clamp<int32_t>(length, 0, kPacketSize);
  const ExchangeResult r = Exchange(port, packet, direction, wanted);
  return r.Ok() && r.bytes == wanted;
}

bool ExchangeOk(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length) {
  if (packet == nullptr || !ValidChannel(ch)) return false;
  return ExchangeOk(PortOf(lib, ch), packet, direction, length);
}

void EnsureOpened(ChannelPort port) {
  if (port.row.link.opened == 0) MakeWay(port, true);
  EnsureOpened(port.row.link, port.clock);
}

void EnsureOpened(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return;
  EnsureOpened(PortOf(lib, ch));
}

bool VendorRequestOut(ChannelPort port, uint8_t* packet, int32_t length) {
  MakeWay(port, packet != nullptr && StopsAcquisition(packet[0]));
  return VendorRequestOut(port.row.link, packet, length).Ok();
}

bool VendorRequestOut(Library& lib, int32_t ch, uint8_t* packet, int32_t length) {
  if (!ValidChannel(ch)) return false;
  return VendorRequestOut(PortOf(lib, ch), packet, length);
}

bool StopRequestType2(ChannelPort port) {
  MakeWay(port, true);
  return StopRequestType2(port.row.link, port.clock).Ok();
}

bool StopRequestType2(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return false;
  return StopRequestType2(PortOf(lib, ch));
}

bool SendAscii(ChannelPort port, std::string_view text, bool fullLength) {
  uint8_t* p = CommandPacket(port).data();
  BuildAsciiPacket(p, op::kAsciiCommand, text, fullLength);
  return SendPacket(port, p);
}

bool SendAscii(Library& lib, int32_t ch, std::string_view text, bool fullLength) {
  return SendAscii(PortOf(lib, ch), text, fullLength);
}

int32_t QueryAscii(ChannelPort port, std::string_view text, uint8_t opcode) {
  uint8_t* p = CommandPacket(port).data();
  BuildAsciiPacket(p, opcode, text);
  ExchangePacket(port, p, kToInstrument);
  ExchangePacket(port, p, kFromInstrument);
  return DecimalAnswer(p);
}

int32_t QueryAscii(Library& lib, int32_t ch, std::string_view text, uint8_t opcode) {
  return QueryAscii(PortOf(lib, ch), text, opcode);
}

TransferOutcome LastTransfer(const ChannelRow& row) {
  // A row without a device has nothing to carry a transfer, whatever the
  // last one on it did (commands to it are refused before they try).
  if (row.link.device == nullptr) return TransferOutcome::kNoDevice;
  return row.link.lastTransfer.load(std::memory_order_relaxed);
}

TransferOutcome LastTransfer(const Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return TransferOutcome::kNoDevice;
  return LastTransfer(lib.channels[static_cast<size_t>(ch)]);
}

}  // namespace zyrak
