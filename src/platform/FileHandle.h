// Files the library opens by name for its own work: the colour table it
// caches, the work files it writes under fixed names in the working
// directory. The operating system's calls live behind this class, one
// implementation per system (posix/, win32/), so the code that uses it has no
// system headers of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace zyrak {

// What tells one version of a file from another: which file it is (device
// and file number), how long it is, and when it was last modified and last
// changed (nanoseconds since 1970, UTC; a system that keeps no change time
// reports the modification time for both).
struct FileStamp {
  uint64_t device = 0;
  uint64_t fileId = 0;
  int64_t size = -1;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool regular = false;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of whatever `path` names now (links followed); nothing when it
// does not exist or cannot be examined.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

class FileHandle {
 public:
  enum class Mode {
    Read,              // an existing file, links followed
    ReadNoFollow,      // an existing file that is not itself a symbolic link
    WriteNoFollow,     // created when missing, contents kept; never through a link
    TruncateNoFollow,  // created when missing, emptied when present; never through a link
  };

  FileHandle(const std::filesystem::path& path, Mode mode);
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&&) = delete;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // False when the file could not be opened, or is a link where the mode
  // refuses one.
  bool IsOpen() const;
  // The stamp of the open file (not of the path a moment before).
  std::optional<FileStamp> Stamp() const;
  // Reads from the current position until `size` bytes or the end of the
  // file; the bytes read, or nothing on an error.
  std::optional<size_t> ReadUpTo(uint8_t* data, size_t size);
  // Writes all of `size` bytes at `offset`; false on any error.
  bool WriteAt(int64_t offset, const void* data, size_t size);
  // Cuts the file to `size` bytes.
  bool Truncate(int64_t size);
  // Hands the open file over as a C stream (mode as for fopen); the handle is
  // closed afterwards either way. Null when it is not open or cannot be handed over.
  FILE* ReleaseToStream(const char* mode);

 private:
  intptr_t native_;  // a file descriptor, or a system handle
};

}  // namespace zyrak
