// Any bytes as the parameter text an instrument streams, in either dialect:
// readying (which reads and parses the text) and the text export must end,
// whatever the stream holds or however long it runs without its end marker,
// and keep within their buffers. The first byte chooses the dialect and
// whether the stream never ends.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <string>

#include "api/TheLibrary.h"
#include "platform/Clock.h"
#include "sim/SimDriver.h"
#include "sim/SimFirmware.h"
#include "sim/SimInstrument.h"
#include "sim/SimMemory.h"
#include "zyrakusb.h"

namespace {

constexpr uint16_t kVendor = 0x7A2E;
constexpr uint16_t kDialect2Product = 0x2EC3;
constexpr uint16_t kDialect3Product = 0x2ED0;
constexpr uint8_t kTextEnd = 0x07;
// Longer than either reader keeps, so an endless stream meets the bound.
constexpr size_t kEndlessBytes = 24 * 1024;

std::string OutputPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("zyrak-fuzz-text-" + std::to_string(::getpid()) + ".ini")).string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zyrak;
  if (size < 1) return 0;
  const bool dialect2 = (data[0] & 1) != 0;
  const bool endless = (data[0] & 2) != 0;

  Library& lib = ResetLibrary();
  lib.clock = std::make_shared<VirtualClock>();
  auto driver = std::make_unique<sim::SimDriver>();
  driver->SetRecording(false);
  sim::InstrumentConfig c;
  c.vendorId = kVendor;
  c.productId = dialect2 ? kDialect2Product : kDialect3Product;
  c.name = "fuzz";
  driver->Add(c);
  sim::MemoryState& memory = sim::Memory(driver->Instrument(0).Firmware());
  memory.text.assign(data + 1, data + size);
  if (endless) {
    std::erase(memory.text, kTextEnd);
    if (memory.text.empty()) memory.text.push_back('x');
    while (memory.text.size() < kEndlessBytes)
      memory.text.insert(memory.text.end(), memory.text.begin(), memory.text.end());
    memory.neverEndText = true;
  }
  lib.SetDriver(std::move(driver));

  zyrakTestUSB(0, 1024, 1, 0, 0);
  zyrakReadEEPROMUSB(OutputPath().c_str(), 0);
  std::filesystem::remove(OutputPath());
  ResetLibrary();
  return 0;
}
