// Shutter, LED, TTL, analog and external lines, the cooler sensor, the
// parameter block and the reset flag of the simulated instrument.
#include <cstdio>
#include <cstdlib>

#include "sim/SimByteOrder.h"
#include "sim/SimFirmware.h"
#include "sim/SimMemory.h"
#include "sim/SimOpcodes.h"

namespace zyrak::sim {

namespace {

LinesState& Lines(SimFirmware& fw) { return fw.state.lines; }
// Type2 follows SpeaksDialect2 of the config, not anything in the packet.
bool Type2(const SimFirmware& fw) { return SpeaksDialect2(fw.Config()); }

// Byte 1 is a mask: on ORs it in, off clears its bits, so 0x21 lights the LED and sets the shutter
// bit together.
void BitsOn(SimFirmware& fw, const Packet& c) { Lines(fw).outputBits |= c[1]; }
void BitsOff(SimFirmware& fw, const Packet& c) { Lines(fw).outputBits &= static_cast<uint8_t>(~c[1]); }
void Shutter2D(SimFirmware& fw, const Packet& c) { Lines(fw).shutter2D = c[1]; }
void ShutterInverse(SimFirmware& fw, const Packet& c) { Lines(fw).shutterInverse = c[1]; }
// The LED delay is big-endian in bytes 1..2, the pulse delay below little-endian.
void LedDelay(SimFirmware& fw, const Packet& c) { Lines(fw).ledDelay = GetBe16(&c[1]); }
void PulseDelay(SimFirmware& fw, const Packet& c) { Lines(fw).pulseDelay = GetLe16(&c[1]); }
void EosPulse(SimFirmware& fw, const Packet& c) {
  // Only subcommand 3 stores the pulse, big-endian from bytes 2..3; other values are ignored.
  if (c[1] == 3) Lines(fw).eosPulse = GetBe16(&c[2]);
}

void TtlOut(SimFirmware& fw, const Packet& c) {
  // Byte 1 picks the line; as a uint8_t it always indexes within the 256-entry arrays.
  Lines(fw).ttlOutLevel[c[1]] = c[2];
  Lines(fw).ttlOutInvert[c[1]] = c[3];
}

// UsbType 2 answers both input lines at once (bytes 0 and 1); the others
// answer the line asked for in byte 0.
void TtlIn(SimFirmware& fw, const Packet& c) {
  const LinesState& s = Lines(fw);
  Packet a{};
  if (Type2(fw)) {
    a[0] = s.ttlIn[0];
    a[1] = s.ttlIn[1];
  } else {
    a[0] = s.ttlIn[c[1]];
  }
  fw.QueueAnswer(a);
}

void AnalogIn(SimFirmware& fw, const Packet& c) {
  Packet a{};
  // The 16-bit reading goes big-endian into answer bytes 0..1.
  PutBe16(a.data(), Lines(fw).analogIn[c[1]]);
  fw.QueueAnswer(a);
}

void AnalogOut(SimFirmware& fw, const Packet& c) { Lines(fw).analogOut[c[1]] = GetBe16(&c[2]); }

void ExternalLines(SimFirmware& fw, const Packet& c) {
  LinesState& s = Lines(fw);
  const bool on = c[2] != 0;
  // Byte 1 selects: 0 answers the status byte, 1..3 set a flag from byte 2, 4 loads the pulse from
  // little-endian fields at bytes 3, 5, 7 and 9 plus the option in byte 11; other values do
  // nothing.
  switch (c[1]) {
    case 0: {
      Packet a{};
      a[0] = s.extStatus;
      fw.QueueAnswer(a);
      break;
    }
    case 1: s.extLaser = on; break;
    case 2: s.extShutter = on; break;
    case 3: s.extSync = on; break;
    case 4:
      s.pulse = {on, GetLe16(&c[3]), GetLe16(&c[5]), GetLe16(&c[7]), GetLe16(&c[9]), c[11]};
      break;
    default: break;
  }
}

// Opcode 30: the cooler's sensor (low nibble of byte 1), low byte first on
// UsbType 2, high byte first elsewhere; or the reset flag on models that
// have one there.
void SensorOrResetFlag(SimFirmware& fw, const Packet& c) {
  const LinesState& s = Lines(fw);
  Packet a{};
  if (s.resetFlagModel) {
    a[0] = s.resetFlag;
  } else {
    const int32_t set = s.sensorRaw[c[1] & 0x0F];
    // A negative stored count falls back to the dialect's default reading, 1229 on UsbType 2 and
    // 337 elsewhere.
    const uint16_t raw = static_cast<uint16_t>(set >= 0 ? set : (Type2(fw) ? 1229 : 337));
    if (Type2(fw))
      PutLe16(a.data(), raw);
    else
      PutBe16(a.data(), raw);
  }
  fw.QueueAnswer(a);
}

void Parameters(SimFirmware& fw, const Packet&) {
  Packet a{};
  const auto& p = Lines(fw).parameters;
  // The 20 parameter bytes fill answer bytes 0..19; the rest stay zero.
  for (size_t i = 0; i < p.size(); ++i) a[i] = p[i];
  fw.QueueAnswer(a);
}

std::string Decimal(long v) { return std::to_string(v); }

}  // namespace

void LinesTextCommand(SimFirmware& fw, const std::string& line) {
  LinesState& s = Lines(fw);
  std::string t = line;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  // Matching is exact, so "U11" changes only the second line, never the first.
  if (t == "U1" || t == "U0") s.textLines[0] = t == "U1" ? 1 : 0;
  if (t == "U11" || t == "U10") s.textLines[1] = t == "U11" ? 1 : 0;
  if (t.rfind("spU", 0) == 0) s.shutterRegister = t;
  if (t.rfind("sct", 0) == 0) {
    // atoi reads the digits after "sct": "sct-15" sets -15 and a missing number sets 0; every
    // "sct" line is counted and acknowledged.
    s.setpoint = std::atoi(t.c_str() + 3);
    ++s.setpointTexts;
    // The controller acknowledges a setpoint with one packet.
    Packet a{};
    a[0] = op::kAsciiCommand;
    fw.QueueAnswer(a);
  }
}

// Unknown queries return false and leave `answer` untouched, so the caller's default stays.
bool LinesTextAnswer(SimFirmware& fw, const std::string& q, std::string& answer) {
  const LinesState& s = Lines(fw);
  if (q == "?ST") {
    answer = Decimal(s.ttlIn[0]);
  } else if (q == "?SA") {
    answer = Decimal(s.analogIn[0]);
  } else if (q == "?sct") {
    answer = Decimal(s.setpoint);
  } else if (q.size() > 2 && q.rfind("?t", 0) == 0) {
    // "?t3" asks for sensor 3; a negative or out-of-range number answers "00000".
    const long sensor = std::strtol(q.c_str() + 2, nullptr, 10);
    char digits[16];
    // The reading is taken modulo 100000 and zero-padded to five digits: 123 gives "00123",
    // 1234567 gives "34567".
    std::snprintf(digits, sizeof digits, "%05u",
                  sensor >= 0 && sensor < static_cast<long>(s.sensorDigits.size())
                      ? s.sensorDigits[static_cast<size_t>(sensor)] % 100000U
                      : 0U);
    answer = digits;
  } else {
    return false;
  }
  return true;
}

void RegisterLinesOpcodes(HandlerTable& t) {
  t.Set(op::kGetParameters, Parameters);
  t.Set(op::kSetPulseDelay, PulseDelay);
  t.Set(op::kShutterAccess2D, Shutter2D);
  t.Set(op::kShutterInverse, ShutterInverse);
  t.Set(op::kOutputBitsOn, BitsOn);
  t.Set(op::kOutputBitsOff, BitsOff);
  t.Set(op::kLedDelay, LedDelay);
  t.Set(op::kSensorOrResetFlag, SensorOrResetFlag);
  t.Set(op::kSetEosPulse, EosPulse);
  t.Set(op::kSetTtlOut, TtlOut);
  t.Set(op::kGetTtlIn, TtlIn);
  t.Set(op::kGetAnalogIn, AnalogIn);
  t.Set(op::kSetAnalogOut, AnalogOut);
  t.Set(op::kExternalLines, ExternalLines);
}

}  // namespace zyrak::sim
