#include "platform/TempDir.h"

#include <windows.h>

#include <random>
#include <string>
#include <system_error>

// The scratch directory under the user's temp path (GetTempPathW), named
// with a random suffix and made by CreateDirectoryW, which fails rather than
// reuse a directory or link that is already there. It inherits the temp
// path's access rights, which on Windows belong to the user alone.
namespace zyrak {

const std::filesystem::path& TempDir::Path() {
  if (!path_.empty()) return path_;
  wchar_t base[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) return path_;
  std::random_device seed;
  std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed() ^ GetCurrentProcessId() ^ GetTickCount64());
  const wchar_t* digits = L"0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = L"zyrakusb-";
    for (int i = 0; i < 8; ++i) name += digits[random() % 36];
    std::filesystem::path candidate = std::filesystem::path(base) / name;
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return path_;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return path_;
  }
  return path_;
}

}  // namespace zyrak
