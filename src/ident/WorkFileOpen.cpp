#include "ident/WorkFileOpen.h"

#include <fcntl.h>
#include <unistd.h>

namespace zyrak::ident {

WorkFile OpenWorkFileForWriting(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return WorkFile(nullptr, &std::fclose);
  FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) ::close(fd);
  return WorkFile(f, &std::fclose);
}

}  // namespace zyrak::ident
