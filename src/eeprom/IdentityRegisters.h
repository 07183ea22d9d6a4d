// The few identity commands the EEPROM work needs: the vendor/product header
// in registers 0..7, the device number, the 64-byte identity block and the
// register window. All on the shared packet (given where the Library is not). Each
// says whether its transfers went through: false after a time-out, stall or
// unplug (a read then leaves its outputs alone).
#pragma once

#include <cstdint>

#include "core/ChannelPort.h"

namespace zyrak {
class Library;
}

namespace zyrak::eeprom {

// Opcode 16 from register 0; the IDs come back low byte first.
bool ReadVidPid(ChannelPort port, Packet& shared, int32_t& vendorId, int32_t& productId);
// Writes the 0xC0 boot header with the IDs, after the user agreed (declined:
// nothing sent, true).
bool WriteVidPid(Library& lib, int32_t ch, int32_t vendorId, int32_t productId);
// Opcode 91, after the user agreed (declined: nothing sent, true).
bool WriteDeviceNo(Library& lib, int32_t ch, uint8_t number);
// Opcode 12: the shared packet holds the identity block afterwards, when the
// result is true. On false the packet holds no block: never send it back.
bool ReadIdentityBlock(ChannelPort port, Packet& shared);
// Opcode 13: sends the shared packet back as the identity block.
bool WriteIdentityBlock(ChannelPort port, Packet& shared);

}  // namespace zyrak::eeprom
