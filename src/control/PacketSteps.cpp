/*
 * Builds and moves the packets the control commands use. Packet builders clear a 64-byte buffer
 * and write the opcode. Send, Receive and Ask pass it to the channel I/O layer. The text helpers
 * use the channel's packet, so an AskText answer stays readable through ChannelAnswer until the
 * next command reuses that packet.
 */
#include "control/PacketSteps.h"

#include <cstdio>

#include "core/ChannelIo.h"
#include "core/Library.h"
#include "usb/Opcodes.h"

namespace zyrak::control {

uint8_t* ChannelPacket(ChannelPort port, uint8_t opcode) {
  Packet& p = CommandPacket(port);
  // All 64 bytes are zeroed before the opcode, so unset parameter bytes go out as 0.
  p.fill(0);
  p[0] = opcode;
  return p.data();
}

uint8_t* SharedPacket(Packet& shared, uint8_t opcode) {
  shared.fill(0);
  shared[0] = opcode;
  return shared.data();
}

uint8_t* SharedPacket(Library& lib, uint8_t opcode) { return SharedPacket(lib.sharedPacket, opcode); }

bool Send(ChannelPort port, uint8_t* p) { return SendPacket(port, p); }
bool Send(Library& lib, int32_t ch, uint8_t* p) { return SendPacket(lib, ch, p); }

// Counts an exchange as answered only when it reports at least one transfer.
bool Receive(ChannelPort port, uint8_t* p) { return ExchangePacket(port, p, kFromInstrument) >= 1; }

bool Ask(ChannelPort port, uint8_t* p) { return AskPacket(port, p); }
bool Ask(Library& lib, int32_t ch, uint8_t* p) { return AskPacket(lib, ch, p); }

bool SendText(ChannelPort port, std::string_view text, bool fullLength) {
  CommandPacket(port).fill(0);
  return SendAscii(port, text, fullLength);
}

// On a missing answer `value` is left as the caller had it.
bool AskText(ChannelPort port, std::string_view text, int32_t& value) {
  Packet& p = CommandPacket(port);
  p.fill(0);
  BuildAsciiPacket(p.data(), op::kAsciiQuery, text);
  if (!Ask(port, p.data())) return false;
  value = DecimalAnswer(p.data());
  return true;
}

const uint8_t* ChannelAnswer(ChannelPort port) { return CommandPacket(port).data(); }

// snprintf cuts longer texts at 31 characters and always ends them with a terminator.
std::string Format(const char* format, int32_t value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// The destructor writes 0 rather than the value it found, so a nested scope clears the flag when
// it ends.
SerialBusyScope::SerialBusyScope(int32_t& serialBusy) : serialBusy_(serialBusy) { serialBusy_ = 1; }
SerialBusyScope::~SerialBusyScope() { serialBusy_ = 0; }

}  // namespace zyrak::control
