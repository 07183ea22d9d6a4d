// The locks one export call holds (core/LibraryLocks.h), and the tidying up
// when it ends. The export frame makes one of these before the entry steps.
#pragma once

#include <cstdint>
#include <optional>

#include "core/LibraryLocks.h"

namespace zyrak {

class Library;

class CallLocks {
 public:
  // Takes the locks of `scope`. Discovery rebuilds every row, so when `steps`
  // ask for it and none has run it runs first, under every lock, before the
  // call's own locks are taken; the entry steps left for the call (Steps())
  // then never discover under fewer locks.
  CallLocks(Library& lib, LockScope scope, int32_t ch, unsigned steps);
  // The outermost call on this thread that held the tables lock removes the
  // private temp directory it may have made; then the locks are released.
  ~CallLocks();
  CallLocks(const CallLocks&) = delete;
  CallLocks& operator=(const CallLocks&) = delete;

  unsigned Steps() const { return steps_; }

 private:
  Library& lib_;
  unsigned steps_;
  std::optional<HeldLocks> held_;
};

}  // namespace zyrak
