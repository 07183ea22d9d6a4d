/*
 * Finds the shared object or executable containing `address` through dladdr and returns its
 * canonical path, or nothing when either step fails.
 */
#include "platform/ModulePath.h"

#include <dlfcn.h>

namespace zyrak {

std::optional<std::filesystem::path> ModuleHolding(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return std::nullopt;
  std::error_code ec;
  auto path = std::filesystem::canonical(info.dli_fname, ec);
  if (ec) return std::nullopt;
  return path;
}

}  // namespace zyrak
