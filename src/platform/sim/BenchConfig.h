// What a simulated bench holds: the instruments, each as a bench file section.
//
//   # three instruments, the second not ours
//   [instrument]
//   product = 0x2ED0
//   pixels  = 2048
//   name    = QX2048 bench unit
//
// Keys: vendor, product (numbers, 0x.. hex allowed), name, serial, pixels,
// model (the instrument's input mode), usb (2 or 3: USB version it reports),
// fault (none | unplugged | stall | silent). Unknown keys are errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zyrak::sim {

enum class Fault {
  None,       // answers everything
  Unplugged,  // not on the bus; open handles fail every request
  Stall,      // every bulk transfer stalls
  Silent,     // takes commands, never answers on bulk-in
};

struct InstrumentConfig {
  uint16_t vendorId = 0x7A2E;
  uint16_t productId = 0x2ED0;
  std::string name = "ZYRAK QX2048 (simulated)";
  std::string serial = "SIM0001";
  uint32_t pixels = 2048;
  int32_t model = 0;
  uint16_t bcdUsb = 0x0200;
  Fault fault = Fault::None;
};

struct BenchConfig {
  std::vector<InstrumentConfig> instruments;
};

// The bench a bare ZYRAK_SIMULATOR=1 gives: one instrument of ours.
BenchConfig DefaultBench();

// Parses bench text; on error returns nothing and sets `error` to
// "<origin> line N: what is wrong".
std::optional<BenchConfig> ParseBench(const std::string& text, const std::string& origin, std::string& error);
std::optional<BenchConfig> LoadBenchFile(const std::string& path, std::string& error);

}  // namespace zyrak::sim
