/*
 * Finds the module whose loaded image holds the given address and returns its file path, or
 * nothing when either system call fails.
 */
#include "platform/ModulePath.h"

#include <windows.h>

#include <vector>

namespace zyrak {

std::optional<std::filesystem::path> ModuleHolding(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module))
    return std::nullopt;
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return std::nullopt;
    // A count equal to the buffer size means the name was cut short, so the buffer doubles: 260,
    // then 520 characters.
    if (n < name.size()) return std::filesystem::path(std::wstring(name.data(), n));
    name.resize(name.size() * 2);  // cut short: try a longer buffer
  }
}

}  // namespace zyrak
