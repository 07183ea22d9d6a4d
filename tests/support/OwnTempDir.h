// A temporary directory of the calling process's own. ctest runs tests side by
// side in separate processes, so a fixed name lets one test's clean-up remove
// another's files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace zyrak::testing {

// Creates <tmp>/<prefix>-XXXXXX; empty when it could not be made.
inline std::filesystem::path MakeOwnTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace zyrak::testing
