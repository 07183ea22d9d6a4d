// Low-noise mode: the switch, its parameters and calibration mode, and the
// defect bitmap and ratio table in the instrument's memory.
#include "acquire/LowNoiseSwitch.h"
#include "api/ExportFrame.h"
#include "core/EntryFrame.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;

namespace {

// The full entry frame, then a refusal of a missing caller buffer.
template <class F>
int32_t WithBuffer(int32_t channel, const void* buffer, F&& body) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (buffer == nullptr) return status::kFailed;
    return body(lib);
  });
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakSetLowNoiseModeUSB(int32_t mode, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return SwitchLowNoiseMode(lib, mode, channel); });
}

// No discovery and no instrument test: the values are only kept.
ZYRAK_API int32_t ZYRAK_CALL zyrakSetLowNoiseModeParaUSB(double ratio, uint32_t firstRow, uint32_t lastRow,
                                                         uint32_t rowOffset, int32_t channel) {
  return Command(channel, entry::kChannel, [&](Library& lib) {
    SetLowNoiseParameters(lib, channel, ratio, firstRow, lastRow, rowOffset);
    return channel;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetLowNoiseCalibModeUSB(uint32_t value, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return SetLowNoiseCalibMode(lib, value, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakBitmap(uint8_t* bitmap, int32_t channel) {
  return WithBuffer(channel, bitmap, [&](Library& lib) { return CopyDefectBitmap(lib, channel, bitmap); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadCCDBitmapUSB(uint32_t, uint8_t* bitmap, int32_t count, int32_t channel) {
  return WithBuffer(channel, bitmap, [&](Library& lib) { return ReadDefectBitmap(lib, channel, bitmap, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteCCDBitmapUSB(int32_t offset, const uint8_t* data, int32_t count,
                                                    int32_t channel) {
  return WithBuffer(channel, data,
                    [&](Library& lib) { return WriteDefectBitmap(lib, channel, offset, data, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadRatio3USB(double* ratios, int32_t count, int32_t channel) {
  return WithBuffer(channel, ratios, [&](Library& lib) { return ReadRatios(lib, channel, ratios, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadRatio3USB_LowNoise(double* ratios, int32_t count, int32_t channel) {
  return zyrakReadRatio3USB(ratios, count, channel);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRatio3USB(const double* ratios, int32_t count, int32_t channel) {
  return WithBuffer(channel, ratios, [&](Library& lib) { return WriteRatios(lib, channel, ratios, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRatio3USB_LowNoise(const double* ratios, int32_t count, int32_t channel) {
  return zyrakWriteRatio3USB(ratios, count, channel);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadRatio3USB_Byte(uint8_t* bytes, int32_t count, int32_t channel) {
  return WithBuffer(channel, bytes, [&](Library& lib) { return ReadRatioBytes(lib, channel, bytes, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRatio3USB_Byte(const uint8_t* bytes, int32_t count, int32_t channel) {
  return WithBuffer(channel, bytes, [&](Library& lib) { return WriteRatioBytes(lib, channel, bytes, count); });
}

}  // extern "C"
