// Real instruments on Linux through libusb-1.0.
#pragma once

#include <memory>

#include "platform/KernelDriver.h"

namespace zyrak {

// Null when libusb cannot be initialised.
std::unique_ptr<KernelDriver> MakeLibusbDriver();

}  // namespace zyrak
