// A fixture for the side-line, cooler and identity tests: instruments of the
// three dialects, readied with a given input mode, and the packets they got
// since a mark.
#pragma once

#include <cstdint>
#include <vector>

#include "SimBench.h"
#include "sim/SimMemory.h"
#include "zyrakusb.h"

namespace zyrak::testing {

inline constexpr int32_t kBridgedMode = 11;

class ControlFixture : public SimBench {
 protected:
  // One instrument of `productId`, channel 0 readied with `inputMode`.
  void One(uint16_t productId, int32_t inputMode = 0, sim::Fault fault = sim::Fault::None) {
    sim::InstrumentConfig c = Instrument(productId);
    c.pixels = 512;
    c.fault = fault;
    Plug({c});
    if (fault == sim::Fault::None) ASSERT_EQ(zyrakTestUSB(0, 512, inputMode, 0, 0), 1);
    else {
      InitDevices();
      lib->channels[0].inputMode = inputMode;
    }
    Mark();
  }
  void Mark() { mark_ = sim->InstrumentCount() > 0 ? Received(0).size() : 0; }
  // Packets instrument 0 received since the last Mark().
  std::vector<sim::Packet> Since() {
    const auto& all = Received(0);
    return {all.begin() + static_cast<std::ptrdiff_t>(mark_), all.end()};
  }
  sim::FirmwareState& Fw(size_t i = 0) { return Inst(i).Firmware().state; }
  sim::LinesState& SimLines(size_t i = 0) { return Fw(i).lines; }

 private:
  size_t mark_ = 0;
};

}  // namespace zyrak::testing
