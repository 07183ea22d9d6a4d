// Low-noise mode of a channel: the switch (with the defect bitmap and the row
// band it loads from the instrument), the calibration mode, and the bitmap
// and ratio table the instrument keeps in its 64 KB memory. The channel is
// valid; the exports check that first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/ChannelPort.h"

namespace zyrak {

class Library;
struct ChannelRow;
namespace acquire {
struct LowNoiseChannel;
}

// Where the instrument's 64 KB memory keeps its tables.
inline constexpr uint32_t kBitmapImageOffset = 0;
inline constexpr uint32_t kRatioImageOffset = 24576;
inline constexpr uint32_t kMemorySize = 65536;
// Pauses after each write-back packet.
inline constexpr uint32_t kBitmapPacketWaitMs = 50;
inline constexpr uint32_t kRatioPacketWaitMs = 100;
inline constexpr uint32_t kRatioBytePacketWaitMs = 10;
inline constexpr uint32_t kCalibModeWaitMs = 20;

// Refusal of a count or offset that runs past the 64 KB memory.
inline constexpr int32_t kOutsideMemory = -2;

// zyrakSetLowNoiseModeUSB: 1; -1 when the mode packet did not go out, the
// defect bitmap could not be read or the parameter text cannot be read.
int32_t SwitchLowNoiseMode(Library& lib, int32_t mode, int32_t ch);
// 1 (0 on UsbType 2 instruments, which have no such mode); -1 when the
// packet did not go out.
int32_t SetLowNoiseCalibMode(ChannelPort port, Packet& shared, uint32_t value);
void SetLowNoiseParameters(ChannelRow& row, double ratio, uint32_t firstRow, uint32_t lastRow, uint32_t rowOffset);

// The block a low-noise read lands in (70 rows x pixel count samples): the
// read path's lookup of the channel's entry.
std::vector<uint8_t>& LowNoiseBlock(Library& lib, int32_t ch);
// The channel's defect bitmap ((pixel count / 8) x 70 bytes) into `out`,
// which holds that many; nothing before the mode was first switched on.
int32_t CopyDefectBitmap(const ChannelRow& row, const acquire::LowNoiseChannel& state, uint8_t* out);

// Row-summed conversion of the low-noise block into `out`.
void ConvertLowNoiseFrame(Library& lib, int32_t ch, std::span<uint16_t> out);

// The tables in the instrument's memory: a whole dump, then `count` bytes
// (or doubles) from the table's offset. kOutsideMemory for counts below 1 or
// past the memory's end; -1 when the dump stopped at an unanswered request
// (outputs untouched; a writer then sends nothing back) or a write-back
// packet did not go out.
int32_t ReadDefectBitmap(Library& lib, int32_t ch, uint8_t* out, int32_t count);
int32_t ReadRatioBytes(Library& lib, int32_t ch, uint8_t* out, int32_t count);
int32_t ReadRatios(Library& lib, int32_t ch, double* out, int32_t count);
// Write-back: dump, change the image, send all of it back; -1 at the first
// packet that does not go out.
int32_t WriteDefectBitmap(Library& lib, int32_t ch, int32_t offset, const uint8_t* data, int32_t count);
int32_t WriteRatioBytes(Library& lib, int32_t ch, const uint8_t* data, int32_t count);
int32_t WriteRatios(Library& lib, int32_t ch, const double* data, int32_t count);

}  // namespace zyrak
