#include "core/ChannelIo.h"

#include "core/Library.h"
#include "usb/Opcodes.h"

namespace zyrak {

namespace {
DeviceLink& Link(Library& lib, int32_t ch) { return lib.channels[static_cast<size_t>(ch)].link; }

// The channel's asynchronous read blocks on the bulk-in pipe without a lock.
// A transfer that reads that pipe too would race it for the same answer, and
// opening the device replaces the endpoint it waits on: both end it first.
void EndWorkerBefore(Library& lib, int32_t ch, bool readsBulkIn) {
  if (readsBulkIn || Link(lib, ch).opened == 0) lib.EndWorkers(ch);
}
}  // namespace

int32_t ExchangePacket(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length) {
  if (!ValidChannel(ch)) return 0;
  EndWorkerBefore(lib, ch, direction != kToInstrument);
  return ExchangePacket(Link(lib, ch), *lib.clock, packet, direction, length);
}

void EnsureOpened(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return;
  EndWorkerBefore(lib, ch, false);
  EnsureOpened(Link(lib, ch), *lib.clock);
}

int32_t VendorRequestOut(Library& lib, int32_t ch, uint8_t* packet, int32_t length) {
  if (!ValidChannel(ch)) return 0;
  return VendorRequestOut(Link(lib, ch), packet, length);
}

void StopRequestType2(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return;
  EndWorkerBefore(lib, ch, false);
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
