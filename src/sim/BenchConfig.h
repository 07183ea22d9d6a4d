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
// fault (none | unplugged | stall | silent), light (none | tungsten | lamp |
// led | raman), coefs (four numbers: wavelength = c0 + c1 p + c2 p^2 + c3 p^3
// for pixel p), eeprom (a file holding the parameter text to start with),
// dark (counts), noise (counts, rms), seed, and a fault that strikes later:
// fault_after_commands (the instrument answers that many commands, counted
// from the first it receives, then the fault strikes), fault_after_ms (that
// long after the first command), fault_later (unplugged | stall | silent;
// unplugged when not given). Unknown keys are errors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/InstrumentClass.h"

namespace zyrak::sim {

enum class Fault {
  None,       // answers everything
  Unplugged,  // not on the bus; open handles fail every request
  Stall,      // every bulk transfer stalls
  Silent,     // takes commands, never answers on bulk-in
};

// What the detector looks at.
enum class Light {
  None,      // dark frames only
  Tungsten,  // a 2856 K filament (CIE illuminant A)
  Lamp,      // a calibration lamp: narrow emission lines
  Led,       // a white LED: blue die and phosphor
  Raman,     // a laser line with the Raman bands of a sample
};

struct InstrumentConfig {
  uint16_t vendorId = kInstrumentVendorId;
  uint16_t productId = 0x2ED0;
  std::string name = "ZYRAK QX2048 (simulated)";
  std::string serial = "SIM0001";
  uint32_t pixels = 2048;
  int32_t model = 0;
  uint16_t bcdUsb = 0x0200;
  Fault fault = Fault::None;
  Light light = Light::Tungsten;
  // Pixel to wavelength (nm); the parameter text the instrument is born
  // with carries these, and the light is laid on the pixels with them.
  std::array<double, 4> wavelengthCoefs = {340.0, 0.3, 0.0, 0.0};
  std::string eepromFile;  // empty: parameter text made from this config
  // The parameter text read from eepromFile when the bench file was loaded
  // (bounded there); when absent, eepromFile is read at first use.
  std::optional<std::string> eepromText;
  double darkLevel = 1000.0;
  double readNoise = 4.0;
  uint32_t seed = 1;
  // A fault that strikes during the session, counted from the first command
  // the instrument receives: after this many commands and/or this many ms
  // (0: never).
  uint64_t faultAfterCommands = 0;
  uint64_t faultAfterMs = 0;
  Fault faultLater = Fault::Unplugged;
};

struct BenchConfig {
  std::vector<InstrumentConfig> instruments;
};

// The instrument's memory: a parameter text file larger than this is refused.
inline constexpr size_t kEepromFileLimit = 65536;
// A bench file larger than this is refused (a few thousand instruments).
inline constexpr size_t kBenchFileLimit = 1 << 20;

// Reads at most `limit` bytes of a file; false (and `error`) when it cannot
// be opened or holds more than that (so /dev/zero or a FIFO ends the read).
bool ReadFileBounded(const std::string& path, size_t limit, std::string& text, std::string& error);

// The bench a bare ZYRAK_SIMULATOR=1 gives: one instrument of ours.
BenchConfig DefaultBench();

// Parses bench text; on error returns nothing and sets `error` to
// "<origin> line N: what is wrong".
std::optional<BenchConfig> ParseBench(const std::string& text, const std::string& origin, std::string& error);
std::optional<BenchConfig> LoadBenchFile(const std::string& path, std::string& error);

}  // namespace zyrak::sim
