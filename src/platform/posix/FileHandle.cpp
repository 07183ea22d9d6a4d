/*
 * Implements the file handle over POSIX descriptors: opening by mode, stamps from stat, full
 * reads, positioned writes, truncation and handing the descriptor to a stdio stream. A negative
 * descriptor marks a closed handle, and every method checks for it first. The move constructor
 * leaves the source at -1, so only one object closes a descriptor.
 */
#include "platform/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zyrak {

namespace {

// Folds seconds and nanoseconds into one count: 2 s and 500 ns give 2000000500.
int64_t Nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

FileStamp FromStat(const struct stat& st) {
  FileStamp s;
  s.device = static_cast<uint64_t>(st.st_dev);
  s.fileId = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<int64_t>(st.st_size);
  s.modifiedNs = Nanoseconds(st.st_mtim);
  s.changedNs = Nanoseconds(st.st_ctim);
  s.regular = S_ISREG(st.st_mode);
  return s;
}

int OpenFlags(FileHandle::Mode mode) {
  switch (mode) {
    case FileHandle::Mode::Read: return O_RDONLY | O_CLOEXEC;
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
    case FileHandle::Mode::ReadNoFollow: return O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
    case FileHandle::Mode::WriteNoFollow: return O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    case FileHandle::Mode::TruncateNoFollow: return O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
  }
  // Reached only for a value outside the enumerators, which then opens read-only.
  return O_RDONLY | O_CLOEXEC;
}

}  // namespace

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
  struct stat st {};
  // stat follows symbolic links, so the stamp describes the file a link points to.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FromStat(st);
}

// A truncated work file is a fresh result for the user to read (0644); the
// rewritten one keeps the umask's say (0666).
FileHandle::FileHandle(const std::filesystem::path& path, Mode mode)
    : native_(::open(path.c_str(), OpenFlags(mode), mode == Mode::TruncateNoFollow ? 0644 : 0666)) {}

FileHandle::~FileHandle() {
  if (native_ >= 0) ::close(static_cast<int>(native_));
}

FileHandle::FileHandle(FileHandle&& other) noexcept : native_(other.native_) { other.native_ = -1; }

bool FileHandle::IsOpen() const { return native_ >= 0; }

std::optional<FileStamp> FileHandle::Stamp() const {
  struct stat st {};
  if (native_ < 0 || ::fstat(static_cast<int>(native_), &st) != 0) return std::nullopt;
  return FromStat(st);
}

std::optional<size_t> FileHandle::ReadUpTo(uint8_t* data, size_t size) {
  if (native_ < 0) return std::nullopt;
  size_t got = 0;
  while (got < size) {
    // read may return fewer bytes than asked. The loop continues until `size` bytes or end of
    // file, so a short result means the file ended. An interrupted read is retried.
    const ssize_t r = ::read(static_cast<int>(native_), data + got, size - got);
    if (r == 0) break;
    if (r < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    got += static_cast<size_t>(r);
  }
  return got;
}

bool FileHandle::WriteAt(int64_t offset, const void* data, size_t size) {
  if (native_ < 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    // pwrite writes at an explicit position without moving the descriptor's offset.
    const ssize_t r = ::pwrite(static_cast<int>(native_), bytes + done, size - done,
                               static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (r < 0 && errno == EINTR) continue;
    // A write of zero bytes would loop forever, so it counts as a failure like an error.
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

bool FileHandle::Truncate(int64_t size) {
  return native_ >= 0 && ::ftruncate(static_cast<int>(native_), static_cast<off_t>(size)) == 0;
}

FILE* FileHandle::ReleaseToStream(const char* mode) {
  if (native_ < 0) return nullptr;
  const int fd = static_cast<int>(native_);
  // The handle gives up the descriptor before fdopen and closes it itself if fdopen fails, so
  // either the stream owns it or it is closed.
  native_ = -1;
  FILE* f = ::fdopen(fd, mode);
  if (f == nullptr) ::close(fd);
  return f;
}

}  // namespace zyrak
