// DSP reads of the simulated instrument: opcode 54 sets the read up and is
// answered at once, opcode 55 begins an exposure the instrument averages over
// the set-up count before it sends one frame.
#include <algorithm>

#include "sim/SimDetector.h"
#include "sim/SimFirmware.h"
#include "sim/SimOpcodes.h"

namespace zyrak::sim {

namespace {

ReadVariantsState& Variants(SimFirmware& fw) { return fw.state.readVariants; }

void DspSetup(SimFirmware& fw, const Packet& c) {
  ReadVariantsState& v = Variants(fw);
  v.dspTrigger = c[1] != 0;
  v.dspCount = c[2];
  v.dspFlagA = c[3] != 0;
  v.dspFlagB = c[4] != 0;
  ++v.dspSetups;
  Packet a{};
  a[0] = op::kDspReadSetup;
  a[1] = c[2];
  fw.QueueAnswer(a);
}

void DspStart(SimFirmware& fw, const Packet&) {
  ReadVariantsState& v = Variants(fw);
  ++v.dspStarts;
  StartExposure(fw, v.dspTrigger, 1);
  v.averaging = std::max<uint32_t>(v.dspCount, 1);
}

}  // namespace

void RegisterReadVariantsOpcodes(HandlerTable& t) {
  t.Set(op::kDspReadSetup, DspSetup);
  t.Set(op::kDspReadStart, DspStart);
}

}  // namespace zyrak::sim
