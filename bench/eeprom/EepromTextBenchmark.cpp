// The full parameter text read into a file through the whole stack (text
// packets, ExchangePacket, endpoint layer, simulated driver and firmware),
// against the firmware's own copy of the same text written to the same file.
// Both dialects: 64-byte packets of raw text (UsbType 2) and 61-byte packets
// with a state byte (UsbType 3).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "core/Discovery.h"
#include "api/TheLibrary.h"
#include "eeprom/ParameterFile.h"
#include "eeprom/TextTransfer.h"
#include "sim/SimDriver.h"
#include "sim/SimMemory.h"

namespace {

using namespace zyrak;

// The file goes to a private directory on memory-backed storage when there
// is one: on a disk the file system's create/truncate dwarfs both sides.
class ScratchDir {
 public:
  ScratchDir() {
    std::error_code ec;
    if (!std::filesystem::is_directory("/dev/shm", ec)) return;
    char templ[] = "/dev/shm/zyrak-eeprom-benchmark-XXXXXX";
    if (::mkdtemp(templ) != nullptr) dir_ = templ;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  std::string File(Library& lib) const {
    return dir_.empty() ? eeprom::ParameterFilePath(lib) : dir_ + "/ParaTemp.ini";
  }

 private:
  std::string dir_;
};

ScratchDir& Dir() {
  static ScratchDir dir;
  return dir;
}

std::string TextFile(Library& lib) { return Dir().File(lib); }

sim::SimDriver* Prepare(Library& lib, uint16_t productId) {
  lib.clock = std::make_shared<VirtualClock>();
  auto d = std::make_unique<sim::SimDriver>();
  sim::SimDriver* s = d.get();
  sim::InstrumentConfig c;
  c.productId = productId;
  s->Add(c);
  lib.SetDriver(std::move(d));
  RunDiscovery(lib);
  s->SetRecording(false);
  s->Instrument(0).Firmware().recording = false;
  return s;
}

void ReadThroughStack(benchmark::State& state, uint16_t productId) {
  Library& lib = ResetLibrary();
  Prepare(lib, productId);
  const std::string path = TextFile(lib);
  for (auto _ : state) benchmark::DoNotOptimize(eeprom::ReadText(lib, 0, path));
}

void RawCopy(benchmark::State& state, uint16_t productId) {
  Library& lib = ResetLibrary();
  sim::SimDriver* s = Prepare(lib, productId);
  const std::string path = TextFile(lib);
  sim::MemoryState& m = sim::Memory(s->Instrument(0).Firmware());
  for (auto _ : state) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << sim::StreamToText(m.text);
  }
}

void BM_ReadTextDialect2(benchmark::State& s) { ReadThroughStack(s, 0x2EC3); }
void BM_RawCopyDialect2(benchmark::State& s) { RawCopy(s, 0x2EC3); }
void BM_ReadTextDialect3(benchmark::State& s) { ReadThroughStack(s, 0x2ED0); }
void BM_RawCopyDialect3(benchmark::State& s) { RawCopy(s, 0x2ED0); }
BENCHMARK(BM_ReadTextDialect2);
BENCHMARK(BM_RawCopyDialect2);
BENCHMARK(BM_ReadTextDialect3);
BENCHMARK(BM_RawCopyDialect3);

}  // namespace

int main(int argc, char** argv) {
  return zyrak::bench::RatioMain(argc, argv,
                                 {{"BM_ReadTextDialect2", "BM_RawCopyDialect2"},
                                  {"BM_ReadTextDialect3", "BM_RawCopyDialect3"}});
}
