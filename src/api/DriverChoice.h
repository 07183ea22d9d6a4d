// Which driver the library talks through: real instruments (libusb) or the
// simulated bench, chosen once per Library from ZYRAK_SIMULATOR unless the
// application chose in code (zyrakUseSimulator / zyrakUseUsb).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/KernelDriver.h"

namespace zyrak {

class Library;

// ZYRAK_SIMULATOR unset or empty: libusb; "1": the default bench; otherwise
// the path of a bench file. A bench file that cannot be used is reported on
// stderr and leaves a bench with no instruments, so every call returns -1.
std::unique_ptr<KernelDriver> ChooseDriver();

// The simulator on a bench file ("" or "1": the default bench). Null with
// `error` set when the file is missing or malformed.
std::unique_ptr<KernelDriver> MakeSimDriver(const std::string& bench, std::string& error);

// Real instruments: through libusb where it is built in, else through the
// system's kernel driver (Windows); a driver with no devices when neither
// can start.
std::unique_ptr<KernelDriver> MakeUsbDriver();

// The application's choice in code: the library from now on talks through
// the simulator on `bench` (null, "" or "1": the default bench), or through
// real instruments. 1; -1 with the cause on stderr when the bench cannot be used.
int32_t UseSimulator(Library& lib, const char* bench);
int32_t UseUsb(Library& lib);

}  // namespace zyrak
