// SimBench with the instruments timing their exposures on the test's virtual
// clock, and helpers to ready a channel and look at what it was sent.
#pragma once

#include <vector>

#include "SimBench.h"
#include "zyrakusb.h"

namespace zyrak::testing {

// The library hands its (virtual) clock to the simulated driver when the
// fixture installs it, so exposures are timed on the test's clock.
class AcquireBench : public SimBench {
 protected:
  // One instrument of `productId` speaking input mode `mode`, readied on channel 0.
  void Ready(uint16_t productId, int32_t mode, int32_t pixels = 512, int32_t timing = 0) {
    sim::InstrumentConfig c = Instrument(productId);
    c.pixels = static_cast<uint32_t>(pixels);
    c.model = mode;
    sim->Add(c);
    ASSERT_EQ(zyrakTestUSB(timing, pixels, mode, 0, 0), 1);
  }

  ChannelRow& Row(int ch = 0) { return lib->channels[static_cast<size_t>(ch)]; }
  sim::DetectorState& Detector(size_t i = 0) { return Inst(i).Firmware().state.detector; }

  // Command packets with opcode `op` instrument 0 received.
  std::vector<sim::Packet> WithOpcode(uint8_t op) {
    std::vector<sim::Packet> out;
    for (const auto& p : Received(0))
      if (p[0] == op) out.push_back(p);
    return out;
  }
};

}  // namespace zyrak::testing
