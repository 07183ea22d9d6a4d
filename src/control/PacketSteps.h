// The few steps every side-line, cooler and identity command is made of:
// a cleared packet with its opcode, a send, a send with the answer read back,
// a text query. Shared by Lines*, Cooler*, FrontEnd* and Identity*.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ChannelPort.h"
#include "usb/CommandChannel.h"

namespace zyrak {
class Library;
}

namespace zyrak::control {

// The channel's own packet / the library's shared packet, cleared, with
// `opcode` in byte 0. Clearing keeps bytes of the previous command or answer
// from travelling with this one.
uint8_t* ChannelPacket(ChannelPort port, uint8_t opcode);
uint8_t* SharedPacket(Packet& shared, uint8_t opcode);
uint8_t* SharedPacket(Library& lib, uint8_t opcode);

// Sends the 64 bytes at `p` over the channel's device; false when they did
// not go out (time-out, stall, unplugged, no device: the channel keeps which).
bool Send(ChannelPort port, uint8_t* p);
bool Send(Library& lib, int32_t ch, uint8_t* p);
// Reads the 64-byte answer into `p`; false when none came.
bool Receive(ChannelPort port, uint8_t* p);
// Sends, then reads the 64-byte answer into `p`. False when the command did
// not go out or no answer came: the caller must not decode what the packet
// still holds.
bool Ask(ChannelPort port, uint8_t* p);
bool Ask(Library& lib, int32_t ch, uint8_t* p);

// Text command (opcode 18) in the channel's cleared packet; byte 1 holds the
// length minus one, or the full length when `fullLength`. False when it did
// not go out.
bool SendText(ChannelPort port, std::string_view text, bool fullLength = false);
// Text query (opcode 19) in the channel's packet. False when no answer came;
// else `value` is the decimal answer and the packet holds the answer bytes.
bool AskText(ChannelPort port, std::string_view text, int32_t& value);
// The answer of the last AskText as it came (byte 6 already cleared).
const uint8_t* ChannelAnswer(ChannelPort port);

// printf of one integer into a command text.
std::string Format(const char* format, int32_t value);

// SerialBusy is set for the length of one flagged text exchange and cleared
// again however the exchange ends.
class SerialBusyScope {
 public:
  explicit SerialBusyScope(int32_t& serialBusy);
  ~SerialBusyScope();
  SerialBusyScope(const SerialBusyScope&) = delete;
  SerialBusyScope& operator=(const SerialBusyScope&) = delete;

 private:
  int32_t& serialBusy_;
};

}  // namespace zyrak::control
