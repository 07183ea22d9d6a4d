/*
 * Answers the table-only exports by reading or changing one row of lib.channels: the row's device
 * object supplies its name and IDs, its link fields hold the driver index and an opened flag, and
 * each row's ID block is compared to find a channel. Every function indexes lib.channels with `ch`
 * unchecked, so the caller must range-test it first. OpenChannelDevice and ReconnectChannelDevice
 * share the opened flag: a reconnect clears it, so the next open reopens the device.
 */
#include "api/DeviceTable.h"

#include <cstring>

#include "core/Library.h"
#include "core/Status.h"
#include "usb/CUsbDevice.h"

namespace zyrak {

namespace {

const CUsbDevice* DeviceOf(const Library& lib, int32_t ch) {
  return lib.channels[static_cast<size_t>(ch)].link.device.get();
}

}  // namespace

int32_t CopyDeviceName(const Library& lib, int32_t ch, char* name) {
  const CUsbDevice* dev = DeviceOf(lib, ch);
  if (dev == nullptr) return status::kFailed;
  // Exactly 32 bytes are copied, so `name` must have room for all of them.
  std::memcpy(name, dev->DeviceName, 32);
  return 1;
}

int32_t DeviceProductId(const Library& lib, int32_t ch) {
  const CUsbDevice* dev = DeviceOf(lib, ch);
  return dev == nullptr ? status::kFailed : static_cast<int32_t>(dev->ProductID);
}

int32_t DeviceVendorId(const Library& lib, int32_t ch) {
  const CUsbDevice* dev = DeviceOf(lib, ch);
  return dev == nullptr ? status::kFailed : static_cast<int32_t>(dev->VendorID);
}

int32_t OpenChannelDevice(Library& lib, int32_t ch) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  if (row.link.opened != 0) return 1;
  if (!row.link.device) return status::kNothingDone;
  lib.EndWorkers(ch);  // opening replaces the endpoint a pending read waits on
  // A device that does not open stays marked closed: the next command tries
  // again rather than sending into nothing.
  if (!row.link.device->Open(row.link.index)) return status::kFailed;
  row.link.opened = 1;
  return 1;
}

int32_t ReconnectChannelDevice(Library& lib, int32_t ch) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  // The flag is cleared before the device test, so even a row without a device ends marked closed.
  row.link.opened = 0;
  if (!row.link.device) return status::kFailed;
  return row.link.device->CyclePort() ? 1 : status::kFailed;
}

int32_t FindChannelByDeviceId(const Library& lib, const char* deviceId) {
  for (const ChannelRow& row : lib.channels) {
    if (!row.deviceIdBlock) continue;  // rows without an instrument have no ID
    // Only the first six of the seven ID bytes are compared, and the first matching row wins.
    if (std::memcmp(row.deviceIdBlock->data(), deviceId, 6) == 0) return static_cast<int8_t>(row.link.index);
  }
  return status::kFailed;
}

int32_t CopyUsbType(const Library& lib, int32_t ch, int32_t& usbType) {
  usbType = lib.channels[static_cast<size_t>(ch)].usbType;
  return 1;
}

int32_t SetBadPixelFix(Library& lib, int32_t ch, int32_t mode) {
  if (mode == 0 || mode == 1) lib.channels[static_cast<size_t>(ch)].badPixelFix = mode;
  return 1;
}

int32_t CopyVersion(char* reserved, char* version) {
  static constexpr char kVersion[12] = "4.8.0.37";  // zero-padded to 12 bytes
  std::memset(reserved, 0, 12);
  // sizeof kVersion is 12, so the zero padding is copied too and `version` must hold 12 bytes.
  std::memcpy(version, kVersion, sizeof kVersion);
  return 1;
}

}  // namespace zyrak
