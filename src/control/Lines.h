// The instrument's side lines: shutter (one or two lines), indicator LED,
// TTL and analog lines, the external laser/shutter/sync lines and the
// external pulse generator. One short exchange each, in the dialect the
// channel's UsbType and input mode choose. The channel is valid and past the
// entry frame; the exports see to that.
#pragma once

#include <cstdint>

#include "control/PacketSteps.h"
#include "core/ChannelPort.h"
#include "core/ControlState.h"

namespace zyrak {
class Library;
}

namespace zyrak::control {

// Output bits of opcodes 25 (on) and 26 (off).
inline constexpr uint8_t kShutterBit = 0x01;
inline constexpr uint8_t kSecondShutterBit = 0x02;
inline constexpr uint8_t kLedBit = 0x20;

// Sub-commands of opcode 130.
inline constexpr uint8_t kExtStatus = 0;
inline constexpr uint8_t kExtLaser = 1;
inline constexpr uint8_t kExtShutter = 2;
inline constexpr uint8_t kExtSync = 3;
inline constexpr uint8_t kExtPulse = 4;

// Commands take the narrowest view that carries them: a ChannelPort when
// they use the channel alone, a CommandPort when they report LastStatus, hold
// SerialBusy or may travel in the shared packet.
//
// Every command below returns -1 when its packet (or one of its packets) did
// not go out, and every query -1 with its outputs untouched when the answer
// did not come; the channel's link keeps how the transfer ended.

// Shutter: UsbType 2 only; anything else sends nothing. LastStatus.
int32_t ShutterOpen(CommandPort c);
int32_t ShutterClose(CommandPort c);
int32_t ShutterAccess2D(CommandPort c, uint8_t value);
// Addresses the row named by the channel's DeviceIndex: -55 when that is no
// channel with an instrument, -1 when it is not UsbType 2. It sees the whole
// table, since that row may be another channel's.
int32_t ShutterInverse(Library& lib, int32_t ch, uint8_t value);
// Both shutter lines: 0 low, positive high, negative unchanged. 1; -1 when
// not UsbType 2.
int32_t ShutterControl(CommandPort c, int32_t first, int32_t second);

int32_t LedOn(CommandPort c);
int32_t LedOff(CommandPort c);
int32_t LedDelay(CommandPort c, int32_t delay);

int32_t SetTtlOut(CommandPort c, int32_t line, uint32_t level, uint32_t invert);
// 1 with `value` set; -1 when the instrument did not answer (value untouched).
int32_t GetTtlIn(CommandPort c, int32_t line, uint32_t& value);
// 1 with both set; -1 when the instrument did not answer.
int32_t GetAnalogIn(CommandPort c, uint8_t line, uint32_t& raw, double& volts);
// 1; -1 on UsbType 2, which has no analog output command.
int32_t SetAnalogOut(CommandPort c, uint8_t line, int32_t value);

// The external status byte, which also becomes LastStatus; -1 (LastStatus
// untouched) when no answer came.
int32_t GetExtStatus(CommandPort c);
// Laser, shutter or sync line (kExtLaser ..) on or off. 1.
int32_t SetExtLine(ChannelPort port, uint8_t line, uint32_t on);

struct PulseProgram {
  int32_t enable = 0;
  int32_t delay = 0;
  int32_t width = 0;
  uint32_t gap = 0;
  uint32_t count = 0;
  uint8_t option = 0;
};
// Programs the pulse generator and keeps width and gap; the total time.
int32_t SetExtPulse(ChannelPort port, LinesState& kept, const PulseProgram& p);
// The program alone: false when it did not go out (width and gap then kept
// as they were).
bool SendPulseProgram(ChannelPort port, LinesState& kept, const PulseProgram& p);
// The total time of a program as the instrument's dialect counts it.
int32_t PulseTotalTime(int32_t usbType, const PulseProgram& p);
// Integration time for n pulses of the kept pair.
int32_t PulseIntegrationTime(int32_t width, int32_t gap, int32_t pulses);

int32_t SetEosPulse(ChannelPort port, int32_t value);
int32_t SetPulseDelay(ChannelPort port, int32_t delay);
int32_t SetShutterReg(ChannelPort port, int32_t selector);

}  // namespace zyrak::control
