#include "core/CallLocks.h"

#include "core/Discovery.h"
#include "core/EntryFrame.h"
#include "core/Library.h"

namespace zyrak {

namespace {
// Calls on this thread that are still running: a handler called back from
// inside a call runs a nested one, which must not remove the temp directory
// its outer call is still using.
thread_local int tCallDepth = 0;
}  // namespace

CallLocks::CallLocks(Library& lib, LockScope scope, int32_t ch, unsigned steps) : lib_(lib), steps_(steps) {
  held_.emplace(lib.locks, scope, ch);
  if (scope != LockScope::kEverything && (steps & entry::kDiscover) != 0) {
    steps_ = steps & ~entry::kDiscover;
    // InitFlag changes only under every lock, so any one of them reads it
    // safely; discovery itself needs them all, taken afresh in order.
    if (lib.initFlag == 0) {
      held_.reset();
      {
        HeldLocks all(lib.locks, LockScope::kEverything, ch);
        if (lib.initFlag == 0) RunDiscovery(lib);
      }
      held_.emplace(lib.locks, scope, ch);
    }
  }
  ++tCallDepth;
}

CallLocks::~CallLocks() {
  --tCallDepth;
  if (tCallDepth == 0 && held_->HoldsTables()) lib_.tempDir.Remove();
  held_.reset();
}

}  // namespace zyrak
