// Where the library itself was loaded from, so an installation finds its data
// files relative to itself wherever it was installed or moved to.
#pragma once

#include <filesystem>
#include <optional>

namespace zyrak {

// The file of the module (shared library or program) that holds `address`,
// links resolved; nothing when the system cannot tell.
std::optional<std::filesystem::path> ModuleHolding(const void* address);

}  // namespace zyrak
