// A channel's link to its instrument: the device object discovery made for
// it, the position it was found at on the bus, and whether it has been opened
// for commands yet (the first open is followed by the instrument's 400 ms
// settling wait). The command channel needs nothing else of a channel.
#pragma once

#include <cstdint>
#include <memory>

#include "usb/CUsbDevice.h"

namespace zyrak {

struct DeviceLink {
  std::unique_ptr<CUsbDevice> device;
  uint8_t index = 157;  // read as a signed byte: -99 until discovery
  uint8_t opened = 0;
};

}  // namespace zyrak
