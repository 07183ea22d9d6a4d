// Detector gain and offset, modes, lamp and text commands, the laser controller board of the simulated instrument.
#include "platform/sim/SimFirmware.h"

namespace zyrak::sim {

void RegisterFrontEndOpcodes(HandlerTable&) {}

}  // namespace zyrak::sim
