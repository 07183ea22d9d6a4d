// The command channel seen from a channel number: the packet exchange of the
// usb layer on the channel's device link and the library's clock. Feature
// code builds a packet and calls these; it never touches an endpoint.
//
// Each transfer's outcome (done, timed out, stalled, unplugged, no device) is
// kept on the channel's link; LastTransfer reads it back.
#pragma once

#include <cstdint>
#include <string_view>

#include "usb/CommandChannel.h"
#include "usb/TransferOutcome.h"

namespace zyrak {

class Library;
struct DeviceLink;

// One exchange on the channel's link. kNoDevice (not kept anywhere) for a
// channel outside the table.
ExchangeResult Exchange(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length = 64);
// The bytes moved when the exchange went through, else 0.
int32_t ExchangePacket(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length = 64);
// The same exchange, true only when the transfer completed without error
// (no time-out, stall or unplug) and moved all `length` bytes. Code that must
// not act on an answer that never came (the EEPROM work) asks this one.
bool ExchangeOk(Library& lib, int32_t ch, uint8_t* packet, int direction, int32_t length = 64);

// The packet went out.
bool SendPacket(Library& lib, int32_t ch, uint8_t* packet);
// The packet went out and a non-empty answer came back into it. When false,
// the packet holds nothing the caller may decode.
bool AskPacket(Library& lib, int32_t ch, uint8_t* packet);

void EnsureOpened(Library& lib, int32_t ch);
// True when the request went through.
bool VendorRequestOut(Library& lib, int32_t ch, uint8_t* packet, int32_t length = 64);
bool StopRequestType2(Library& lib, int32_t ch);

// Sends a text command (opcode 18) in the channel's own packet; true when it
// went out.
bool SendAscii(Library& lib, int32_t ch, std::string_view text, bool fullLength = false);
// Sends a query (opcode 19) and returns the decimal answer: byte 6 of the
// answer is cleared, then an integer is parsed from byte 1 as atoi would.
// Does not say whether the answer came: callers that must know use AskPacket.
int32_t QueryAscii(Library& lib, int32_t ch, std::string_view text, uint8_t opcode = 19);

// The channel's link (the channel is valid).
DeviceLink& LinkOf(Library& lib, int32_t ch);
// How the channel's last transfer ended; kNoDevice for a channel outside the
// table or a row without a device.
TransferOutcome LastTransfer(const Library& lib, int32_t ch);

}  // namespace zyrak
