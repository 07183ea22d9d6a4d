// The colour table file decoded once and kept in the colour state, so that a
// colour calculation does not open and decode it again. Every use still
// looks at the file (one stat()), and the file is read again whenever it is
// not the one decoded: another path, device, inode, size, modification or
// change time. A file changed less than two seconds before it was read is
// read again at its next use as well: a rewrite in place within the file
// system's timestamp granularity could leave all of those fields as they
// were. So a table replaced while the program runs is always picked up at
// the next calculation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileHandle.h"

namespace zyrak::color {

// The file's contents as doubles (at most the table's size is read).
class ColorTableImage {
 public:
  // count doubles from byte `offset` into out; false, with out untouched,
  // when the file is too short to hold them.
  bool Read(int64_t offset, int32_t count, double* out) const;

  // Changes whenever the decoded contents change (never 0).
  uint64_t Generation() const { return generation_; }

 private:
  friend class ColorTableCache;
  std::vector<uint8_t> bytes_;
  uint64_t generation_ = 0;
};

class ColorTableCache {
 public:
  // A file changed less than settleSeconds before it was read is read again
  // at its next use (tests of the other rules pass 0).
  explicit ColorTableCache(int settleSeconds = 2) : settleSeconds_(settleSeconds) {}

  // The table file at `path` as it is now, or null when it cannot be opened
  // or read.
  const ColorTableImage* Current(const std::string& path);

  // How many times a file was opened and read (tests).
  uint64_t Reads() const { return reads_; }

 private:
  struct FileKey {
    std::string path;
    FileStamp stamp;
    friend bool operator==(const FileKey&, const FileKey&) = default;
  };

  int settleSeconds_;
  FileKey key_;
  bool reReadNextTime_ = true;
  ColorTableImage image_;
  bool haveImage_ = false;
  uint64_t reads_ = 0;
};

// Which contents the table arrays of the colour state hold: the generation
// of the decoded file and the block's offset, packed as
// generation << 20 | offset; 0 when unknown. The loader skips a block the
// array already holds.
struct LoadedTables {
  uint64_t observer = 0, illuminant = 0, photopic = 0, scotopic = 0, samples = 0, locus = 0;
  // What the weighting table was built from.
  uint64_t weightsObserver = 0, weightsIlluminant = 0;
  bool weightsWithIlluminant = false;
};

}  // namespace zyrak::color
