// Configuration, reset, stop, warm-up, laser status and the text dialect.
#include <string>

#include "sim/SimByteOrder.h"
#include "sim/SimFirmware.h"
#include "sim/SimOpcodes.h"

namespace zyrak::sim {

namespace {

void Configure(SimFirmware& fw, const Packet& c) {
  FirmwareState& s = fw.state;
  s.pixelCount = GetLe16(&c[1]) | (static_cast<uint32_t>(c[41]) << 16) | (static_cast<uint32_t>(c[42]) << 24);
  s.timingMode = c[3];
  s.inputMode = GetLe16(&c[21]);
  s.configured = true;
}

void SoftReset(SimFirmware& fw, const Packet&) {
  ++fw.state.softResets;
  fw.state.configured = false;
}

void SoftClear(SimFirmware& fw, const Packet&) { ++fw.state.softClears; }
void StopReadData(SimFirmware& fw, const Packet&) { ++fw.state.stopReads; }
void StopIntegration(SimFirmware& fw, const Packet&) { ++fw.state.stopIntegrations; }

void WarmUpDone(SimFirmware& fw, const Packet&) {
  Packet a{};
  a[0] = fw.state.warmedUp ? 0 : 1;
  fw.QueueAnswer(a);
}

void LaserStatus(SimFirmware& fw, const Packet&) {
  Packet a{};
  a[0] = op::kLaserStatus;
  PutBe16(&a[4], fw.state.ledLaserValue);
  PutBe16(&a[6], fw.state.keySwitchValue);
  fw.QueueAnswer(a);
}

// The laser module answers in four groups of six bytes; byte 4 is its
// acknowledge, 0 for a command code it does not know (0..15 are known).
void LaserCommand(SimFirmware& fw, const Packet& c) {
  Packet a{};
  const uint8_t code = c[1];
  for (int g = 0; g < 4; ++g) {
    a[static_cast<size_t>(g * 6)] = code;
    a[static_cast<size_t>(g * 6 + 1)] = static_cast<uint8_t>(g);
  }
  a[4] = code < 16 ? 1 : 0;
  fw.QueueAnswer(a);
}

void DigitalPotential(SimFirmware& fw, const Packet& c) { fw.state.potentiometers[c[1]] = c[2]; }

// Text after the wrapper: byte 1 is the index of the last character.
std::string WrappedText(const Packet& c) {
  std::string t;
  for (size_t i = 2; i < c.size() && c[i] != 0; ++i) t += static_cast<char>(c[i]);
  return t;
}

std::string WithoutLineEnd(std::string t) {
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t;
}

void AsciiCommand(SimFirmware& fw, const Packet& c) {
  if (FrontEndBinaryCommand(fw, c)) return;  // the binary InGaAs mode shares the opcode
  fw.state.asciiCommands.push_back(WrappedText(c));
  FrontEndTextCommand(fw, WrappedText(c));
  LinesTextCommand(fw, WrappedText(c));
}

void AsciiQuery(SimFirmware& fw, const Packet& c) {
  if (FrontEndBinaryQuery(fw, c)) return;
  const std::string q = WithoutLineEnd(WrappedText(c));
  fw.state.asciiCommands.push_back(WrappedText(c));
  Packet a{};
  a[0] = c[0];
  // A test's canned answer first, then the side lines' and cooler's state.
  const auto it = fw.state.asciiAnswers.find(q);
  std::string value = "0";
  if (it != fw.state.asciiAnswers.end())
    value = it->second;
  else
    LinesTextAnswer(fw, q, value);
  for (size_t i = 0; i < value.size() && 1 + i < a.size(); ++i) a[1 + i] = static_cast<uint8_t>(value[i]);
  fw.QueueAnswer(a);
}

}  // namespace

void RegisterSpineOpcodes(HandlerTable& t) {
  t.Set(op::kConfigure, Configure);
  t.Set(op::kLaserCommand, LaserCommand);
  t.Set(op::kLaserStatus, LaserStatus);
  t.Set(op::kStopIntegration, StopIntegration);
  t.Set(op::kSetDigitalPotential, DigitalPotential);
  t.Set(op::kSoftReset, SoftReset);
  t.Set(op::kSoftClear, SoftClear);
  t.Set(op::kWarmUpDone, WarmUpDone);
  t.Set(op::kStopReadData, StopReadData);
  t.Set(op::kAsciiCommand, AsciiCommand);
  t.Set(op::kAsciiQuery, AsciiQuery);
}

}  // namespace zyrak::sim
