// A file in the system's temporary directory, removed when it goes away: the
// library copies the parameter text into a file, and the commands read it back.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zyrak::cli {

class TempFile {
 public:
  TempFile() {
    std::string templ = (std::filesystem::temp_directory_path() / "zyrak-eeprom-XXXXXX").string();
    const int fd = ::mkstemp(templ.data());
    if (fd >= 0) {
      ::close(fd);
      path_ = templ;
    }
  }
  ~TempFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace zyrak::cli
