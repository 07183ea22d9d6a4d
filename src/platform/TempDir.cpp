/*
 * Deletes the directory tree, ignoring errors, and clears the path so Exists() turns false.
 */
#include "platform/TempDir.h"

#include <system_error>

namespace zyrak {

void TempDir::Remove() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  path_.clear();
}

}  // namespace zyrak
