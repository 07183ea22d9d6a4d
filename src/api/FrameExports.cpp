// Exports with a fixed or table-only result.
#include "api/DeviceTable.h"
#include "api/ExportFrame.h"
#include "core/Library.h"
#include "zyrakusb.h"

using namespace zyrak;

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL GetInitFlag(void) {
  // There are no entry steps and no checks: this just reads lib.initFlag under the tables lock.
  return LibraryCall([](Library& lib) { return lib.initFlag; });
}

ZYRAK_API int32_t ZYRAK_CALL GetUSBType(int32_t* usbType, int32_t channel) {
  // A null usbType is refused after the kChannelOnly entry steps have run.
  return Command(channel, entry::kChannelOnly, NonNull(usbType),
                 [&](Library& lib) { return CopyUsbType(lib, channel, *usbType); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetFixBadPixel(int32_t mode, int32_t channel) {
  // mode is not checked here and goes to SetBadPixelFix unchanged.
  return Command(channel, entry::kChannelOnly, [&](Library& lib) { return SetBadPixelFix(lib, channel, mode); });
}

// No discovery: -1 until something else has found an instrument, even though
// the version is a constant.
ZYRAK_API int32_t ZYRAK_CALL zyrakGetVersionUSB(char* reserved, char* version) {
  // LibraryCommand takes every lock and clears the channel step from the flags. Both reserved and
  // version must be non-null.
  return LibraryCommand(entry::kPresenceOnly, NonNull(reserved, version),
                        [&](Library&) { return CopyVersion(reserved, version); });
}

// It ignores its channel and always reports 1. The three exports below do the same with their
// arguments.
ZYRAK_API int32_t ZYRAK_CALL zyrakCheckConnection(int32_t) { return 1; }

ZYRAK_API int32_t ZYRAK_CALL zyrakReadHardUSB(int32_t, int32_t) { return 1; }

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteHardUSB(int32_t, int32_t) { return 1; }

ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadXe(int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }

}  // extern "C"
