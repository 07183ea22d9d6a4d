// Helpers for the EEPROM tests: scratch files and a bench instrument whose
// parameter text is given.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "FaultAfter.h"
#include "OwnTempDir.h"
#include "SimBench.h"
#include "sim/SimMemory.h"

namespace zyrak::testing {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

class EepromFixture : public SimBench {
 protected:
  void SetUp() override {
    SimBench::SetUp();
    dir = MakeOwnTempDir("zyrak-eeprom-test");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    SimBench::TearDown();
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // One instrument of `productId` whose memory holds `text`.
  void PlugWithText(uint16_t productId, const std::string& text) {
    sim::InstrumentConfig c = Instrument(productId);
    c.eepromFile = Path("bench-eeprom.ini");
    WriteFile(c.eepromFile, text);
    Plug({c});
  }
  sim::MemoryState& Mem(size_t i = 0) { return sim::Memory(Inst(i).Firmware()); }

  // Puts a driver in front of the bench that can give an instrument a fault
  // part-way through an exchange. Call before the first export.
  FaultAfterDriver& FaultLater() {
    auto d = std::make_unique<FaultAfterDriver>(std::move(lib->driver), *sim);
    FaultAfterDriver& f = *d;
    lib->SetDriver(std::move(d));
    return f;
  }

  std::filesystem::path dir;
};

}  // namespace zyrak::testing
