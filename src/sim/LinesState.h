// What the simulated instrument keeps for: shutter, LED, TTL, analog and
// external lines, the cooler, the parameter registers and the reset flag.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zyrak::sim {

struct LinesState {
  // Output bits of opcodes 25/26: bit 0 shutter (set = closed), bit 1 the
  // second shutter line, bit 5 the LED (set = lit).
  uint8_t outputBits = 0;
  // The two shutter lines as the text dialect drives them ("U1"/"U0",
  // "U11"/"U10"); -1 until a line is first driven.
  std::array<int32_t, 2> textLines{-1, -1};
  std::string shutterRegister;  // last "spU..." text, without its line end
  uint8_t shutter2D = 0;
  uint8_t shutterInverse = 0;
  uint16_t ledDelay = 0;
  uint16_t pulseDelay = 0;
  uint16_t eosPulse = 0;

  // TTL outputs (opcode 41): level and invert flag per line.
  std::array<uint8_t, 256> ttlOutLevel{};
  std::array<uint8_t, 256> ttlOutInvert{};
  // What the host reads back.
  std::array<uint8_t, 256> ttlIn{};
  std::array<uint16_t, 256> analogIn{};
  std::array<uint16_t, 256> analogOut{};

  // External lines (opcode 130).
  uint8_t extStatus = 0x01;
  bool extLaser = false;
  bool extShutter = false;
  bool extSync = false;
  struct Pulse {
    bool enable = false;
    uint16_t delay = 0, width = 0, gap = 0, count = 0;
    uint8_t option = 0;
  } pulse;

  // Cooler. Raw sensor counts per sensor number as opcode 30 reports them;
  // -1: a thermistor near 25 degrees, its divider at 0.75 V, in the counts of
  // the dialect's converter (1229 of 2.5 V / 4095 on UsbType 2, 337 of
  // 2.28 V / 1024 elsewhere).
  std::array<int32_t, 16> sensorRaw{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // Five-digit readings of the serial-bridged models' "?t<n>" query.
  std::array<uint32_t, 100> sensorDigits{};
  int32_t setpoint = 0;  // "sct" text; "?sct" answers it
  uint32_t setpointTexts = 0;

  // Opcode 7: the 20-byte parameter block.
  std::array<uint8_t, 20> parameters{'Z', 'Y', 'R', 'A', 'K', 0, 4, 8, 0, 37};

  // Models whose opcodes 30/31 are the reset flag, not the cooler sensor and
  // the time base: the instrument, not the packet, tells the two apart.
  bool resetFlagModel = false;
  uint8_t resetFlag = 0;
};

class SimFirmware;

// Text lines of the side lines and the cooler (the text handlers of the
// firmware pass each line here). A command changes the state; a query gives
// its answer in `answer` and returns true when the text is one of ours.
void LinesTextCommand(SimFirmware& fw, const std::string& text);
bool LinesTextAnswer(SimFirmware& fw, const std::string& query, std::string& answer);

}  // namespace zyrak::sim
