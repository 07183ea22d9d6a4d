// AcquireFixture with the helpers the read variants need: a detector without
// read noise (so what it meant to send is exact), its parameter text and its
// 64 KB memory set up before the channel is readied.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AcquireFixture.h"
#include "sim/SimMemory.h"

namespace zyrak::testing {

class ReadVariantsFixture : public AcquireFixture {
 protected:
  // One noiseless instrument on the bus, not yet readied.
  sim::SimInstrument& AddQuiet(uint16_t productId, int32_t mode, uint32_t pixels, double noise = 0) {
    sim::InstrumentConfig c = Instrument(productId);
    c.pixels = pixels;
    c.model = mode;
    c.readNoise = noise;
    sim->Add(c);
    return Inst(sim->InstrumentCount() - 1);
  }
  void ReadyQuiet(uint16_t productId, int32_t mode, uint32_t pixels = 512) { ReadyNoisy(productId, mode, 0, pixels); }
  // The same with `noise` counts rms of read noise.
  void ReadyNoisy(uint16_t productId, int32_t mode, double noise, uint32_t pixels = 512) {
    AddQuiet(productId, mode, pixels, noise);
    ASSERT_EQ(zyrakTestUSB(0, static_cast<int32_t>(pixels), mode, 0, 0), 1);
  }

  // Replaces "key=old" lines of instrument 0's parameter text.
  void EditText(const std::vector<std::pair<std::string, std::string>>& lines) {
    sim::MemoryState& m = sim::Memory(Inst(0).Firmware());
    std::string text = sim::StreamToText(m.text);
    for (const auto& [from, to] : lines) {
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    m.text = sim::TextToStream(text);
  }

  // Puts `bytes` at image offset `offset` of instrument 0's memory, where
  // the 64 KB dump will find them (60 bytes of each 64-byte block).
  void SeedImage(uint32_t offset, const std::vector<uint8_t>& bytes) {
    sim::MemoryState& m = sim::Memory(Inst(0).Firmware());
    for (uint32_t i = 0; i < bytes.size(); ++i) {
      const uint32_t o = offset + i;
      m.raw[(64 * (o / 60) + o % 60) & 0xFFFF] = bytes[i];
    }
  }

  // What the detector meant the host to decode from its last frame.
  std::vector<uint16_t> Meant(size_t count) {
    const auto& m = Detector().lastMeant;
    std::vector<uint16_t> out;
    for (size_t i = 0; i < count && i < m.size(); ++i) out.push_back(static_cast<uint16_t>(m[i]));
    return out;
  }
};

}  // namespace zyrak::testing
