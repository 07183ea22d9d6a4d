// The library's private scratch directory (mkdtemp, mode 0700, on Linux; a
// fresh directory under the user's temp path on Windows) for the
// transient parameter file. It is made when a call first needs it and removed,
// with everything in it, when that call ends (Remove), so a process that is
// killed between calls leaves nothing behind; the destructor removes it too.
#pragma once

#include <filesystem>

namespace zyrak {

class TempDir {
 public:
  TempDir() = default;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() { Remove(); }

  // The directory, made on first use; empty path when it could not be made.
  const std::filesystem::path& Path();
  // Removes the directory and its files, if one was made; the next Path()
  // makes a fresh one.
  void Remove();
  // Whether a directory exists now (made and not yet removed).
  bool Exists() const { return !path_.empty(); }

 private:
  std::filesystem::path path_;
};

}  // namespace zyrak
