/*
 * Creates one private directory under the system temp path (or /tmp when that path is unavailable)
 * on first use, and returns the same path afterwards.
 */
#include "platform/TempDir.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace zyrak {

const std::filesystem::path& TempDir::Path() {
  if (!path_.empty()) return path_;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string templ = (base / "zyrakusb-XXXXXX").string();
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  // On failure path_ stays empty: the caller gets an empty path, and the next call tries again.
  if (::mkdtemp(buf.data()) != nullptr) path_ = buf.data();  // mkdtemp makes it 0700
  return path_;
}

}  // namespace zyrak
