// The operating system's own way to the instruments, where it has one: on
// Windows their kernel driver (platform/win32/KernelIoDriver.h). Null where
// there is none (Linux, which reaches them through libusb instead).
#pragma once

#include <memory>

#include "platform/KernelDriver.h"

namespace zyrak {

std::unique_ptr<KernelDriver> MakeSystemDriver();

}  // namespace zyrak
