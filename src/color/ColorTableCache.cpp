#include "color/ColorTableCache.h"

#include <chrono>

#include "color/ColorTableFile.h"

namespace zyrak::color {

namespace {

// A change this recent (or dated in the future) may be followed by another
// within the same timestamp tick.
bool Recent(int64_t stampNs, int64_t nowNs, int settleSeconds) {
  constexpr int64_t kNsPerSecond = 1000000000;
  const auto seconds = [](int64_t ns) { return ns >= 0 ? ns / kNsPerSecond : (ns - kNsPerSecond + 1) / kNsPerSecond; };
  return seconds(stampNs) > seconds(nowNs) - settleSeconds;  // also true for a time ahead of the clock
}

}  // namespace

bool ColorTableImage::Read(int64_t offset, int32_t count, double* out) const {
  const auto bytes = static_cast<int64_t>(count) * 8;
  if (offset < 0 || count < 0 || offset + bytes > static_cast<int64_t>(bytes_.size())) return false;
  DecodeLittleEndianDoubles(bytes_.data() + offset, count, out);
  return true;
}

const ColorTableImage* ColorTableCache::Current(const std::string& path) {
  const auto now = StampOf(path);
  if (!now) return nullptr;
  FileKey key{path, *now};
  if (haveImage_ && !reReadNextTime_ && key == key_) return &image_;

  FileHandle file(path, FileHandle::Mode::Read);
  // The key of what is read is that of the open file, not of the path a
  // moment before.
  const auto opened = file.Stamp();
  if (!opened) return nullptr;
  std::vector<uint8_t> bytes(static_cast<size_t>(kColorTableBytes));
  const auto got = file.ReadUpTo(bytes.data(), bytes.size());
  if (!got) return nullptr;
  bytes.resize(*got);
  ++reads_;
  key = FileKey{path, *opened};

  const int64_t nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
  reReadNextTime_ = Recent(opened->modifiedNs, nowNs, settleSeconds_) || Recent(opened->changedNs, nowNs, settleSeconds_);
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
