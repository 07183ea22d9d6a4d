#include "platform/libusb/LibusbDriver.h"

namespace zyrak {

// The libusb transport arrives separately; until then there is none.
std::unique_ptr<KernelDriver> MakeLibusbDriver() { return nullptr; }

}  // namespace zyrak
