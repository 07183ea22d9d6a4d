// The colour table file "ColorVal.zrk": a headerless run of little-endian
// doubles in nine blocks. The layout is fixed because files made for other
// installations are read as they are; the generator in tools/colortable writes
// the same offsets from these constants.
#pragma once

#include <cstdint>
#include <string>

#include "color/ColorState.h"

namespace zyrak::color {

inline constexpr const char* kColorTableName = "ColorVal.zrk";

struct TableBlock {
  int64_t offset;  // bytes from the start of the file
  int32_t count;   // doubles
};

inline constexpr TableBlock kObserver2Block{0, kTableRows * 3};
inline constexpr TableBlock kObserver10Block{11304, kTableRows * 3};
inline constexpr TableBlock kLocus2Block{22608, kTableRows * 2};
inline constexpr TableBlock kLocus10Block{30144, kTableRows * 2};
inline constexpr TableBlock kIlluminantABlock{37680, kIlluminantRows};
inline constexpr TableBlock kIlluminantD65Block{41928, kIlluminantRows};
inline constexpr TableBlock kPhotopicBlock{46176, kTableRows};
inline constexpr TableBlock kScotopicBlock{49944, kScotopicRows};
inline constexpr TableBlock kSamplesBlock{53152, kTableRows * kSampleCount};
inline constexpr int64_t kColorTableBytes = 109672;

static_assert(kSamplesBlock.offset + kSamplesBlock.count * 8 == kColorTableBytes);
static_assert(kLocus2Block.offset == kObserver10Block.offset + kObserver10Block.count * 8);
static_assert(kPhotopicBlock.offset == kIlluminantD65Block.offset + kIlluminantD65Block.count * 8);

// Where the colour table is: "ColorVal.zrk" in the current directory if it is
// there, else in $ZYRAK_DATA_DIR, else in the installed data directory. When
// none exists the bare name is returned, so the open fails as it would on the
// original system and the caller reports it.
std::string FindColorTable();

// count little-endian doubles from `bytes` into out.
void DecodeLittleEndianDoubles(const uint8_t* bytes, int32_t count, double* out);

// Reads one block into out[0..count). False when the file cannot be opened or
// holds fewer bytes than the block needs; `out` is then left untouched, so a
// short or missing file never leaves a half-replaced table.
bool ReadTableBlock(const std::string& path, TableBlock block, double* out);

}  // namespace zyrak::color
