// The process's private scratch directory (mkdtemp, mode 0700), made on first
// use and removed with everything in it when the owner goes away. The transient
// parameter file lives here rather than at a fixed name in a shared directory.
#pragma once

#include <filesystem>

namespace zyrak {

class TempDir {
 public:
  TempDir() = default;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  // The directory; empty path when it could not be created.
  const std::filesystem::path& Path();

 private:
  std::filesystem::path path_;
};

}  // namespace zyrak
