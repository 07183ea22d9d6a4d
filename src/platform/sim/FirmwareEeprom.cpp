// The simulated instrument's EEPROM and memories.
#include "platform/sim/SimFirmware.h"

namespace zyrak::sim {

void RegisterEepromOpcodes(HandlerTable&) {}

}  // namespace zyrak::sim
