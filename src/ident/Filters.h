// The Savitzky-Golay filters the identification preprocessing is built on.
#pragma once

#include <cstdint>
#include <span>

namespace zyrak::ident {

// 11-point window (half-width 5), quadratic: derivative 0 smooths, 1 gives the
// first and 2 the second derivative per pixel. Writes out[i] for
// 5 <= i < n - 5 only; other outputs keep their values. in and out must not
// overlap.
void SavGol11(std::span<const double> in, std::span<double> out, int32_t derivative);

// Five-point smoothing with the fixed weights (-3, 12, 17, 12, -3) / 35, in
// place; the first and last two points keep their values.
void Smooth5(std::span<double> data);

}  // namespace zyrak::ident
