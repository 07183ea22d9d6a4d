/*
 * Fills slots 1..8 of a channel's nine-slot coefficient block: the forward cubic a0..a3 from the
 * instrument, and the inverse cubic b0..b3. When the instrument's inverse slots are all zero, the
 * inverse is fitted from the forward cubic with zyrakPolyFit.
 */
#include "Calibration.h"

#include <vector>

#include "zyrakusb.h"

namespace zyrak::cli {

// Evaluates the forward cubic at every pixel 0..pixels-1, then fits pixel as a cubic of wavelength
// over those pairs into block[5..8]. Success needs zyrakPolyFit to return 1.
bool FitInverse(double* block, int32_t pixels) {
  if (pixels < 4) return false;
  std::vector<double> pixel(static_cast<size_t>(pixels)), wavelength(static_cast<size_t>(pixels));
  for (int32_t p = 0; p < pixels; ++p) {
    pixel[static_cast<size_t>(p)] = p;
    zyrakPolyCalc(block + 1, 3, p, &wavelength[static_cast<size_t>(p)]);
  }
  return zyrakPolyFit(wavelength.data(), pixel.data(), pixels, block + 5, 3) == 1;
}

bool ChannelCoefficients(int32_t channel, int32_t pixels, double* block, std::string& error) {
  int32_t status = 0;
  if (zyrakGetCoeff(&status, block + 1, channel) < 0) {
    error = "the instrument's wavelength coefficients could not be read";
    return false;
  }
  // A cubic whose a0 and a1 are both zero is taken as no calibration at all.
  if (block[1] == 0 && block[2] == 0) {
    error = "the instrument stores no wavelength calibration";
    return false;
  }
  const bool noInverse = block[5] == 0 && block[6] == 0 && block[7] == 0 && block[8] == 0;
  if (noInverse && !FitInverse(block, pixels)) {
    error = "the wavelength calibration cannot be inverted";
    return false;
  }
  return true;
}

}  // namespace zyrak::cli
