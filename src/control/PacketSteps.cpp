#include "control/PacketSteps.h"

#include <cstdio>

#include "core/Library.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak::control {

ChannelRow& Row(Library& lib, int32_t ch) { return lib.channels[static_cast<size_t>(ch)]; }

uint8_t* ChannelPacket(Library& lib, int32_t ch, uint8_t opcode) {
  Packet& p = lib.CommandPacket(ch);
  p.fill(0);
  p[0] = opcode;
  return p.data();
}

uint8_t* SharedPacket(Library& lib, uint8_t opcode) {
  lib.sharedPacket.fill(0);
  lib.sharedPacket[0] = opcode;
  return lib.sharedPacket.data();
}

bool Send(Library& lib, int32_t ch, uint8_t* p) { return SendPacket(lib, ch, p); }

bool Receive(Library& lib, int32_t ch, uint8_t* p) { return ExchangePacket(lib, ch, p, kFromInstrument) >= 1; }

bool Ask(Library& lib, int32_t ch, uint8_t* p) { return AskPacket(lib, ch, p); }

bool SendText(Library& lib, int32_t ch, std::string_view text, bool fullLength) {
  lib.CommandPacket(ch).fill(0);
  return SendAscii(lib, ch, text, fullLength);
}

bool AskText(Library& lib, int32_t ch, std::string_view text, int32_t& value) {
  Packet& p = lib.CommandPacket(ch);
  p.fill(0);
  BuildAsciiPacket(p.data(), op::kAsciiQuery, text);
  if (!Ask(lib, ch, p.data())) return false;
  value = DecimalAnswer(p.data());
  return true;
}

const uint8_t* ChannelAnswer(Library& lib, int32_t ch) { return lib.CommandPacket(ch).data(); }

std::string Format(const char* format, int32_t value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

SerialBusyScope::SerialBusyScope(Library& lib) : lib_(lib) { lib_.serialBusy = 1; }
SerialBusyScope::~SerialBusyScope() { lib_.serialBusy = 0; }

}  // namespace zyrak::control
