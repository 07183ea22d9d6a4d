// What the simulated instrument's memories hold: the EEPROM parameter text,
// the 64 KB raw memory, the second memory, and the identity registers and
// block that the parameter accessors reach.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zyrak::sim {

struct MemoryState {
  bool initialised = false;  // filled from the bench config at first use

  // The parameter text as it travels: 0x08 after each line, 0x07 at the end.
  std::vector<uint8_t> text;
  size_t readCursor = 0;
  // Text packets of a write in progress; committed when 0x08 0x07 arrives.
  std::vector<uint8_t> incoming;
  bool writing = false;
  uint32_t textWrites = 0;      // completed text transfers
  bool neverEndText = false;    // fault: dialect-3 answers never carry state 3

  std::vector<uint8_t> raw;     // 64 KB, erased to 0xFF
  uint32_t erases = 0;
  std::vector<uint8_t> second;  // second memory, 65,600 bytes in packet order
  size_t secondOffset = 0;
  uint32_t secondPackets = 0;

  std::array<uint8_t, 256> registers{};
  std::array<uint8_t, 64> identity{};
  uint8_t deviceNo = 0;
};

}  // namespace zyrak::sim
