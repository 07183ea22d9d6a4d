#include "color/ColorTableCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "color/ColorTableFile.h"

namespace zyrak::color {

namespace {

// A change this recent (or dated in the future) may be followed by another
// within the same timestamp tick.
bool Recent(const timespec& t, const timespec& now, int settleSeconds) {
  return t.tv_sec > now.tv_sec - settleSeconds;  // also true for a time ahead of the clock
}

// Reads up to `limit` bytes from the start of the file; false on an error.
bool ReadPrefix(int fd, size_t limit, std::vector<uint8_t>& out) {
  out.resize(limit);
  size_t got = 0;
  while (got < limit) {
    const ssize_t r = ::read(fd, out.data() + got, limit - got);
    if (r == 0) break;
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(r);
  }
  out.resize(got);
  return true;
}

}  // namespace

bool ColorTableImage::Read(int64_t offset, int32_t count, double* out) const {
  const auto bytes = static_cast<int64_t>(count) * 8;
  if (offset < 0 || count < 0 || offset + bytes > static_cast<int64_t>(bytes_.size())) return false;
  DecodeLittleEndianDoubles(bytes_.data() + offset, count, out);
  return true;
}

bool ColorTableCache::FileKey::operator==(const FileKey& o) const {
  return path == o.path && device == o.device && inode == o.inode && size == o.size &&
         modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
         changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
}

const ColorTableImage* ColorTableCache::Current(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  FileKey key{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  if (haveImage_ && !reReadNextTime_ && key == key_) return &image_;

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The key of what is read is that of the open file, not of the path a
  // moment before.
  std::vector<uint8_t> bytes;
  const bool ok = ::fstat(fd, &st) == 0 && ReadPrefix(fd, static_cast<size_t>(kColorTableBytes), bytes);
  ::close(fd);
  if (!ok) return nullptr;
  ++reads_;
  key = FileKey{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};

  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  reReadNextTime_ = Recent(st.st_mtim, now, settleSeconds_) || Recent(st.st_ctim, now, settleSeconds_);
  // Unchanged contents keep their generation, so the colour state need not
  // copy its tables again after a file was merely touched or re-read.
  if (!haveImage_ || bytes != image_.bytes_) {
    image_.bytes_ = std::move(bytes);
    ++image_.generation_;
  }
  key_ = std::move(key);
  haveImage_ = true;
  return &image_;
}

}  // namespace zyrak::color
