// What an instrument says about itself through the public interface: its USB
// identity, name and serial, its dialect, and from its parameter text the
// detector's pixel count, the input mode it speaks and its wavelength
// calibration. Spectra carry this in their header block, and readying takes
// the pixel count and input mode from here instead of from guesses.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zyrak::cli {

struct InstrumentInfo {
  int32_t channel = 0;
  std::string name;      // the device name the driver reports
  std::string serial;    // from the device instance ID; empty when unknown
  int32_t vendor = 0, product = 0;
  int32_t usbType = 0;   // the command dialect
  int32_t pixels = 0;    // [SPECTROMETER] pixel_num; 0 when the text has none
  int32_t model = -1;    // [SPECTROMETER] model; -1 when the text has none
  bool haveText = false; // the parameter text could be read
  double coefs[9] = {};  // laser nm (0), a0..a3, b0..b3 as zyrakGetCoeff gives them
  bool calibrated = false;
};

// The parameter text of the channel as section -> key -> value; false when the
// instrument does not hand it out.
bool ReadParameterText(int32_t channel, std::map<std::string, std::map<std::string, std::string>>& text);

// Everything above for an instrument already discovered on `channel`. Never
// fails: what cannot be read stays at its "unknown" value.
InstrumentInfo DescribeInstrument(int32_t channel);

// The input mode to ready the channel with: the model its parameter text names
// when the dialect has a conversion for it; UsbType 3 instruments convert only
// modes 1 and 2, so they fall back to 1.
int32_t InputModeFor(const InstrumentInfo& info);

// "UsbType 3"
std::string DialectName(int32_t usbType);

}  // namespace zyrak::cli
