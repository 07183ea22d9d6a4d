// The simulated instrument's memories: the parameter text it is born with
// (made from the bench config, or the bench's eeprom file), its dialect, and
// conversions between text lines and the wire stream.
#pragma once

#include <string>
#include <vector>

#include "sim/BenchConfig.h"
#include "sim/MemoryState.h"

namespace zyrak::sim {

class SimFirmware;

inline constexpr int kSimDetectorCode = 17;

// The instrument's memory, filled from its config on first use.
MemoryState& Memory(SimFirmware& fw);

// True for instruments that speak text dialect 2 (UsbType 2 product IDs).
bool SpeaksDialect2(const InstrumentConfig& config);

// The parameter text a bench instrument starts with, as INI lines.
std::string DefaultParameterText(const InstrumentConfig& config);
// Lines (split at "\n", a "\r" before it dropped) to the wire stream:
// each line then 0x08, and 0x07 after the last one.
std::vector<uint8_t> TextToStream(const std::string& text);
// The stream's lines joined with "\n" (up to the end marker).
std::string StreamToText(const std::vector<uint8_t>& stream);

}  // namespace zyrak::sim
