// The command channel seen from a channel number: the packet exchange of the
// usb layer on the channel's device link and the library's clock. Feature
// code builds a packet and calls these; it never touches an endpoint.
#pragma once

#include <cstdint>
#include <string_view>

#include "usb/CommandChannel.h"

namespace zyrak {

class Library;

// ExchangePacket on the channel's link. 0 for a channel outside the table or a
// null packet.
int32_t ExchangePacket(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length = 64);
// The same exchange, true only when the transfer completed without error
// (no time-out, stall or unplug) and moved all `length` bytes. Code that must
// not act on an answer that never came (the EEPROM work) asks this one.
bool ExchangeOk(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length = 64);
void EnsureOpened(Library& lib, int32_t ch);
int32_t VendorRequestOut(Library& lib, int32_t ch, uint8_t* packet, int32_t length = 64);
void StopRequestType2(Library& lib, int32_t ch);

// Sends a text command (opcode 18) in the channel's own packet.
int32_t SendAscii(Library& lib, int32_t ch, std::string_view text, bool fullLength = false);
// Sends a query (opcode 19) and returns the decimal answer: byte 6 of the
// answer is cleared, then an integer is parsed from byte 1 as atoi would.
int32_t QueryAscii(Library& lib, int32_t ch, std::string_view text, uint8_t opcode = 19);

}  // namespace zyrak
