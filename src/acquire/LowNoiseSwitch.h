// Switching a channel's low-noise mode, and the seams through which the
// spectrum read hands a low-noise channel over: in low-noise mode the detector
// sends 70 rows per column, which the library sums itself.
#pragma once

#include <cstdint>
#include <vector>

namespace zyrak {

class Library;

int32_t SwitchLowNoiseMode(Library& lib, int32_t on, int32_t ch);

// The block a low-noise read lands in (70 rows x pixel count samples).
std::vector<uint8_t>& LowNoiseBlock(Library& lib, int32_t ch);

// The single read of a channel in low-noise mode. The row summing and the
// defect-bitmap repair are not in this build: it refuses with -1 and leaves
// the caller's array and the instrument untouched.
int32_t ReadLowNoiseSpectrum(Library& lib, int32_t trigger, uint16_t* data, int32_t ch);

}  // namespace zyrak
