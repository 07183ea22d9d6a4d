// The single way a command packet reaches an instrument and its answer comes
// back: ExchangePacket. Feature code builds a packet and calls it; it never
// touches an endpoint or the driver.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "usb/TransferOutcome.h"

namespace zyrak {

class Clock;
class CCyUSBEndPoint;
struct DeviceLink;

// A command packet: opcode in byte 0, parameters after it.
inline constexpr int kPacketSize = 64;
using Packet = std::array<uint8_t, kPacketSize>;

inline constexpr int kToInstrument = 1;
inline constexpr int kFromInstrument = 0;
inline constexpr uint32_t kFirstOpenWaitMs = 400;

// Opens the link's device on first use (then waits 400 ms on `clock`), moves
// `length` bytes out of `packet` (direction 1) or into it (direction 0) on the
// bulk endpoints. The result says how the transfer ended (done, timed out,
// stalled, unplugged, no device) and is kept as the link's last transfer.
ExchangeResult Exchange(DeviceLink& link, Clock& clock, uint8_t* packet, int direction, int32_t length = 64);

// The same for callers that only count bytes: the bytes moved when the
// transfer went through, else 0.
int32_t ExchangePacket(DeviceLink& link, Clock& clock, uint8_t* packet, int direction, int32_t length = 64);

// One transfer of `length` bytes on `ep`, an endpoint of the link's device,
// with the endpoint's time-out as it stands (the bulk reads, which size and
// time their own transfers). Kept as the link's last transfer like an exchange.
ExchangeResult TransferOn(DeviceLink& link, CCyUSBEndPoint* ep, uint8_t* buffer, int32_t length);

// Opens the link's device if it is not open yet (with the 400 ms wait).
void EnsureOpened(DeviceLink& link, Clock& clock);

// The packet as a vendor control request 0x46 to the device. Does not open the
// device first.
ExchangeResult VendorRequestOut(DeviceLink& link, uint8_t* packet, int32_t length = 64);

// UsbType 2 stop: vendor request 6, value 1, device-to-host, 10 bytes into a
// scratch block that is thrown away.
ExchangeResult StopRequestType2(DeviceLink& link, Clock& clock);

// Fills `packet` with the ASCII wrapper: opcode, byte 1 = length - 1 (or the
// full length when `fullLength`), the text from byte 2, then a zero byte.
// Texts longer than the packet allows are cut to fit.
void BuildAsciiPacket(uint8_t* packet, uint8_t opcode, std::string_view text, bool fullLength = false);

// atoi of the answer's bytes 1..5 (byte 6 already zeroed).
int32_t DecimalAnswer(uint8_t* answer);

}  // namespace zyrak
