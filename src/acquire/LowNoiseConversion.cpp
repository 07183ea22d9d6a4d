/*
 * Inverts each 16-bit sample of a 70-row block and sums a band of rows into one value per column.
 * A pixel the defect bitmap flags takes the mean of its nearest unflagged left and right
 * neighbours in the same row, or the single one found. Positions past either buffer read as clear
 * or zero.
 */
#include "acquire/LowNoiseConversion.h"

#include <algorithm>

namespace zyrak::acquire {

namespace {

// The inverted sample of (row, column); 0 for samples past the block's end.
int64_t Inverted(std::span<const uint8_t> block, uint64_t columns, uint64_t row, uint64_t column) {
  const uint64_t at = 2 * (row * columns + column);
  // Both bytes of the little-endian sample must lie inside the block, so a block shorter than 70
  // rows yields zeros.
  if (at + 1 >= block.size()) return 0;
  return 0xFFFF - (block[at] | (block[at + 1] << 8));
}

}  // namespace

bool DefectBit(std::span<const uint8_t> bitmap, uint32_t columns, uint32_t row, uint32_t column) {
  // Row-major over the same column count as the block, so row 1 column 0 of 512 columns is bit
  // 512, byte 64, bit 0.
  const uint64_t index = uint64_t{row} * columns + column;
  if (index / 8 >= bitmap.size()) return false;
  return (bitmap[index / 8] >> (index % 8)) & 1u;
}

void ConvertLowNoise(std::span<const uint8_t> block, std::span<const uint8_t> bitmap, LowNoiseBand band,
                     std::span<uint16_t> out) {
  const int64_t r1 = band.firstRow != 0 ? band.firstRow : kDefaultFirstRow;
  const int64_t r2 = band.lastRow != 0 ? band.lastRow : kDefaultLastRow;
  const int64_t offset = band.rowOffset != 0 ? band.rowOffset : kDefaultRowOffset;
  const auto n = static_cast<uint32_t>(out.size());
  // Rows past the 70 the detector sends (an absurd band from the parameters)
  // would read past the block.
  const int64_t first = std::max<int64_t>(r1, 0);
  // Only the loop is clamped; the subtracted term below still uses the unclamped r1 and r2.
  const int64_t last = std::min<int64_t>(r2, kLowNoiseRowCount - 1);
  for (uint32_t c = 0; c < n; ++c) {
    int64_t sum = 0;
    int32_t used = 0;
    for (int64_t k64 = first; k64 <= last; ++k64) {
      const auto k = static_cast<uint32_t>(k64);
      if (!DefectBit(bitmap, n, k, c)) {
        sum += Inverted(block, n, k, c);
        ++used;
        continue;
      }
      int64_t left = -1, right = -1;
      for (int64_t cl = int64_t{c} - 1; cl >= 0; --cl)
        if (!DefectBit(bitmap, n, k, static_cast<uint32_t>(cl))) {
          left = cl;
          break;
        }
      for (uint32_t cr = c + 1; cr < n; ++cr)
        if (!DefectBit(bitmap, n, k, cr)) {
          right = cr;
          break;
        }
      if (left >= 0 && right >= 0) {
        // Integer division, so the mean rounds toward zero.
        sum += (Inverted(block, n, k, static_cast<uint64_t>(left)) + Inverted(block, n, k, static_cast<uint64_t>(right))) / 2;
      } else if (left >= 0 || right >= 0) {
        sum += Inverted(block, n, k, static_cast<uint64_t>(std::max(left, right)));
      } else {
        // With no unflagged pixel in this row, the row neither adds to the sum nor counts toward
        // used.
        continue;
      }
      ++used;
    }
    // With the defaults 32..44, thirteen raw zeros invert to 13 × 65535 = 851955, less 12 × 200 =
    // 2400, which clamps to 65535.
    const int64_t v = sum - (r2 - r1) * offset;
    out[c] = used > 0 && r1 <= r2 ? static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xFFFF)) : 0;
  }
}

}  // namespace zyrak::acquire
