// Discovery, open, reconnect, readying and close.
#include "api/DeviceTable.h"
#include "api/ExportFrame.h"
#include "api/Readying.h"
#include "core/Discovery.h"
#include "core/Library.h"
#include "zyrakusb.h"

using namespace zyrak;

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL InitDevices(void) {
  // Returns RunDiscovery's result: 0 when the driver reports no device, otherwise 1, even when
  // none of the devices is an instrument.
  return WholeLibraryValue(int32_t{0}, [](Library& lib) { return RunDiscovery(lib); });
}

ZYRAK_API int32_t ZYRAK_CALL GetDeviceCount(void) {
  // The count is reported only while a probe device exists, so after CloseDevices releases it the
  // answer is 0.
  return LibraryCall([](Library& lib) { return lib.probeDevice ? lib.deviceCount : 0; });
}

// These three read the channel's device object with no entry step but the
// channel test; a row without a device is answered, not dereferenced.
ZYRAK_API int32_t ZYRAK_CALL GetDeviceName(int32_t channel, char* name) {
  // name must have room for the 32 bytes that CopyDeviceName copies.
  return Command(channel, entry::kChannelOnly, NonNull(name),
                 [&](Library& lib) { return CopyDeviceName(lib, channel, name); });
}

ZYRAK_API int32_t ZYRAK_CALL GetProductID(int32_t channel) {
  return Command(channel, entry::kChannelOnly, [&](Library& lib) { return DeviceProductId(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL GetVenderID(int32_t channel) {
  return Command(channel, entry::kChannelOnly, [&](Library& lib) { return DeviceVendorId(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL OpenDevice(int32_t channel) {
  return Command(channel, entry::kDeviceLink, [&](Library& lib) { return OpenChannelDevice(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL ReconnectDevice(int32_t channel) {
  return Command(channel, entry::kDeviceLink, [&](Library& lib) { return ReconnectChannelDevice(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL SearchChannel(const char* deviceId) {
  // The result is a driver index found by comparing six bytes of deviceId, not a row number.
  return LibraryCall(NonNull(deviceId), [&](Library& lib) { return FindChannelByDeviceId(lib, deviceId); });
}

ZYRAK_API int32_t ZYRAK_CALL GetLaserChannel(void) {
  // The answer is -1 both when there is no probe device and when discovery found no laser
  // controller.
  return LibraryCommand(entry::kDiscoverOnly, [](Library& lib) { return lib.probeDevice ? lib.laserDeviceIndex : -1; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakTestUSB(int32_t timingMode, int32_t pixelCount, int32_t inputMode, int32_t channel,
                                          int32_t) {
  // The trailing unnamed argument is accepted and ignored.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return ReadyChannel(lib, timingMode, pixelCount, inputMode, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakCloseUSB(int32_t channel) {
  // Closing the last ready channel also closes every device and clears initFlag.
  return Command(channel, entry::kChannelOnly | entry::kWholeLibrary,
                 [&](Library& lib) { return CloseChannel(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL CloseDevices(void) {
  // Always answers 1; CloseAllDevices ends any pending asynchronous read before releasing the
  // devices.
  return WholeLibraryCall([](Library& lib) {
    CloseAllDevices(lib);
    return 1;
  });
}

}  // extern "C"
