/*
 * Opens the file truncating without following a final symbolic link, then hands it over as a C
 * stream that fclose closes.
 */
#include "ident/WorkFileOpen.h"

#include "platform/FileHandle.h"

namespace zyrak::ident {

WorkFile OpenWorkFileForWriting(const std::filesystem::path& path) {
  FileHandle file(path, FileHandle::Mode::TruncateNoFollow);
  return WorkFile(file.ReleaseToStream("wb"), &std::fclose);
}

}  // namespace zyrak::ident
