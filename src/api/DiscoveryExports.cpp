// Discovery, open, reconnect, readying and close.
#include <cstring>

#include "core/Discovery.h"
#include "api/Readying.h"
#include "core/EntryFrame.h"
#include "core/ExportGuard.h"
#include "api/TheLibrary.h"
#include "core/Status.h"
#include "usb/CUsbDevice.h"
#include "zyrakusb.h"

using namespace zyrak;

namespace {

// The channel's device, or null for a bad channel or an empty row.
CUsbDevice* DeviceOf(int32_t ch) {
  if (!ValidChannel(ch)) return nullptr;
  return TheLibrary().channels[static_cast<size_t>(ch)].link.device.get();
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL InitDevices(void) {
  return Guard([] { return RunDiscovery(TheLibrary()); }, 0);
}

ZYRAK_API int32_t ZYRAK_CALL GetDeviceCount(void) {
  Library& lib = TheLibrary();
  return lib.probeDevice ? lib.deviceCount : 0;
}

// These three read the channel's device object without the entry frame; a
// bad channel or a row without a device is answered, not dereferenced.
ZYRAK_API int32_t ZYRAK_CALL GetDeviceName(int32_t channel, char* name) {
  if (!ValidChannel(channel)) return status::kBadChannel;
  const CUsbDevice* dev = DeviceOf(channel);
  if (dev == nullptr || name == nullptr) return status::kFailed;
  std::memcpy(name, dev->DeviceName, 32);
  return 1;
}

ZYRAK_API int32_t ZYRAK_CALL GetProductID(int32_t channel) {
  if (!ValidChannel(channel)) return status::kBadChannel;
  const CUsbDevice* dev = DeviceOf(channel);
  return dev == nullptr ? -1 : static_cast<int32_t>(dev->ProductID);
}

ZYRAK_API int32_t ZYRAK_CALL GetVenderID(int32_t channel) {
  if (!ValidChannel(channel)) return status::kBadChannel;
  const CUsbDevice* dev = DeviceOf(channel);
  return dev == nullptr ? -1 : static_cast<int32_t>(dev->VendorID);
}

ZYRAK_API int32_t ZYRAK_CALL OpenDevice(int32_t channel) {
  return Guard([&]() -> int32_t {
    Library& lib = TheLibrary();
    if (!lib.probeDevice) return 0;
    if (!ValidChannel(channel)) return status::kBadChannel;
    ChannelRow& row = lib.channels[static_cast<size_t>(channel)];
    if (row.link.opened != 0) return 1;
    if (!row.link.device) return 0;
    row.link.device->Open(row.link.index);
    row.link.opened = 1;
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL ReconnectDevice(int32_t channel) {
  return Guard([&]() -> int32_t {
    Library& lib = TheLibrary();
    if (!lib.probeDevice) return 0;
    if (!ValidChannel(channel)) return status::kBadChannel;
    ChannelRow& row = lib.channels[static_cast<size_t>(channel)];
    row.link.opened = 0;
    if (row.link.device) row.link.device->CyclePort();
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL SearchChannel(const char* deviceId) {
  if (deviceId == nullptr) return status::kFailed;
  for (const ChannelRow& row : TheLibrary().channels) {
    if (!row.deviceIdBlock) continue;  // rows without an instrument have no ID
    if (std::memcmp(row.deviceIdBlock->data(), deviceId, 6) == 0) return static_cast<int8_t>(row.link.index);
  }
  return status::kFailed;
}

ZYRAK_API int32_t ZYRAK_CALL GetLaserChannel(void) {
  return Guard([]() -> int32_t {
    Library& lib = TheLibrary();
    if (lib.initFlag == 0) RunDiscovery(lib);
    return lib.probeDevice ? lib.laserDeviceIndex : -1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakTestUSB(int32_t timingMode, int32_t pixelCount, int32_t inputMode, int32_t channel,
                                          int32_t) {
  return Guard([&] { return ReadyChannel(TheLibrary(), timingMode, pixelCount, inputMode, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakCloseUSB(int32_t channel) {
  return Guard([&] { return CloseChannel(TheLibrary(), channel); });
}

ZYRAK_API int32_t ZYRAK_CALL CloseDevices(void) {
  return Guard([] {
    CloseAllDevices(TheLibrary());
    return 1;
  });
}

}  // extern "C"
