// Exports with a fixed or table-only result.
#include <cstring>

#include "core/EntryFrame.h"
#include "core/ExportGuard.h"
#include "api/TheLibrary.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL GetInitFlag(void) { return TheLibrary().initFlag; }

ZYRAK_API int32_t ZYRAK_CALL GetUSBType(int32_t* usbType, int32_t channel) {
  return Guard([&]() -> int32_t {
    if (!ValidChannel(channel)) return status::kBadChannel;
    if (usbType == nullptr) return status::kFailed;
    *usbType = TheLibrary().channels[static_cast<size_t>(channel)].usbType;
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetFixBadPixel(int32_t mode, int32_t channel) {
  return Guard([&]() -> int32_t {
    if (!ValidChannel(channel)) return status::kBadChannel;
    if (mode == 0 || mode == 1) TheLibrary().channels[static_cast<size_t>(channel)].badPixelFix = mode;
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetVersionUSB(char* reserved, char* version) {
  return Guard([&]() -> int32_t {
    if (TheLibrary().devicesPresent == 0) return status::kNoInstrument;
    if (reserved == nullptr || version == nullptr) return status::kFailed;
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
