// Pixel-to-wavelength calibration for the commands: the instrument's eight
// coefficients, and the inverse cubic when an instrument stores none.
#pragma once

#include <cstdint>
#include <string>

namespace zyrak::cli {

// block[1..4] = a0..a3 (wavelength from pixel); fits block[5..8] = b0..b3
// (pixel from wavelength) over `pixels` pixels. False when it cannot.
bool FitInverse(double* block, int32_t pixels);

// The channel's coefficients into block[1..8] (block[0], the laser line, is
// left alone); the inverse is fitted when the instrument stores none.
bool ChannelCoefficients(int32_t channel, int32_t pixels, double* block, std::string& error);

}  // namespace zyrak::cli
