// Exports with a fixed or table-only result.
#include <cstring>

#include "core/EntryFrame.h"
#include "core/ExportGuard.h"
#include "api/TheLibrary.h"
#include "zyrakusb.h"

using namespace zyrak;

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL GetInitFlag(void) { return TheLibrary().initFlag; }

ZYRAK_API int32_t ZYRAK_CALL GetUSBType(int32_t* usbType, int32_t channel) {
  return Guard([&]() -> int32_t {
    if (!ValidChannel(channel)) return kBadChannel;
    if (usbType == nullptr) return -1;
    *usbType = TheLibrary().channels[static_cast<size_t>(channel)].usbType;
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetFixBadPixel(int32_t mode, int32_t channel) {
  return Guard([&]() -> int32_t {
    if (!ValidChannel(channel)) return kBadChannel;
    if (mode == 0 || mode == 1) TheLibrary().channels[static_cast<size_t>(channel)].badPixelFix = mode;
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetVersionUSB(char* reserved, char* version) {
  return Guard([&]() -> int32_t {
    if (TheLibrary().devicesPresent == 0) return kNoInstrument;
    if (reserved == nullptr || version == nullptr) return -1;
    static constexpr char kVersion[12] = "4.8.0.37";  // zero-padded to 12 bytes
    std::memset(reserved, 0, 12);
    std::memcpy(version, kVersion, sizeof kVersion);
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakCheckConnection(int32_t) { return 1; }

ZYRAK_API int32_t ZYRAK_CALL zyrakReadHardUSB(int32_t, int32_t) { return 1; }

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteHardUSB(int32_t, int32_t) { return 1; }

ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadXe(int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }

}  // extern "C"
