/*
 * Takes one scope's locks in the library's order, row locks by rising channel and then the tables
 * lock, and releases them in reverse.
 */
#include "core/LibraryLocks.h"

namespace zyrak {

HeldLocks::HeldLocks(LibraryLocks& locks, LockScope scope, int32_t ch) {
  // A bad channel cannot index a row lock, so the call falls back to holding only the tables lock.
  if (!ValidChannel(ch) && (scope == LockScope::kRow || scope == LockScope::kRowAndTables)) scope = LockScope::kTables;
  switch (scope) {
    case LockScope::kEverything:
      for (int32_t i = 0; i < kChannelCount; ++i) Take(locks.Row(i));
      break;
    case LockScope::kRow:
    case LockScope::kRowAndTables:
      Take(locks.Row(ch));
      break;
    case LockScope::kTables:
      break;
  }
  // Only kRow skips the tables lock; every other scope takes it last, after its rows.
  if (scope != LockScope::kRow) {
    Take(locks.Tables());
    holdsTables_ = true;
  }
}

HeldLocks::~HeldLocks() {
  while (count_ > 0) held_[--count_]->unlock();
}

void HeldLocks::Take(std::recursive_mutex& m) {
  m.lock();
  held_[count_++] = &m;
}

}  // namespace zyrak
