// Low-noise frames: the detector sends 70 rows per column instead of one
// binned line; the host sums a band of rows itself, standing in the nearest
// good neighbour in the same row for each pixel the defect bitmap marks.
#pragma once

#include <cstdint>
#include <span>

namespace zyrak::acquire {

inline constexpr uint32_t kLowNoiseRowCount = 70;
inline constexpr int32_t kDefaultFirstRow = 32;
inline constexpr int32_t kDefaultLastRow = 44;
inline constexpr int32_t kDefaultRowOffset = 200;

// The summed band as the channel keeps it; 0 in any field means its default.
struct LowNoiseBand {
  int32_t firstRow = 0;
  int32_t lastRow = 0;
  int32_t rowOffset = 0;
};

// Bit (row k, column c) of a defect bitmap of `columns` columns: bit number
// k x columns + c, least significant bit first. Bits past the bitmap's end
// read as clear.
bool DefectBit(std::span<const uint8_t> bitmap, uint32_t columns, uint32_t row, uint32_t column);

// `block` holds 70 rows of `out.size()` little-endian 16-bit samples, row
// after row. Each output is the band's sum of inverted samples less
// (last - first) x offset, limited to 0 .. 65535; 0 when no row of the band
// gave a value. Band rows outside the 70 the block has add nothing.
void ConvertLowNoise(std::span<const uint8_t> block, std::span<const uint8_t> bitmap, LowNoiseBand band,
                     std::span<uint16_t> out);

}  // namespace zyrak::acquire
