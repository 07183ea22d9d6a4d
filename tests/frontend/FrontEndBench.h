// One simulated instrument readied for the front-end and laser tests: its
// device already open (so the first-open wait is out of the way), the sleeps
// and received packets cleared.
#pragma once

#include <string>
#include <vector>

#include "SimBench.h"
#include "core/Discovery.h"
#include "platform/sim/SimFirmware.h"
#include "core/ChannelIo.h"

namespace zyrak::testing {

inline constexpr uint16_t kType3 = 0x2ED0;
inline constexpr uint16_t kType2 = 0x2EC3;
inline constexpr uint16_t kType0 = 0x2EB0;

class FrontEndBench : public SimBench {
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
  const std::vector<sim::Packet>& Sent() { return Fw().received; }
  // The text a wrapper packet carries from byte 2.
  static std::string TextOf(const sim::Packet& p) {
    std::string t;
    for (size_t i = 2; i < p.size() && p[i] != 0; ++i) t += static_cast<char>(p[i]);
    return t;
  }
  std::vector<uint32_t> Sleeps() { return clock->Sleeps(); }
};

}  // namespace zyrak::testing
