// Loading the colour tables for one colour calculation, from the decoded
// table file the colour state keeps (ColorTableCache.h): the file is looked
// at on every call and read again when it changed, so a colour table
// replaced while the program runs is picked up at the next calculation.
#pragma once

#include <cstdint>
#include <string>

#include "color/ColorState.h"
#include "platform/Ui.h"

namespace zyrak::color {

inline constexpr const char* kCannotOpenMessage = "Can not open ColorVal.zrk file!";

// Reads the observer, illuminant, V(λ), V′(λ), test-colour-sample and locus
// blocks for `observer` (0 = 2°, 1 = 10°) and `illuminant` (0..4 = A, B, C,
// D65, E) from the file at `path`, and rebuilds the weighting table (observer
// times illuminant for mode 0, the observer alone otherwise). An unreadable
// file is reported through `ui` with "Can not open ColorVal.zrk file!"; the
// blocks not read keep their previous contents. Observer or illuminant values
// outside those ranges read nothing for that block.
void LoadColorTables(ColorState& state, Ui& ui, const std::string& path, int32_t mode,
                     uint32_t illuminant, int32_t observer);

// Sets the white-point chromaticity for the illuminant and observer; other
// values leave it as it was.
void SetWhitePoint(ColorState& state, uint32_t illuminant, int32_t observer);

}  // namespace zyrak::color
