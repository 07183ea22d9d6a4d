/*
 * Implements the file handle over Win32 handles: stamps from handle information, opens that refuse
 * links, chunked reads, positioned writes, truncation and handing the handle to a C runtime
 * stream. INVALID_HANDLE_VALUE, held as an integer, marks a closed handle. The move constructor
 * leaves the source closed, so only one object closes a handle.
 */
#include "platform/FileHandle.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string_view>

namespace zyrak {

namespace {

// FILETIME counts 100 ns ticks since 1601; the stamp counts ns since 1970.
int64_t UnixNanoseconds(const LARGE_INTEGER& t) {
  constexpr int64_t kTicksFrom1601To1970 = 116444736000000000LL;
  return (t.QuadPart - kTicksFrom1601To1970) * 100;
}

HANDLE AsHandle(intptr_t native) { return reinterpret_cast<HANDLE>(native); }

const intptr_t kClosed = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);

std::optional<FileStamp> StampOfHandle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  // Takes two queries: the volume, file index and size come from one, and the change time from the
  // other. If either fails, there is no stamp.
  if (!GetFileInformationByHandle(h, &info) ||
      !GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
    return std::nullopt;
  FileStamp s;
  s.device = info.dwVolumeSerialNumber;
  s.fileId = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  s.size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  s.modifiedNs = UnixNanoseconds(basic.LastWriteTime);
  s.changedNs = UnixNanoseconds(basic.ChangeTime);
  // Directories, reparse points and devices are not regular; anything else is.
  s.regular = (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
  return s;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
  // FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened. Without FILE_FLAG_OPEN_REPARSE_POINT a
  // link is followed, so the stamp is that of its target.
  HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  auto s = StampOfHandle(h);
  CloseHandle(h);
  return s;
}

// The modes that refuse a link open the link itself (FILE_FLAG_OPEN_REPARSE_POINT)
// and give it up when it is one: nothing is read or written through it. The
// file is emptied only after that check, never by the open.
FileHandle::FileHandle(const std::filesystem::path& path, Mode mode) : native_(kClosed) {
  const bool write = mode == Mode::WriteNoFollow || mode == Mode::TruncateNoFollow;
  const bool noFollow = mode != Mode::Read;
  const DWORD access = write ? GENERIC_WRITE | GENERIC_READ : GENERIC_READ;
  // Writing modes create a missing file and keep an existing one; reading needs the file to exist.
  const DWORD create = write ? OPEN_ALWAYS : OPEN_EXISTING;
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE h = CreateFileW(path.c_str(), access, kShareAll, nullptr, create, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info{};
  // A handle on a link, or one whose attributes cannot be read, is closed. The object then stays
  // closed, and IsOpen reports false.
  if (noFollow && (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
    CloseHandle(h);
    return;
  }
  // A fresh handle sits at position 0, so SetEndOfFile here cuts the file to zero bytes.
  if (mode == Mode::TruncateNoFollow && !SetEndOfFile(h)) {
    CloseHandle(h);
    return;
  }
  native_ = reinterpret_cast<intptr_t>(h);
}

FileHandle::~FileHandle() {
  if (native_ != kClosed) CloseHandle(AsHandle(native_));
}

FileHandle::FileHandle(FileHandle&& other) noexcept : native_(other.native_) { other.native_ = kClosed; }

bool FileHandle::IsOpen() const { return native_ != kClosed; }

std::optional<FileStamp> FileHandle::Stamp() const {
  if (native_ == kClosed) return std::nullopt;
  return StampOfHandle(AsHandle(native_));
}

std::optional<size_t> FileHandle::ReadUpTo(uint8_t* data, size_t size) {
  if (native_ == kClosed) return std::nullopt;
  size_t got = 0;
  while (got < size) {
    // ReadFile takes a DWORD count, so reads go in pieces of at most 1 << 30 bytes. Zero bytes
    // read means end of file.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - got, 1u << 30));
    DWORD n = 0;
    if (!ReadFile(AsHandle(native_), data + got, chunk, &n, nullptr)) return std::nullopt;
    if (n == 0) break;
    got += n;
  }
  return got;
}

bool FileHandle::WriteAt(int64_t offset, const void* data, size_t size) {
  if (native_ == kClosed) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const uint64_t at = static_cast<uint64_t>(offset) + done;
    // The OVERLAPPED only carries the 64-bit position, split into low and high words. The handle
    // is not opened for overlapped I/O, so the write finishes before the call returns.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    DWORD n = 0;
    // A write reporting zero bytes counts as failure, so the loop cannot spin.
    if (!WriteFile(AsHandle(native_), bytes + done, chunk, &n, &where) || n == 0) return false;
    done += n;
  }
  return true;
}

bool FileHandle::Truncate(int64_t size) {
  if (native_ == kClosed) return false;
  LARGE_INTEGER to{};
  to.QuadPart = size;
  // The file pointer is left at `size`, so a later ReadUpTo continues from there.
  return SetFilePointerEx(AsHandle(native_), to, nullptr, FILE_BEGIN) && SetEndOfFile(AsHandle(native_));
}

FILE* FileHandle::ReleaseToStream(const char* mode) {
  if (native_ == kClosed) return nullptr;
  HANDLE h = AsHandle(native_);
  native_ = kClosed;
  // The C runtime descriptor is read-only only for modes that start with r and contain no '+'.
  const bool write = mode[0] == 'w' || mode[0] == 'a' || std::string_view(mode).find('+') != std::string_view::npos;
  // On success the descriptor owns the handle. On failure the handle is still this code's to
  // close.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), (write ? 0 : _O_RDONLY) | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  FILE* f = _fdopen(fd, mode);
  // Closing the descriptor also closes the handle it took over.
  if (f == nullptr) _close(fd);
  return f;
}

}  // namespace zyrak
