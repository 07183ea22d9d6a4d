// Integration time, timings and spectrum reads of the simulated detector.
#include "platform/sim/SimFirmware.h"

namespace zyrak::sim {

void RegisterAcquireOpcodes(HandlerTable&) {}

}  // namespace zyrak::sim
