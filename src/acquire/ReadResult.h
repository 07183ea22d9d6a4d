// The read with post-processing (zyrakReadResultUSB): an averaged read, then
// either quadratic Savitzky-Golay smoothing or a Fourier low-pass whose
// stop band widens with the strength.
#pragma once

#include <cstdint>
#include <span>

namespace zyrak {
class Library;
}

namespace zyrak::acquire {

inline constexpr int32_t kReadResultFailed = -99;

// Quadratic smoothing over 2w + 1 points for w = 2 .. 5 (other w: nothing);
// the first and last w values stay as they are.
void SmoothQuadratic(std::span<uint16_t> v, int32_t w);

// Fourier low-pass of strength w (1 .. 100) over the values (a power-of-two
// count; other counts are left alone).
void FourierLowPass(std::span<uint16_t> v, int32_t w);

// average: reads summed per pixel (below 1 counts as 1); processing 1 =
// Fourier, 2 = smoothing; strength clamped to 0 .. 100. The last read's
// result, -1 without a readable channel, kReadResultFailed when a read fails.
int32_t ReadResult(Library& lib, int32_t trigger, int32_t average, int32_t processing, int32_t strength,
                   uint16_t* data, int32_t ch);

}  // namespace zyrak::acquire
