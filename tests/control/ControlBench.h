// A bench for the side-line, cooler and identity tests: instruments of the
// three dialects, readied with a given input mode, and the packets they got
// since a mark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SimBench.h"
#include "platform/sim/SimFirmware.h"
#include "platform/sim/SimMemory.h"
#include "zyrakusb.h"

namespace zyrak::testing {

inline constexpr uint16_t kType3 = 0x2ED0;
inline constexpr uint16_t kType2 = 0x2EC3;
inline constexpr uint16_t kType0 = 0x2EB0;
inline constexpr int32_t kBridgedMode = 11;

// A 64-byte packet whose first bytes are `head`, the rest zero.
inline sim::Packet Bytes(std::initializer_list<uint8_t> head) {
  sim::Packet p{};
  size_t i = 0;
  for (uint8_t b : head) p[i++] = b;
  return p;
}

// The text a wrapped packet carries, from byte 2 up to its zero byte.
inline std::string TextOf(const sim::Packet& p) {
  std::string t;
  for (size_t i = 2; i < p.size() && p[i] != 0; ++i) t += static_cast<char>(p[i]);
  return t;
}

class ControlBench : public SimBench {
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
