// Shutter, LED, TTL, analog and external lines, the cooler, identity registers of the simulated instrument.
#include "platform/sim/SimFirmware.h"

namespace zyrak::sim {

void RegisterLinesOpcodes(HandlerTable&) {}

}  // namespace zyrak::sim
