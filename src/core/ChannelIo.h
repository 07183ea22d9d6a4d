// The command channel seen from one channel: the packet exchange of the usb
// layer on the channel's device link and the library's clock. Feature code
// builds a packet and calls these; it never touches an endpoint.
//
// Each call comes twice: on a ChannelPort (core/ChannelPort.h), the view a
// feature function is given when it needs the channel and nothing else, and
// on the Library and a channel number, for code that works on the library's
// tables as well. The Library forms check the channel and go through the port.
//
// Each transfer's outcome (done, timed out, stalled, unplugged, no device) is
// kept on the channel's link; LastTransfer reads it back.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/ChannelPort.h"
#include "usb/CommandChannel.h"
#include "usb/TransferOutcome.h"

namespace zyrak {

class Library;
struct DeviceLink;

// The port / command port of a channel of the table (the channel is valid).
ChannelPort PortOf(Library& lib, int32_t ch);
CommandPort CommandPortOf(Library& lib, int32_t ch);

// The channel's own command packet (allocated on first use).
Packet& CommandPacket(ChannelPort port);

// One exchange on the channel's link. kNoDevice (not kept anywhere) for a
// channel outside the table.
ExchangeResult Exchange(ChannelPort port, uint8_t* packet, int direction, int32_t length = 64);
ExchangeResult Exchange(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length = 64);
// The bytes moved when the exchange went through, else 0.
int32_t ExchangePacket(ChannelPort port, uint8_t* packet, int direction, int32_t length = 64);
int32_t ExchangePacket(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length = 64);
// The same exchange, true only when the transfer completed without error
// (no time-out, stall or unplug) and moved all `length` bytes. Code that must
// not act on an answer that never came (the EEPROM work) asks this one.
bool ExchangeOk(ChannelPort port, uint8_t* packet, int direction, int32_t length = 64);
bool ExchangeOk(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length = 64);

// The packet went out.
bool SendPacket(ChannelPort port, uint8_t* packet);
bool SendPacket(Library& lib, int32_t ch, uint8_t* packet);
// The packet went out and a non-empty answer came back into it. When false,
// the packet holds nothing the caller may decode.
bool AskPacket(ChannelPort port, uint8_t* packet);
bool AskPacket(Library& lib, int32_t ch, uint8_t* packet);

void EnsureOpened(ChannelPort port);
void EnsureOpened(Library& lib, int32_t ch);
// True when the request went through.
bool VendorRequestOut(ChannelPort port, uint8_t* packet, int32_t length = 64);
bool VendorRequestOut(Library& lib, int32_t ch, uint8_t* packet, int32_t length = 64);
bool StopRequestType2(ChannelPort port);
bool StopRequestType2(Library& lib, int32_t ch);

// Sends a text command (opcode 18) in the channel's own packet; true when it
// went out.
bool SendAscii(ChannelPort port, std::string_view text, bool fullLength = false);
bool SendAscii(Library& lib, int32_t ch, std::string_view text, bool fullLength = false);
// Sends a query (opcode 19) and returns the decimal answer: byte 6 of the
// answer is cleared, then an integer is parsed from byte 1 as atoi would.
// Does not say whether the answer came: callers that must know use AskPacket.
int32_t QueryAscii(ChannelPort port, std::string_view text, uint8_t opcode = 19);
int32_t QueryAscii(Library& lib, int32_t ch, std::string_view text, uint8_t opcode = 19);

// The channel's link (the channel is valid).
DeviceLink& LinkOf(Library& lib, int32_t ch);
// How the channel's last transfer ended; kNoDevice for a row without a
// device (or, from the Library, a channel outside the table).
TransferOutcome LastTransfer(const ChannelRow& row);
TransferOutcome LastTransfer(const Library& lib, int32_t ch);

}  // namespace zyrak
