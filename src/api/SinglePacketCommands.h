// Commands that are one packet in the channel's own packet: resets, stops,
// warm-up, laser status and the digital potentiometer.
#pragma once

#include <cstdint>

namespace zyrak {

class Library;

// Every command here is -1 when its packet does not go out or its answer
// does not come (outputs untouched).

// Sends `opcode` (bytes 1.. as the packet last held them); returns LastStatus.
int32_t SendOpcode(Library& lib, int32_t ch, uint8_t opcode);
// The soft reset as vendor request 0x46 instead of a bulk packet.
int32_t SoftResetByControl(Library& lib, int32_t ch);
// 1 when the instrument reports its warm-up done, else 0.
int32_t WarmUpDone(Library& lib, int32_t ch);
// Opcode 59 on the shared packet, or the stop control request on UsbType 2.
int32_t StopIntegration(Library& lib, int32_t ch);
// Laser command `code`; the 24 answer bytes go to `answer`.
int32_t LaserCommand(Library& lib, int32_t ch, uint8_t code, uint8_t* answer);
// The laser status query; answer bytes (hi, hi + 1) big-endian.
int32_t LaserStatusWord(Library& lib, int32_t ch, int hi);
int32_t SetDigitalPotential(Library& lib, int32_t ch, uint8_t pot, uint8_t value);

}  // namespace zyrak
