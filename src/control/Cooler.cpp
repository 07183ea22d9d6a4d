#include "control/Cooler.h"

#include <cmath>

#include "control/Lines.h"
#include "control/PacketSteps.h"
#include "control/Thermistor.h"
#include "core/ChannelIo.h"
#include "core/ChannelRow.h"
#include "core/InputModes.h"
#include "core/Status.h"
#include "platform/Clock.h"
#include "usb/ByteOrder.h"
#include "usb/Dialect.h"
#include "usb/Opcodes.h"

namespace zyrak::control {

namespace {

constexpr uint32_t kTemperatureTextWaitMs = 500;
constexpr uint8_t kFirstOffsetAddress = 14;
constexpr uint8_t kSecondOffsetAddress = 13;
constexpr double kTenthsNudge = 0.00001;

// Divider reading of an instrument with the 12-bit converter: mode and sensor
// pick the curve. False when the pair has no conversion (temperature left alone).
bool Temperature12Bit(int mode, int sensor, double volts, double& temperature) {
  const auto ratioCurve = [&] {
    const double ratio = DividerRatio(volts);
    temperature = ratio > 0 ? CurveB(ratio) : 0.0;
  };
  switch (mode) {
    case 0:
      if (sensor == 0) {
        const double ohms = DividerOhms(volts);
        temperature = ohms > 0 ? CurveA(ohms, 273.15) : 0.0;
      } else if (sensor == 1) {
        ratioCurve();
      } else {
        temperature = volts;
      }
      return true;
    case 1:
      temperature = LinearSensor(volts);
      return true;
    case 2:
      if (sensor == 0)
        ratioCurve();
      else if (sensor == 3)
        temperature = LinearSensor(volts);
      else
        temperature = volts;
      return true;
    default:
      return false;
  }
}

// Tenths of a degree that fit the stored signed byte.
bool InByte(double offset) {
  const double tenths = std::trunc(offset * 10.0);
  return tenths >= -128.0 && tenths <= 127.0;
}

// One offset byte (in range) into address `address` of the parameter block;
// false when it did not go out.
bool WriteOffset(CommandPort c, uint8_t address, double offset) {
  uint8_t* p = SharedPacket(c.shared, op::kWriteRegisters);
  p[1] = address;
  p[2] = 1;
  p[3] = static_cast<uint8_t>(static_cast<int8_t>(std::trunc(offset * 10.0)));
  return Send(c, p);
}

// The parameter block from address 0 into the shared packet.
bool ReadBlock(CommandPort c) {
  uint8_t* p = SharedPacket(c.shared, op::kReadRegisters);
  return Ask(c, p);
}

double StoredOffset(const Packet& shared, uint8_t address) { return static_cast<int8_t>(shared[address]) / 10.0; }

}  // namespace

int32_t QueryTemperature(ChannelPort port, int32_t sensor, uint32_t& raw, double& temperature) {
  if (!IsSerialBridged(port.row.inputMode)) return status::kFailed;
  port.clock.Sleep(kTemperatureTextWaitMs);
  int32_t ignored = 0;
  if (!AskText(port, Format("?t%d\r\n", sensor), ignored)) return status::kFailed;
  // Exactly five characters, taken as digits as they come.
  const uint8_t* a = ChannelAnswer(port);
  int32_t value = 0;
  for (int i = 1; i <= 5; ++i) value = value * 10 + (a[i] - '0');
  raw = static_cast<uint32_t>(value);
  if (sensor == 11) temperature = CurveA(value, 273.0);
  if (sensor == 81) temperature = CurveC(value);
  return 1;
}

int32_t ReadTemperature(ChannelPort port, int32_t selector, uint32_t& raw, double& temperature) {
  const ChannelRow& row = port.row;
  const Dialect& d = DialectOf(row);
  const int mode = (selector >> 4) & 0x0F;
  const int sensor = selector & 0x0F;
  if (d.textWhenBridged && IsSerialBridged(row.inputMode)) {
    // The bridged models convert themselves; the answer is the result.
    port.clock.Sleep(kTemperatureTextWaitMs);
    int32_t value = 0;
    if (!AskText(port, "?sct\r\n", value)) return status::kFailed;
    return value;
  }
  uint8_t* p = ChannelPacket(port, op::kReadTemperature);
  if (d.analogConverter == AnalogConverter::k12Bit2V5) {
    p[1] = static_cast<uint8_t>(sensor);
    if (!Ask(port, p)) return status::kFailed;
    raw = GetDialect16(d, p);
    Temperature12Bit(mode, sensor, raw * 2.5 / 4095, temperature);
    return 1;
  }
  if (mode == 1) {
    p[1] = static_cast<uint8_t>(sensor);
    if (!Ask(port, p)) return status::kFailed;
    raw = GetDialect16(d, p);
    const double ratio = DividerRatio(raw * 2.28 / 1024);
    if (!(ratio > 0)) {
      temperature = 0;
      return status::kFailed;
    }
    temperature = CurveB(ratio);
    return 1;
  }
  p[1] = static_cast<uint8_t>(selector);
  if (!Ask(port, p)) return status::kFailed;
  raw = GetDialect16(d, p);
  temperature = (raw / 1024.0 * 2280.0 - 500.0) / 10.0;
  return 1;
}

int32_t AccessDeltaTemp(CommandPort c, int32_t operation, double& offset) {
  // The nudged value reaches the caller only when the call succeeds: a failed
  // read or write leaves the caller's variable as it was.
  const double nudged = offset + kTenthsNudge;
  if (operation == 0) {
    if (!ReadBlock(c)) return status::kFailed;
    offset = StoredOffset(c.shared, kFirstOffsetAddress);
    return 1;
  }
  if (operation == 1) {
    if (!InByte(nudged)) return status::kRefused;
    if (!WriteOffset(c, kFirstOffsetAddress, nudged)) return status::kFailed;
  }
  offset = nudged;
  return 1;
}

int32_t AccessDeltaTemp2(CommandPort c, int32_t operation, double& first, double& second) {
  const auto nudge = [](double v) { return v + (v > 0 ? kTenthsNudge : -kTenthsNudge); };
  const double a = nudge(first);
  const double b = nudge(second);
  if (operation == 0) {
    if (!ReadBlock(c)) return status::kFailed;
    first = StoredOffset(c.shared, kFirstOffsetAddress);
    second = StoredOffset(c.shared, kSecondOffsetAddress);
    return 1;
  }
  if (operation == 1) {
    // Both or neither: half a pair would leave the instrument inconsistent.
    if (!InByte(a) || !InByte(b)) return status::kRefused;
    if (!WriteOffset(c, kFirstOffsetAddress, a) || !WriteOffset(c, kSecondOffsetAddress, b)) return status::kFailed;
  }
  first = a;
  second = b;
  return 1;
}

int32_t SetTemperatureText(CommandPort c, int32_t setpoint) {
  if (!SendText(c, Format("sct%d\r\n", setpoint), true)) return status::kFailed;
  // The instrument acknowledges; the acknowledgement carries nothing we use,
  // but one that never comes means the setpoint may not have been taken.
  if (!Receive(c, CommandPacket(c).data())) return status::kFailed;
  return c.lastStatus;
}

int32_t SetTemperatureUsb(CommandPort c, int32_t line, int32_t setpoint) {
  const ChannelRow& row = c.row;
  const Dialect& d = DialectOf(row);
  if (d.analogOutput) return SetAnalogOut(c, static_cast<uint8_t>(line), CoolerSetpointCount(setpoint));
  // Neither an analog output nor a bridge to take the text: nothing drives the cooler.
  if (!d.textWhenBridged || !IsSerialBridged(row.inputMode)) return status::kBadChannel;
  if (!SetpointInRange(setpoint)) return status::kRefused;
  return SetTemperatureText(c, setpoint);
}

}  // namespace zyrak::control
