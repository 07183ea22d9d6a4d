#include "platform/SystemDriver.h"

namespace zyrak {

// No kernel driver of the instruments on Linux: libusb reaches them.
std::unique_ptr<KernelDriver> MakeSystemDriver() { return nullptr; }

}  // namespace zyrak
