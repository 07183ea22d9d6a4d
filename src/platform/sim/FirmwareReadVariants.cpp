// Multi-frame, DSP, averaged and asynchronous reads, and low-noise frames of the simulated instrument.
#include "platform/sim/SimFirmware.h"

namespace zyrak::sim {

void RegisterReadVariantsOpcodes(HandlerTable&) {}

}  // namespace zyrak::sim
