// What the simulated instrument keeps for: detector gain and offset, modes, lamp and text commands, the laser controller board.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zyrak::sim {

// One laser-controller board: its 256 registers and what its ADC measures.
struct LaserBoard {
  std::array<uint8_t, 256> registers{};
  // 10-bit counts of ADC inputs 1..5. A conversion runs when the control
  // register 25 selects an input; only then do its result registers change.
  std::array<uint16_t, 5> adc = {512, 512, 300, 0, 700};
  uint32_t conversions = 0;
};

struct FrontEndState {
  // The lamp: the values of its four text packets as last received.
  int32_t lampMode = -1, lampW = -1, lampV = -1, lampQ = -1;
  uint32_t lampPackets = 0;
  // Gated mode / delay time as decoded in the instrument's own byte order.
  int32_t gatedValue = 0;
  // The InGaAs mode as the binary form sets and reads it (the text form
  // keeps it as the "?sdo" answer; both stay in step).
  int32_t inGaAsMode = 0;
  std::array<LaserBoard, 2> boards;  // opcodes 211 and 214
};

class SimFirmware;

// Hooks of the text opcodes 18 and 19 (FirmwareSpine.cpp), answered in
// FirmwareFrontEnd.cpp. The binary InGaAs forms share those opcodes: a packet
// whose text does not end in a line feed (or, for 19, start with '?') is one.
bool FrontEndBinaryCommand(SimFirmware& fw, const std::array<uint8_t, 64>& cmd);
bool FrontEndBinaryQuery(SimFirmware& fw, const std::array<uint8_t, 64>& cmd);
// A text command that sets a value the instrument can be asked for
// ("sag12" -> "?sag" answers 12).
void FrontEndTextCommand(SimFirmware& fw, const std::string& text);

}  // namespace zyrak::sim
