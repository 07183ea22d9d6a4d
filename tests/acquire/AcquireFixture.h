// SimBench with the instruments timing their exposures on the test's virtual
// clock, and helpers to ready a channel and look at its detector.
#pragma once

#include "SimBench.h"
#include "zyrakusb.h"

namespace zyrak::testing {

// The library hands its (virtual) clock to the simulated driver when the
// fixture installs it, so exposures are timed on the test's clock.
class AcquireFixture : public SimBench {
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
};

}  // namespace zyrak::testing
