// Low-noise mode: the switch, its parameters and calibration mode, and the
// defect bitmap and ratio table in the instrument's memory.
#include "acquire/LowNoiseSwitch.h"
#include "api/ExportFrame.h"
#include "core/ChannelIo.h"
#include "zyrakusb.h"

using namespace zyrak;

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakSetLowNoiseModeUSB(int32_t mode, int32_t channel) {
  // The mode comes before the channel in SwitchLowNoiseMode's argument order.
  return Command(channel, entry::kFull, [&](Library& lib) { return SwitchLowNoiseMode(lib, mode, channel); });
}

// No discovery and no instrument test: the values are only kept.
ZYRAK_API int32_t ZYRAK_CALL zyrakSetLowNoiseModeParaUSB(double ratio, uint32_t firstRow, uint32_t lastRow,
                                                         uint32_t rowOffset, int32_t channel) {
  // The four values are stored on the channel's row by SetLowNoiseParameters.
  return Command(channel, entry::kChannelOnly, [&](Library& lib) {
    SetLowNoiseParameters(RowOf(lib, channel), ratio, firstRow, lastRow, rowOffset);
    // The return is the channel number itself, not 1. For example, channel 0 returns 0 and channel
    // 7 returns 7.
    return channel;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetLowNoiseCalibModeUSB(uint32_t value, int32_t channel) {
  // This uses lib.sharedPacket, the one packet shared by every channel, not the channel's own
  // CommandPacket.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return SetLowNoiseCalibMode(PortOf(lib, channel), lib.sharedPacket, value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakBitmap(uint8_t* bitmap, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(bitmap), [&](Library& lib) {
    // The same index picks the channel row and its entry in lib.acquire.lowNoise, so the two
    // tables stay paired by channel.
    const auto i = static_cast<size_t>(channel);
    return CopyDefectBitmap(lib.channels[i], lib.acquire.lowNoise[i], bitmap);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadCCDBitmapUSB(uint32_t, uint8_t* bitmap, int32_t count, int32_t channel) {
  // The leading uint32_t argument is unnamed and never used. count goes to ReadDefectBitmap as
  // given.
  return Command(channel, entry::kFull, NonNull(bitmap),
                 [&](Library& lib) { return ReadDefectBitmap(lib, channel, bitmap, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteCCDBitmapUSB(int32_t offset, const uint8_t* data, int32_t count,
                                                    int32_t channel) {
  // The offset and count are passed unchanged to WriteDefectBitmap.
  return Command(channel, entry::kFull, NonNull(data),
                 [&](Library& lib) { return WriteDefectBitmap(lib, channel, offset, data, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadRatio3USB(double* ratios, int32_t count, int32_t channel) {
  // The plain and _LowNoise read exports make the identical ReadRatios call.
  return Command(channel, entry::kFull, NonNull(ratios),
                 [&](Library& lib) { return ReadRatios(lib, channel, ratios, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadRatio3USB_LowNoise(double* ratios, int32_t count, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(ratios),
                 [&](Library& lib) { return ReadRatios(lib, channel, ratios, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRatio3USB(const double* ratios, int32_t count, int32_t channel) {
  // The plain and _LowNoise write exports make the identical WriteRatios call.
  return Command(channel, entry::kFull, NonNull(ratios),
                 [&](Library& lib) { return WriteRatios(lib, channel, ratios, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRatio3USB_LowNoise(const double* ratios, int32_t count, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(ratios),
                 [&](Library& lib) { return WriteRatios(lib, channel, ratios, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadRatio3USB_Byte(uint8_t* bytes, int32_t count, int32_t channel) {
  // This is the byte-array form of the ratio read, with count passed as given.
  return Command(channel, entry::kFull, NonNull(bytes),
                 [&](Library& lib) { return ReadRatioBytes(lib, channel, bytes, count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRatio3USB_Byte(const uint8_t* bytes, int32_t count, int32_t channel) {
  // This is the byte-array form of the ratio write.
  return Command(channel, entry::kFull, NonNull(bytes),
                 [&](Library& lib) { return WriteRatioBytes(lib, channel, bytes, count); });
}

}  // extern "C"
