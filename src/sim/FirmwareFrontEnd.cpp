// Detector gain and offset, modes, lamp and text commands, the laser controller board of the simulated instrument.
#include <cstdlib>
#include <string>

#include "sim/SimByteOrder.h"
#include "sim/SimDetector.h"
#include "sim/SimFirmware.h"
#include "sim/SimOpcodes.h"

namespace zyrak::sim {

namespace {

// Text collects the characters from byte 2 up to the first zero byte or the packet's end, skipping
// bytes 0 and 1; a packet holding "sag12\n" from byte 2 yields "sag12\n".
std::string Text(const Packet& c) {
  std::string t;
  for (size_t i = 2; i < c.size() && c[i] != 0; ++i) t += static_cast<char>(c[i]);
  return t;
}

// Only non-empty text ending in a line feed counts as a text line; anything else on the shared
// text opcodes is taken as the binary form.
bool IsTextLine(const std::string& t) { return !t.empty() && t.back() == '\n'; }

// A later value for the same query replaces the earlier answer, stored as its decimal text.
void SetAnswer(SimFirmware& fw, const std::string& key, int32_t v) { fw.state.asciiAnswers[key] = std::to_string(v); }

// Commands that set a value, longest prefix first, and the query that reads it.
struct ValueCommand {
  const char* prefix;
  const char* query;
};
// An entry matches when the text starts with its prefix and a number follows it; the first
// matching entry in this order sets the answer of its query.
constexpr ValueCommand kValueCommands[] = {
    {"saga", "?saga"}, {"sagb", "?sagb"}, {"saoa", "?saoa"}, {"saob", "?saob"}, {"sag", "?sag"},
    {"sao", "?sao"},   {"sdo", "?sdo"},   {"u", "?u"},       {"x", "?x"},       {"I", "?I"},
};

void Lamp(SimFirmware& fw, const Packet& c) {
  FrontEndState& s = fw.state.frontEnd;
  const std::string t = Text(c);
  ++s.lampPackets;
  // Every lamp packet is counted, but one needs a letter and at least one more character to change
  // a value; atoi gives 0 when no digits follow the letter.
  if (t.size() < 2) return;
  const int32_t v = std::atoi(t.c_str() + 1);
  switch (t[0]) {
    case 'M': s.lampMode = v; break;
    case 'W': s.lampW = v; break;
    case 'V': s.lampV = v; break;
    case 'Q': s.lampQ = v; break;
    default: break;
  }
}

void GatedMode(SimFirmware& fw, const Packet& c) {
  // UsbType 2 reads a little-endian 16-bit value from bytes 1..2; other types read a big-endian
  // 32-bit value from bytes 1..4.
  fw.state.frontEnd.gatedValue =
      UsbTypeOf(fw.Config().productId) == 2 ? GetLe16(&c[1]) : static_cast<int32_t>(GetBe32(&c[1]));
}

// The converter writes the selected input's result: its high 8 bits in its own
// register, its low 2 bits into register 4 (inputs 1..4) or 3 (input 5).
void Convert(LaserBoard& b, uint8_t select) {
  // Maps the low three bits of the select value to an ADC index: select 1 gives index 4 (input 5),
  // select 2 gives index 0 (input 1), and selects 0, 6 and 7 convert nothing.
  static constexpr int kInputOfSelect[] = {-1, 4, 0, 1, 2, 3, -1, -1};
  static constexpr uint8_t kHigh[] = {8, 9, 10, 11, 7};
  const int in = kInputOfSelect[select & 7];
  if (in < 0) return;
  // Example: select 1 with adc[4] = 700 puts 175 in register 7 and 0 in register 3; select 2 with
  // a count of 513 puts 128 in register 8 and 1 in bits 0..1 of register 4.
  const uint16_t count = b.adc[static_cast<size_t>(in)] & 0x3FF;
  b.registers[kHigh[in]] = static_cast<uint8_t>(count >> 2);
  if (in == 4) {
    b.registers[3] = static_cast<uint8_t>(count & 3);
  } else {
    // Inputs 1..4 each own a two-bit field of register 4 at bit 2 times the index; the other
    // fields are kept.
    const int shift = 2 * in;
    b.registers[4] = static_cast<uint8_t>((b.registers[4] & ~(3 << shift)) | ((count & 3) << shift));
  }
  ++b.conversions;
}

void Board(SimFirmware& fw, const Packet& c, LaserBoard& b) {
  const uint8_t reg = c[2];
  // Byte 1 equal to 1 reads the register named by byte 2 into answer byte 0; any other value
  // writes byte 3 to it without an answer.
  if (c[1] == 1) {
    Packet a{};
    a[0] = b.registers[reg];
    fw.QueueAnswer(a);
    return;
  }
  b.registers[reg] = c[3];
  // Writing the control register 25 starts a conversion with the written value as the select.
  if (reg == 25) Convert(b, c[3]);
}

void FirstBoard(SimFirmware& fw, const Packet& c) { Board(fw, c, fw.state.frontEnd.boards[0]); }
void SecondBoard(SimFirmware& fw, const Packet& c) { Board(fw, c, fw.state.frontEnd.boards[1]); }

}  // namespace

bool FrontEndBinaryCommand(SimFirmware& fw, const Packet& c) {
  if (IsTextLine(Text(c))) return false;
  // Bytes 1..2 hold the mode little-endian; it is mirrored into the "?sdo" answer so the text
  // query agrees.
  const int32_t mode = GetLe16(&c[1]);
  fw.state.frontEnd.inGaAsMode = mode;
  SetAnswer(fw, "?sdo", mode);
  return true;
}

bool FrontEndBinaryQuery(SimFirmware& fw, const Packet& c) {
  const std::string t = Text(c);
  if (IsTextLine(t) && t.front() == '?') return false;
  Packet a{};
  PutLe16(&a[0], static_cast<uint32_t>(fw.state.frontEnd.inGaAsMode));
  fw.QueueAnswer(a);
  return true;
}

void FrontEndTextCommand(SimFirmware& fw, const std::string& text) {
  for (const ValueCommand& vc : kValueCommands) {
    const std::string prefix = vc.prefix;
    if (text.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    const long v = std::strtol(text.c_str() + prefix.size(), &end, 10);
    if (end == text.c_str() + prefix.size()) continue;  // "sag" is no "saga" value
    SetAnswer(fw, vc.query, static_cast<int32_t>(v));
    // The text "sdo" form also updates the binary mode, keeping both forms in step.
    if (prefix == "sdo") fw.state.frontEnd.inGaAsMode = static_cast<int32_t>(v);
    return;
  }
}

void RegisterFrontEndOpcodes(HandlerTable& t) {
  t.Set(op::kGatedMode, GatedMode);
  t.Set(op::kSetLamp, Lamp);
  t.Set(op::kLaserBoard1, FirstBoard);
  t.Set(op::kLaserBoard2, SecondBoard);
}

}  // namespace zyrak::sim
