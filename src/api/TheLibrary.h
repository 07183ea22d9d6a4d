// The process's one Library: made on first use with the driver choice of the
// exports' layer (ZYRAK_SIMULATOR, zyrakUseSimulator, zyrakUseUsb).
#pragma once

#include "core/Library.h"

namespace zyrak {

// The process's Library.
Library& TheLibrary();
// Replaces it with a fresh one (tests; nothing in the library calls this).
Library& ResetLibrary();

}  // namespace zyrak
