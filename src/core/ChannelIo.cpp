#include "core/ChannelIo.h"

#include "core/Library.h"
#include "usb/Opcodes.h"

namespace zyrak {

namespace {
DeviceLink& Link(Library& lib, int32_t ch) { return lib.channels[static_cast<size_t>(ch)].link; }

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
  if (stop || Link(lib, ch).opened == 0) lib.EndWorkers(ch);
  else lib.SettleWorker(ch);
}
}  // namespace

int32_t ExchangePacket(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length) {
  if (!ValidChannel(ch)) return 0;
  MakeWay(lib, ch, direction == kToInstrument && packet != nullptr && StopsAcquisition(packet[0]));
  return ExchangePacket(Link(lib, ch), *lib.clock, packet, direction, length);
}

void EnsureOpened(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return;
  if (Link(lib, ch).opened == 0) MakeWay(lib, ch, true);
  EnsureOpened(Link(lib, ch), *lib.clock);
}

int32_t VendorRequestOut(Library& lib, int32_t ch, uint8_t* packet, int32_t length) {
  if (!ValidChannel(ch)) return 0;
  MakeWay(lib, ch, packet != nullptr && StopsAcquisition(packet[0]));
  return VendorRequestOut(Link(lib, ch), packet, length);
}

void StopRequestType2(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return;
  MakeWay(lib, ch, true);
  StopRequestType2(Link(lib, ch), *lib.clock);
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
