// Finding the instruments on the bus and building the channel table from
// what was found; dropping every device again.
#pragma once

#include <cstdint>

#include "platform/InstrumentClass.h"

namespace zyrak {

class Library;

inline constexpr uint16_t kFirstProductId = 0x2EA0;
inline constexpr uint16_t kLastProductId = 0x2EDE;

bool IsInstrument(uint16_t vendorId, uint16_t productId);
// The command dialect a product ID implies: 3, 2 or 0.
int32_t UsbTypeForProduct(uint16_t productId);
// The two laser-controller products.
bool IsLaserController(uint16_t productId);

// Rebuilds every channel from the driver's list. 1 when the driver reported at
// least one device of the class, else 0 (InitFlag then stays 0).
int32_t RunDiscovery(Library& lib);

// Closes and drops every device, the probe device, the identity blocks and
// the EEPROM image.
void CloseAllDevices(Library& lib);

// The product ID of the channel's device (0 without discovery), also kept in
// the library as the enumerated IDs.
int32_t ReadChannelIds(Library& lib, int32_t ch);

// Pixel count after the input-mode doubling.
uint32_t PixelCountFor(int32_t pixels, int32_t inputMode);

}  // namespace zyrak
