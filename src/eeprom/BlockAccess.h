// Raw EEPROM access: erase, 60-byte block writes and reads, the 64 KB dump.
// All travel in the shared packet, which they are given with the channel's port. A transfer that fails (time-out,
// stall, unplug) ends the operation at once with status::kFailed: the caller's buffer (or the library's image) is then
// left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ChannelPort.h"

namespace zyrak {
class Library;
}

namespace zyrak::eeprom {

inline constexpr int32_t kBlockData = 60;    // data bytes per packet
inline constexpr int32_t kBlockStride = 64;  // address step per packet
inline constexpr int64_t kRawMemorySize = 65536;
inline constexpr uint32_t kEraseWaitMs = 1000;
inline constexpr uint32_t kBlockWriteWaitMs = 50;
inline constexpr int kDumpBlocks = 1093;
inline constexpr size_t kImageSize = 65600;

// True when `length` (>= 0) bytes from `address` lie inside the 64 KB memory:
// the address fits the 16-bit field and the last byte the data reaches (block
// i at address + 64 i holds 60 bytes) is below 64 KB, so no block wraps round
// to the start of the memory. Length 0 touches nothing.
bool BlocksFitMemory(int64_t address, int64_t length);

// 1 after the erase command; 0 on a UsbType 2 instrument (nothing sent);
// -1 when the command did not go out.
int32_t EraseBlock(ChannelPort port, Packet& shared);
// Erases, then writes `length` bytes (>= 0) of `data` from `address`, ending
// with a packet of count below 60 (count 0 after whole blocks). 1; -1 when a
// packet did not go out (the packets after it are not sent).
int32_t WriteBlock(ChannelPort port, Packet& shared, int32_t address, const uint8_t* data, int32_t length);
// Reads whole blocks from `address` but stores only the `length` (>= 0) bytes
// the caller asked for. 1; -1 when a request or its answer failed: the
// caller's buffer is then untouched.
int32_t ReadBlock(ChannelPort port, Packet& shared, uint32_t address, uint8_t* buffer, int32_t length);
// Replaces `image` (the library's EEPROM image) with the 1,093 blocks. 1; -1
// at the first unanswered request, the image left as it was.
int32_t Read64K(ChannelPort port, Packet& shared, std::vector<uint8_t>& image);

}  // namespace zyrak::eeprom
