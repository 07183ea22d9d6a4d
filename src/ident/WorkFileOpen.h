// Opens a work file (the calibration table, the comparison dump) for
// writing. These live in the working directory under fixed names, so a
// symbolic link planted there could send the truncating write to any file the
// user may write: the last component is never followed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

namespace zyrak::ident {

using WorkFile = std::unique_ptr<FILE, int (*)(FILE*)>;

// Creates or truncates `path` (mode 0644 before the umask); null when it
// cannot be opened or is a symbolic link.
WorkFile OpenWorkFileForWriting(const std::filesystem::path& path);

}  // namespace zyrak::ident
