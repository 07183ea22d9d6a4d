// The locks that let calls on different channels run on different threads.
//
// One lock per channel row, and one for the library-wide tables: what
// discovery found (device count, probe device, laser index, identity blocks),
// the shared and laser packets, the EEPROM image and the EEPROM bookkeeping,
// the colour and identification state, the side-line and front-end
// remembered values, the private temp directory with its parameter file.
// The export frame takes the locks an export needs before its entry steps and
// holds them to the end of the call, always in one order: channel locks by
// rising channel number, then the tables lock. Nothing takes a lock out of
// that order, so no two calls can ever wait for each other in a circle.
//
// What each lock guards follows from who takes it:
//  - a read (LockScope::kRow) holds only its channel's lock. It touches its
//    own row, its own low-noise block and worker, and the process-wide
//    scalars, which are atomic. So a row field a read uses is written only
//    under that row's lock.
//  - every other instrument export holds its channel's lock and the tables
//    lock (kRowAndTables); exports that name no channel hold the tables lock
//    (kTables). Everything else in the Library is therefore written only
//    under the tables lock.
//  - discovery, closing the devices, the driver choice and the exports that
//    work on several rows hold every lock (kEverything).
//
// The locks are recursive: a message or file-dialog handler that calls back
// into the library on the same thread takes them again without waiting.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "core/ChannelRow.h"

namespace zyrak {

enum class LockScope {
  kTables,        // the library-wide tables
  kRow,           // one channel's row
  kRowAndTables,  // one channel's row, then the tables
  kEverything,    // every row, then the tables
};

class LibraryLocks {
 public:
  LibraryLocks() = default;
  LibraryLocks(const LibraryLocks&) = delete;
  LibraryLocks& operator=(const LibraryLocks&) = delete;

  std::recursive_mutex& Row(int32_t ch) { return rows_[static_cast<size_t>(ch)]; }
  std::recursive_mutex& Tables() { return tables_; }

 private:
  std::array<std::recursive_mutex, kChannelCount> rows_;
  std::recursive_mutex tables_;
};

// The locks of one scope, taken in the library's order on construction and
// released in reverse on destruction. A scope naming a channel outside the
// table holds the tables lock instead (the call only refuses the channel).
class HeldLocks {
 public:
  HeldLocks(LibraryLocks& locks, LockScope scope, int32_t ch);
  ~HeldLocks();
  HeldLocks(const HeldLocks&) = delete;
  HeldLocks& operator=(const HeldLocks&) = delete;

  // Whether the tables lock is among the held ones.
  bool HoldsTables() const { return holdsTables_; }

 private:
  void Take(std::recursive_mutex& m);

  std::array<std::recursive_mutex*, kChannelCount + 1> held_{};
  size_t count_ = 0;
  bool holdsTables_ = false;
};

}  // namespace zyrak
