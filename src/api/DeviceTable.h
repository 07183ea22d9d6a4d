// Reads and small changes of the channel table behind the discovery and
// table-only exports: a row's device name and IDs, opening or cycling its
// device, finding a channel by its device ID, the kept per-row settings.
// The channel is valid; the exports' frame sees to that.
#pragma once

#include <cstdint>

namespace zyrak {

class Library;

// The device's 32-byte name; -1 for a row without a device.
int32_t CopyDeviceName(const Library& lib, int32_t ch, char* name);
// The device's product or vendor ID; -1 for a row without a device.
int32_t DeviceProductId(const Library& lib, int32_t ch);
int32_t DeviceVendorId(const Library& lib, int32_t ch);

// Opens the row's device at its driver index unless it is open: 1; 0 for a
// row without a device; -1 when it does not open (it stays marked closed).
int32_t OpenChannelDevice(Library& lib, int32_t ch);
// Marks the row's device closed and cycles its port. 1; -1 for a row without
// a device or when the port cycle fails (the device is gone).
int32_t ReconnectChannelDevice(Library& lib, int32_t ch);

// The driver index (as a signed byte) of the first row whose device ID starts
// with the six bytes of `deviceId`; -1 when none does.
int32_t FindChannelByDeviceId(const Library& lib, const char* deviceId);

// The row's UsbType. 1.
int32_t CopyUsbType(const Library& lib, int32_t ch, int32_t& usbType);
// Bad-pixel repair on (1) or off (0); any other mode leaves it. 1.
int32_t SetBadPixelFix(Library& lib, int32_t ch, int32_t mode);
// 12 zero bytes to `reserved`, the version text padded to 12 bytes to `version`. 1.
int32_t CopyVersion(char* reserved, char* version);

}  // namespace zyrak
