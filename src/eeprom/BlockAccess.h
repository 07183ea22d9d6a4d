// Raw EEPROM access: erase, 60-byte block writes and reads, the 64 KB dump.
// All travel in the shared packet.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zyrak {
class Library;
}

namespace zyrak::eeprom {

inline constexpr int32_t kBlockData = 60;    // data bytes per packet
inline constexpr int32_t kBlockStride = 64;  // address step per packet
inline constexpr uint32_t kEraseWaitMs = 1000;
inline constexpr uint32_t kBlockWriteWaitMs = 50;
inline constexpr int kDumpBlocks = 1093;
inline constexpr size_t kImageSize = 65600;

// 1 after the erase command; 0 on a UsbType 2 instrument (nothing sent).
int32_t EraseBlock(Library& lib, int32_t ch);
// Erases, then writes `length` bytes (> 0) of `data` from `address`.
int32_t WriteBlock(Library& lib, int32_t ch, int32_t address, const uint8_t* data, int32_t length);
// Reads whole blocks from `address` but stores only the `length` (> 0) bytes
// the caller asked for.
int32_t ReadBlock(Library& lib, int32_t ch, uint32_t address, uint8_t* buffer, int32_t length);
// Fills lib.eepromImage (allocated on first use) with the 1,093 blocks.
int32_t Read64K(Library& lib, int32_t ch);

}  // namespace zyrak::eeprom
