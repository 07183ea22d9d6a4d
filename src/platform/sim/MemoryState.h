// What the simulated instrument's memories hold: the EEPROM parameter text,
// the 64 KB raw memory, the second memory.
#pragma once

namespace zyrak::sim {

struct MemoryState {};

}  // namespace zyrak::sim
