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
void MakeWay(Library& lib, int32_t ch, bool stop) {
  if (!lib.acquire.async[static_cast<size_t>(ch)].Joinable()) return;
  if (stop || LinkOf(lib, ch).opened == 0) lib.EndWorkers(ch);
  else lib.SettleWorker(ch);
}
}  // namespace

DeviceLink& LinkOf(Library& lib, int32_t ch) { return lib.channels[static_cast<size_t>(ch)].link; }

ExchangeResult Exchange(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length) {
  if (!ValidChannel(ch)) return {TransferOutcome::kNoDevice, 0};
  MakeWay(lib, ch, direction == kToInstrument && packet != nullptr && StopsAcquisition(packet[0]));
  return Exchange(LinkOf(lib, ch), *lib.clock, packet, direction, length);
}

int32_t ExchangePacket(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length) {
  const ExchangeResult r = Exchange(lib, ch, packet, direction, length);
  return r.Ok() ? r.bytes : 0;
}

bool SendPacket(Library& lib, int32_t ch, uint8_t* packet) { return Exchange(lib, ch, packet, kToInstrument).Ok(); }

bool AskPacket(Library& lib, int32_t ch, uint8_t* packet) {
  if (!SendPacket(lib, ch, packet)) return false;
  const ExchangeResult r = Exchange(lib, ch, packet, kFromInstrument);
  return r.Ok() && r.bytes >= 1;
}

bool ExchangeOk(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length) {
  if (packet == nullptr) return false;
  const int32_t wanted = std::clamp<int32_t>(length, 0, kPacketSize);
  const ExchangeResult r = Exchange(lib, ch, packet, direction, wanted);
  return r.Ok() && r.bytes == wanted;
}

void EnsureOpened(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return;
  if (LinkOf(lib, ch).opened == 0) MakeWay(lib, ch, true);
  EnsureOpened(LinkOf(lib, ch), *lib.clock);
}

bool VendorRequestOut(Library& lib, int32_t ch, uint8_t* packet, int32_t length) {
  if (!ValidChannel(ch)) return false;
  MakeWay(lib, ch, packet != nullptr && StopsAcquisition(packet[0]));
  return VendorRequestOut(LinkOf(lib, ch), packet, length).Ok();
}

bool StopRequestType2(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return false;
  MakeWay(lib, ch, true);
  return StopRequestType2(LinkOf(lib, ch), *lib.clock).Ok();
}

bool SendAscii(Library& lib, int32_t ch, std::string_view text, bool fullLength) {
  uint8_t* p = lib.CommandPacket(ch).data();
  BuildAsciiPacket(p, op::kAsciiCommand, text, fullLength);
  return SendPacket(lib, ch, p);
}

int32_t QueryAscii(Library& lib, int32_t ch, std::string_view text, uint8_t opcode) {
  uint8_t* p = lib.CommandPacket(ch).data();
  BuildAsciiPacket(p, opcode, text);
  ExchangePacket(lib, ch, p, kToInstrument);
  ExchangePacket(lib, ch, p, kFromInstrument);
  return DecimalAnswer(p);
}

TransferOutcome LastTransfer(const Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return TransferOutcome::kNoDevice;
  const DeviceLink& link = lib.channels[static_cast<size_t>(ch)].link;
  // A row without a device has nothing to carry a transfer, whatever the
  // last one on it did (commands to it are refused before they try).
  if (link.device == nullptr) return TransferOutcome::kNoDevice;
  return link.lastTransfer.load(std::memory_order_relaxed);
}

}  // namespace zyrak
