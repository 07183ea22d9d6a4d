// C-code and hardware code where the dialect's code store keeps them
// (registers 24..27 on UsbType 2, the identity block on UsbType 3), falling
// back to the parameter text when the register holds no valid code. A read
// or write that fails gives status::kFailed with the caller's buffer left as
// it was; the identity block is written back only after it was read whole.
// The readers take the Library, since they may fall back to the parameter
// text; the writers take the channel's port and the shared packet.
#pragma once

#include <cstdint>

#include "core/ChannelPort.h"

namespace zyrak {
class Library;
}

namespace zyrak::eeprom {

int32_t GetRegisterCCode(Library& lib, int32_t ch, char* code);  // 4 bytes out; 1 or -1
// Codes in are read up to their terminator: 4 bytes used on UsbType 2, 6 on 3.
// 1; -1 when the read of the block or a write failed.
int32_t SetRegisterCCode(ChannelPort port, Packet& shared, const char* code);
int32_t GetRegisterHardwareCode(Library& lib, int32_t ch, char* code, bool fallBack);  // 10 bytes out
int32_t SetRegisterHardwareCode(ChannelPort port, Packet& shared, const char* code);

}  // namespace zyrak::eeprom
