#include "Reading.h"

#include <cstdio>

#include "zyrakusb.h"

namespace zyrak::cli {

bool ReadyChannel(ReadSettings& s, std::string& error) {
  if (InitDevices() == 0 || GetDeviceCount() <= s.channel) {
    error = "no instrument on channel " + std::to_string(s.channel);
    return false;
  }
  if (s.mode < 0) {
    // The simulated default bench is a UsbType 3 instrument, whose frames the
    // host converts only for input modes 1 and 2.
    int32_t usbType = 0;
    GetUSBType(&usbType, s.channel);
    s.mode = usbType == 3 ? 1 : 0;
  }
  if (zyrakTestUSB(0, s.pixels, s.mode, s.channel, 0) != 1) {
    error = "channel " + std::to_string(s.channel) + " could not be readied";
    return false;
  }
  return true;
}

bool ReadMeanSpectrum(const ReadSettings& s, std::vector<double>& mean, std::string& error) {
  zyrakSetTimeUSB(s.timeMs, s.channel);
  // Some input modes carry two samples per pixel: room for twice the pixels.
  std::vector<uint16_t> frame(2 * static_cast<size_t>(s.pixels));
  std::vector<double> sum;
  for (int32_t k = 0; k < s.count; ++k) {
    const int32_t n = zyrakDataReadUSB(s.trigger ? 1 : 0, frame.data(), s.channel);
    if (n <= 0) {
      if (s.progress) std::fprintf(stderr, "\n");
      error = "read " + std::to_string(k + 1) + " of " + std::to_string(s.count) + " failed (" + std::to_string(n) + ")";
      return false;
    }
    if (sum.empty()) sum.assign(static_cast<size_t>(n), 0.0);
    for (size_t i = 0; i < sum.size() && i < frame.size(); ++i) sum[i] += frame[i];
    if (s.progress) std::fprintf(stderr, "\rspectrum %d/%d", k + 1, s.count);
  }
  if (s.progress) std::fprintf(stderr, "\n");
  mean.resize(sum.size());
  for (size_t i = 0; i < sum.size(); ++i) mean[i] = sum[i] / static_cast<double>(s.count);
  return true;
}

}  // namespace zyrak::cli
