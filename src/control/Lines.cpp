/*
 * Carries out each side-line command as one short exchange: ChannelPacket or SharedPacket builds
 * the cleared packet, then Send or Ask moves it, and Sent turns the result into the command's
 * return value. The channel's input mode decides between text lines (bridged models and input mode
 * 20) and binary packets. The dialect decides which lines exist, which packet a query travels in
 * and how answers are scaled. Text paths wait a fixed time before they speak, and most of them
 * hold SerialBusy for the whole exchange.
 */
#include "control/Lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "control/PacketSteps.h"
#include "core/ChannelIo.h"
#include "core/InputModes.h"
#include "core/Library.h"
#include "core/Status.h"
#include "usb/ByteOrder.h"
#include "usb/Dialect.h"
#include "usb/Opcodes.h"

namespace zyrak::control {

namespace {

// Pauses before text exchanges. GetTtlIn sleeps both the TTL wait and the second wait, 350 ms in
// all.
constexpr uint32_t kShutterTextWaitMs = 100;
constexpr uint32_t kTtlTextWaitMs = 250;
constexpr uint32_t kTtlInSecondWaitMs = 100;
constexpr uint32_t kAnalogTextWaitMs = 500;

// Text lines go to the serial-bridged models and to input mode 20, which
// takes the same lines without a bridge.
bool TakesLineText(int32_t inputMode) { return IsSerialBridged(inputMode) || inputMode == 20; }

// `value` when the packet went out, else -1.
int32_t Sent(bool ok, int32_t value) { return ok ? value : status::kFailed; }

// Sets (opcode 25) or clears (opcode 26) the bits of `mask` in the channel packet. False when the
// packet did not go out.
bool OutputBits(ChannelPort port, uint8_t opcode, uint8_t mask) {
  uint8_t* p = ChannelPacket(port, opcode);
  p[1] = mask;
  return Send(port, p);
}

// Shutter on a dialect with shutter lines: a text line for bridged models
// (after the bridge's 100 ms), else an output-bits packet.
int32_t Shutter(CommandPort c, const char* text, uint8_t opcode) {
  // Success returns the LastStatus byte as it stands, since this path reads no answer. Without
  // shutter lines nothing is sent and that byte comes back unchanged.
  const ChannelRow& row = c.row;
  if (!DialectOf(row).shutterLines) return c.lastStatus;
  if (IsSerialBridged(row.inputMode)) {
    c.clock.Sleep(kShutterTextWaitMs);
    return Sent(SendText(c, text), c.lastStatus);
  }
  return Sent(OutputBits(c, opcode, kShutterBit), c.lastStatus);
}

}  // namespace

// Bits on close the shutter, bits off open it (the line drives the shutter's
// closing coil).
int32_t ShutterOpen(CommandPort c) { return Shutter(c, "U1\r\n", op::kOutputBitsOff); }
int32_t ShutterClose(CommandPort c) { return Shutter(c, "U0\r\n", op::kOutputBitsOn); }

// Binary dialects only: bridged models and dialects without shutter lines get nothing sent and
// just LastStatus.
int32_t ShutterAccess2D(CommandPort c, uint8_t value) {
  const ChannelRow& row = c.row;
  if (!DialectOf(row).shutterLines || IsSerialBridged(row.inputMode)) return c.lastStatus;
  uint8_t* p = ChannelPacket(c, op::kShutterAccess2D);
  p[1] = value;
  return Sent(Send(c, p), c.lastStatus);
}

// Casting to int8_t reads the stored byte as signed, so 0xFF becomes -1 before the channel check.
int32_t ShutterInverse(Library& lib, int32_t ch, uint8_t value) {
  // This command reaches its tables through the driver index, not the channel.
  const int32_t index = static_cast<int8_t>(RowOf(lib, ch).link.index);
  if (!ValidChannel(index) || RowOf(lib, index).link.device == nullptr) return status::kBadChannel;
  const ChannelRow& row = RowOf(lib, index);
  if (!DialectOf(row).shutterLines) return status::kFailed;
  // Bridged models send nothing here and still report LastStatus.
  if (!IsSerialBridged(row.inputMode)) {
    const ChannelPort port = PortOf(lib, index);
    uint8_t* p = ChannelPacket(port, op::kShutterInverse);
    p[1] = value;
    if (!Send(port, p)) return status::kFailed;
  }
  return lib.lastStatus;
}

int32_t LedOn(CommandPort c) { return Sent(OutputBits(c, op::kOutputBitsOn, kLedBit), c.lastStatus); }
int32_t LedOff(CommandPort c) { return Sent(OutputBits(c, op::kOutputBitsOff, kLedBit), c.lastStatus); }

// The delay travels high byte first in bytes 1-2, so 300 goes out as 0x01 0x2C.
int32_t LedDelay(CommandPort c, int32_t delay) {
  uint8_t* p = ChannelPacket(c, op::kLedDelay);
  PutBe16(p + 1, static_cast<uint32_t>(delay));
  return Sent(Send(c, p), c.lastStatus);
}

// Every success returns 1, including input mode 6 with a line other than 0, where nothing is sent.
int32_t SetTtlOut(CommandPort c, int32_t line, uint32_t level, uint32_t invert) {
  SerialBusyScope busy(c.serialBusy);
  const ChannelRow& row = c.row;
  // Only bit 0 of each argument counts. With level 1 and invert 1 the line goes low; with level 2
  // and invert 0 it is also low, since bit 0 of 2 is clear.
  const bool high = ((level ^ invert) & 1U) != 0;
  bool sent = true;
  if (TakesLineText(row.inputMode)) {
    c.clock.Sleep(kTtlTextWaitMs);
    if (line != 0)
      sent = SendText(c, high ? "U11\r\n" : "U10\r\n");
    else
      sent = SendText(c, high ? "U1\r\n" : "U0\r\n");
  } else if (row.inputMode == 6) {
    // This model has one output, the shutter bit.
    if (line == 0) sent = OutputBits(c, high ? op::kOutputBitsOff : op::kOutputBitsOn, kShutterBit);
  } else {
    // The binary form sends level and invert separately as 0/1 rather than the combined value, so
    // the instrument applies the inversion itself.
    uint8_t* p = SharedPacket(c.shared, op::kSetTtlOut);
    p[1] = static_cast<uint8_t>(line);
    p[2] = level != 0 ? 1 : 0;
    p[3] = invert != 0 ? 1 : 0;
    sent = Send(c, p);
  }
  return Sent(sent, 1);
}

int32_t GetTtlIn(CommandPort c, int32_t line, uint32_t& value) {
  SerialBusyScope busy(c.serialBusy);
  const ChannelRow& row = c.row;
  if (TakesLineText(row.inputMode)) {
    c.clock.Sleep(kTtlTextWaitMs);
    c.clock.Sleep(kTtlInSecondWaitMs);
    int32_t v = 0;
    if (!AskText(c, "?ST\r\n", v)) return status::kFailed;
    value = static_cast<uint32_t>(v);
    return 1;
  }
  // In the shared-packet form the instrument answers for the one requested line in byte 0.
  if (!DialectOf(row).lineQueriesInChannelPacket) {
    uint8_t* p = SharedPacket(c.shared, op::kGetTtlIn);
    p[1] = static_cast<uint8_t>(line);
    if (!Ask(c, p)) return status::kFailed;
    value = p[0];
    return 1;
  }
  uint8_t* p = ChannelPacket(c, op::kGetTtlIn);
  if (!Ask(c, p)) return status::kFailed;
  value = line == 1 ? p[1] : p[0];
  return 1;
}

int32_t GetAnalogIn(CommandPort c, uint8_t line, uint32_t& raw, double& volts) {
  SerialBusyScope busy(c.serialBusy);
  const ChannelRow& row = c.row;
  if (TakesLineText(row.inputMode)) {
    c.clock.Sleep(kAnalogTextWaitMs);
    int32_t v = 0;
    if (!AskText(c, "?SA\r\n", v)) return status::kFailed;
    raw = static_cast<uint32_t>(v);
    // The text answer is a 12-bit count on 2.5 V, so 2048 reads 1.25 V.
    volts = v * 2.5 / 4096;
    return 1;
  }
  // Every dialect answers high byte first, whatever its integer order.
  const Dialect& d = DialectOf(row);
  uint8_t* p =
      d.lineQueriesInChannelPacket ? ChannelPacket(c, op::kGetAnalogIn) : SharedPacket(c.shared, op::kGetAnalogIn);
  p[1] = line;
  if (!Ask(c, p)) return status::kFailed;
  raw = GetBe16(p);
  // The other converter is 10-bit on 2.28 V, so 512 reads 1.14 V.
  volts = d.analogConverter == AnalogConverter::k12Bit2V5 ? raw * 2.5 / 4096 : raw * 2.28 / 1024;
  return 1;
}

int32_t SetAnalogOut(CommandPort c, uint8_t line, int32_t value) {
  // Dialects without an analog output send nothing and return -1.
  if (!DialectOf(c.row).analogOutput) return status::kFailed;
  uint8_t* p = SharedPacket(c.shared, op::kSetAnalogOut);
  p[1] = line;
  PutBe16(p + 2, static_cast<uint32_t>(value));
  return Sent(Send(c, p), 1);
}

int32_t GetExtStatus(CommandPort c) {
  uint8_t* p = ChannelPacket(c, op::kExternalLines);
  p[1] = kExtStatus;
  // A missing answer must not become LastStatus: every command would report
  // the stale byte as its result from then on.
  if (!Ask(c, p)) return status::kFailed;
  c.lastStatus = p[0];
  return c.lastStatus;
}

int32_t SetExtLine(ChannelPort port, uint8_t line, uint32_t on) {
  uint8_t* p = ChannelPacket(port, op::kExternalLines);
  p[1] = line;
  p[2] = on != 0 ? 1 : 0;
  return Sent(Send(port, p), 1);
}

// Without board clock the total is (width+gap)*count+delay, so width 4, gap 6, count 3, delay 400
// give 430. With board clock it is trunc((width+gap)*count*10 + delay*0.025), so the same program
// gives 300+10 = 310.
int32_t PulseTotalTime(int32_t usbType, const PulseProgram& p) {
  // The instrument's arithmetic: 32-bit unsigned, wrapping.
  const uint32_t t = (static_cast<uint32_t>(p.width) + p.gap) * p.count;
  if (!DialectFor(usbType).pulseTotalInBoardClock)
    return static_cast<int32_t>(t + static_cast<uint32_t>(p.delay));
  const double total = std::trunc(t * 10.0 + p.delay * 0.025);
  // Beyond 32 bits the conversion has no defined result: saturate.
  return static_cast<int32_t>(std::clamp<double>(total, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

int32_t SetExtPulse(ChannelPort port, LinesState& kept, const PulseProgram& prog) {
  if (!SendPulseProgram(port, kept, prog)) return status::kFailed;
  return PulseTotalTime(port.row.usbType, prog);
}

bool SendPulseProgram(ChannelPort port, LinesState& kept, const PulseProgram& prog) {
  uint8_t* p = ChannelPacket(port, op::kExternalLines);
  p[1] = kExtPulse;
  p[2] = prog.enable != 0 ? 1 : 0;
  // Fields go low byte first here, unlike the big-endian LED delay and EOS value: delay 3-4, width
  // 5-6, gap 7-8, count 9-10, option 11. Each field keeps only its low 16 bits.
  PutLe16(p + 3, static_cast<uint32_t>(prog.delay));
  PutLe16(p + 5, static_cast<uint32_t>(prog.width));
  PutLe16(p + 7, prog.gap);
  PutLe16(p + 9, prog.count);
  p[11] = prog.option;
  // The kept width and gap are the instrument's: they change only when it
  // took the program.
  if (!Send(port, p)) return false;
  kept.pulseWidth = prog.width;
  kept.pulseGap = static_cast<int32_t>(prog.gap);
  return true;
}

// The wrapped unsigned product is reinterpreted as signed, then quartered and divided by 1000.
// Width 100, gap 300 and 10 pulses give 4000, then 1000, then 1.
int32_t PulseIntegrationTime(int32_t width, int32_t gap, int32_t pulses) {
  const uint32_t periods = (static_cast<uint32_t>(width) + static_cast<uint32_t>(gap)) * static_cast<uint32_t>(pulses);
  return static_cast<int32_t>(std::trunc(static_cast<int32_t>(periods) * 0.25 / 1000.0));
}

int32_t SetEosPulse(ChannelPort port, int32_t value) {
  uint8_t* p = ChannelPacket(port, op::kSetEosPulse);
  p[1] = 3;
  // Byte 1 is fixed at 3 and the value follows high byte first in bytes 2-3.
  PutBe16(p + 2, static_cast<uint32_t>(value));
  return Sent(Send(port, p), 1);
}

int32_t SetPulseDelay(ChannelPort port, int32_t delay) {
  uint8_t* p = ChannelPacket(port, op::kSetPulseDelay);
  PutLe16(p + 1, static_cast<uint32_t>(delay));
  return Sent(Send(port, p), 1);
}

// The text goes out directly, with no bridge wait and no SerialBusy; selector 1 chooses one text
// and every other value the other.
int32_t SetShutterReg(ChannelPort port, int32_t selector) {
  return Sent(SendText(port, selector == 1 ? "spU110\r\n" : "spU10\r\n"), 1);
}

}  // namespace zyrak::control
