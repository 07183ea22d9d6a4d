#include "control/Lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/InputModes.h"
#include "core/Library.h"
#include "control/PacketSteps.h"
#include "core/Status.h"
#include "usb/ByteOrder.h"
#include "usb/Dialect.h"
#include "usb/Opcodes.h"

namespace zyrak::control {

namespace {

constexpr uint32_t kShutterTextWaitMs = 100;
constexpr uint32_t kTtlTextWaitMs = 250;
constexpr uint32_t kTtlInSecondWaitMs = 100;
constexpr uint32_t kAnalogTextWaitMs = 500;

// Text lines go to the serial-bridged models and to input mode 20, which
// takes the same lines without a bridge.
bool TakesLineText(int32_t inputMode) { return IsSerialBridged(inputMode) || inputMode == 20; }

// `value` when the packet went out, else -1.
int32_t Sent(bool ok, int32_t value) { return ok ? value : status::kFailed; }

bool OutputBits(Library& lib, int32_t ch, uint8_t opcode, uint8_t mask) {
  uint8_t* p = ChannelPacket(lib, ch, opcode);
  p[1] = mask;
  return Send(lib, ch, p);
}

// Shutter on a dialect with shutter lines: a text line for bridged models
// (after the bridge's 100 ms), else an output-bits packet.
int32_t Shutter(Library& lib, int32_t ch, const char* text, uint8_t opcode) {
  const ChannelRow& row = Row(lib, ch);
  if (!DialectOf(row).shutterLines) return lib.lastStatus;
  if (IsSerialBridged(row.inputMode)) {
    lib.clock->Sleep(kShutterTextWaitMs);
    return Sent(SendText(lib, ch, text), lib.lastStatus);
  }
  return Sent(OutputBits(lib, ch, opcode, kShutterBit), lib.lastStatus);
}

}  // namespace

// Bits on close the shutter, bits off open it (the line drives the shutter's
// closing coil).
int32_t ShutterOpen(Library& lib, int32_t ch) { return Shutter(lib, ch, "U1\r\n", op::kOutputBitsOff); }
int32_t ShutterClose(Library& lib, int32_t ch) { return Shutter(lib, ch, "U0\r\n", op::kOutputBitsOn); }

int32_t ShutterAccess2D(Library& lib, int32_t ch, uint8_t value) {
  const ChannelRow& row = Row(lib, ch);
  if (!DialectOf(row).shutterLines || IsSerialBridged(row.inputMode)) return lib.lastStatus;
  uint8_t* p = ChannelPacket(lib, ch, op::kShutterAccess2D);
  p[1] = value;
  return Sent(Send(lib, ch, p), lib.lastStatus);
}

int32_t ShutterInverse(Library& lib, int32_t ch, uint8_t value) {
  // This command reaches its tables through the driver index, not the channel.
  const int32_t index = static_cast<int8_t>(Row(lib, ch).link.index);
  if (!ValidChannel(index) || Row(lib, index).link.device == nullptr) return status::kBadChannel;
  const ChannelRow& row = Row(lib, index);
  if (!DialectOf(row).shutterLines) return status::kFailed;
  if (!IsSerialBridged(row.inputMode)) {
    uint8_t* p = ChannelPacket(lib, index, op::kShutterInverse);
    p[1] = value;
    if (!Send(lib, index, p)) return status::kFailed;
  }
  return lib.lastStatus;
}

int32_t LedOn(Library& lib, int32_t ch) { return Sent(OutputBits(lib, ch, op::kOutputBitsOn, kLedBit), lib.lastStatus); }
int32_t LedOff(Library& lib, int32_t ch) {
  return Sent(OutputBits(lib, ch, op::kOutputBitsOff, kLedBit), lib.lastStatus);
}

int32_t LedDelay(Library& lib, int32_t ch, int32_t delay) {
  uint8_t* p = ChannelPacket(lib, ch, op::kLedDelay);
  PutBe16(p + 1, static_cast<uint32_t>(delay));
  return Sent(Send(lib, ch, p), lib.lastStatus);
}

int32_t SetTtlOut(Library& lib, int32_t ch, int32_t line, uint32_t level, uint32_t invert) {
  SerialBusyScope busy(lib);
  const ChannelRow& row = Row(lib, ch);
  const bool high = ((level ^ invert) & 1U) != 0;
  bool sent = true;
  if (TakesLineText(row.inputMode)) {
    lib.clock->Sleep(kTtlTextWaitMs);
    if (line != 0)
      sent = SendText(lib, ch, high ? "U11\r\n" : "U10\r\n");
    else
      sent = SendText(lib, ch, high ? "U1\r\n" : "U0\r\n");
  } else if (row.inputMode == 6) {
    // This model has one output, the shutter bit.
    if (line == 0) sent = OutputBits(lib, ch, high ? op::kOutputBitsOff : op::kOutputBitsOn, kShutterBit);
  } else {
    uint8_t* p = SharedPacket(lib, op::kSetTtlOut);
    p[1] = static_cast<uint8_t>(line);
    p[2] = level != 0 ? 1 : 0;
    p[3] = invert != 0 ? 1 : 0;
    sent = Send(lib, ch, p);
  }
  return Sent(sent, 1);
}

int32_t GetTtlIn(Library& lib, int32_t ch, int32_t line, uint32_t& value) {
  SerialBusyScope busy(lib);
  const ChannelRow& row = Row(lib, ch);
  if (TakesLineText(row.inputMode)) {
    lib.clock->Sleep(kTtlTextWaitMs);
    lib.clock->Sleep(kTtlInSecondWaitMs);
    int32_t v = 0;
    if (!AskText(lib, ch, "?ST\r\n", v)) return status::kFailed;
    value = static_cast<uint32_t>(v);
    return 1;
  }
  if (!DialectOf(row).lineQueriesInChannelPacket) {
    uint8_t* p = SharedPacket(lib, op::kGetTtlIn);
    p[1] = static_cast<uint8_t>(line);
    if (!Ask(lib, ch, p)) return status::kFailed;
    value = p[0];
    return 1;
  }
  uint8_t* p = ChannelPacket(lib, ch, op::kGetTtlIn);
  if (!Ask(lib, ch, p)) return status::kFailed;
  value = line == 1 ? p[1] : p[0];
  return 1;
}

int32_t GetAnalogIn(Library& lib, int32_t ch, uint8_t line, uint32_t& raw, double& volts) {
  SerialBusyScope busy(lib);
  const ChannelRow& row = Row(lib, ch);
  if (TakesLineText(row.inputMode)) {
    lib.clock->Sleep(kAnalogTextWaitMs);
    int32_t v = 0;
    if (!AskText(lib, ch, "?SA\r\n", v)) return status::kFailed;
    raw = static_cast<uint32_t>(v);
    volts = v * 2.5 / 4096;
    return 1;
  }
  // Every dialect answers high byte first, whatever its integer order.
  const Dialect& d = DialectOf(row);
  uint8_t* p = d.lineQueriesInChannelPacket ? ChannelPacket(lib, ch, op::kGetAnalogIn)
                                            : SharedPacket(lib, op::kGetAnalogIn);
  p[1] = line;
  if (!Ask(lib, ch, p)) return status::kFailed;
  raw = GetBe16(p);
  volts = d.analogConverter == AnalogConverter::k12Bit2V5 ? raw * 2.5 / 4096 : raw * 2.28 / 1024;
  return 1;
}

int32_t SetAnalogOut(Library& lib, int32_t ch, uint8_t line, int32_t value) {
  if (!DialectOf(Row(lib, ch)).analogOutput) return status::kFailed;
  uint8_t* p = SharedPacket(lib, op::kSetAnalogOut);
  p[1] = line;
  PutBe16(p + 2, static_cast<uint32_t>(value));
  return Sent(Send(lib, ch, p), 1);
}

int32_t GetExtStatus(Library& lib, int32_t ch) {
  uint8_t* p = ChannelPacket(lib, ch, op::kExternalLines);
  p[1] = kExtStatus;
  // A missing answer must not become LastStatus: every command would report
  // the stale byte as its result from then on.
  if (!Ask(lib, ch, p)) return status::kFailed;
  lib.lastStatus = p[0];
  return lib.lastStatus;
}

int32_t SetExtLine(Library& lib, int32_t ch, uint8_t line, uint32_t on) {
  uint8_t* p = ChannelPacket(lib, ch, op::kExternalLines);
  p[1] = line;
  p[2] = on != 0 ? 1 : 0;
  return Sent(Send(lib, ch, p), 1);
}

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

int32_t SetExtPulse(Library& lib, int32_t ch, const PulseProgram& prog) {
  if (!SendPulseProgram(lib, ch, prog)) return status::kFailed;
  return PulseTotalTime(Row(lib, ch).usbType, prog);
}

bool SendPulseProgram(Library& lib, int32_t ch, const PulseProgram& prog) {
  uint8_t* p = ChannelPacket(lib, ch, op::kExternalLines);
  p[1] = kExtPulse;
  p[2] = prog.enable != 0 ? 1 : 0;
  PutLe16(p + 3, static_cast<uint32_t>(prog.delay));
  PutLe16(p + 5, static_cast<uint32_t>(prog.width));
  PutLe16(p + 7, prog.gap);
  PutLe16(p + 9, prog.count);
  p[11] = prog.option;
  // The kept width and gap are the instrument's: they change only when it
  // took the program.
  if (!Send(lib, ch, p)) return false;
  lib.control.lines.pulseWidth = prog.width;
  lib.control.lines.pulseGap = static_cast<int32_t>(prog.gap);
  return true;
}

int32_t PulseIntegrationTime(int32_t width, int32_t gap, int32_t pulses) {
  const uint32_t periods = (static_cast<uint32_t>(width) + static_cast<uint32_t>(gap)) * static_cast<uint32_t>(pulses);
  return static_cast<int32_t>(std::trunc(static_cast<int32_t>(periods) * 0.25 / 1000.0));
}

int32_t SetEosPulse(Library& lib, int32_t ch, int32_t value) {
  uint8_t* p = ChannelPacket(lib, ch, op::kSetEosPulse);
  p[1] = 3;
  PutBe16(p + 2, static_cast<uint32_t>(value));
  return Sent(Send(lib, ch, p), 1);
}

int32_t SetPulseDelay(Library& lib, int32_t ch, int32_t delay) {
  uint8_t* p = ChannelPacket(lib, ch, op::kSetPulseDelay);
  PutLe16(p + 1, static_cast<uint32_t>(delay));
  return Sent(Send(lib, ch, p), 1);
}

int32_t SetShutterReg(Library& lib, int32_t ch, int32_t selector) {
  return Sent(SendText(lib, ch, selector == 1 ? "spU110\r\n" : "spU10\r\n"), 1);
}

}  // namespace zyrak::control
