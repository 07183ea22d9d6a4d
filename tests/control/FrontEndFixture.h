// One simulated instrument readied for the front-end and laser tests: its
// device already open (so the first-open wait is out of the way), the sleeps
// and received packets cleared.
#pragma once

#include <vector>

#include "SimBench.h"
#include "core/ChannelIo.h"
#include "core/Discovery.h"

namespace zyrak::testing {

class FrontEndFixture : public SimBench {
 protected:
  void Ready(uint16_t productId = kType3, int32_t inputMode = 0) {
    PlugOne(productId);
    ASSERT_EQ(RunDiscovery(*lib), 1);
    lib->channels[0].inputMode = inputMode;
    EnsureOpened(*lib, 0);
    Forget();
  }
  void Forget() {
    clock->ClearSleeps();
    Fw().received.clear();
  }
  sim::SimFirmware& Fw() { return Inst(0).Firmware(); }
  std::vector<uint32_t> Sleeps() { return clock->Sleeps(); }
};

}  // namespace zyrak::testing
