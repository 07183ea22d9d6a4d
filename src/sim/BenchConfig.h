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
// dark (counts), noise (counts, rms), seed. Unknown keys are errors.
#pragma once

#include <array>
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
  double darkLevel = 1000.0;
  double readNoise = 4.0;
  uint32_t seed = 1;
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
