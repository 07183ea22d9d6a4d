// The frame every export runs in: its argument checks, the locks it needs
// (core/LibraryLocks.h), the entry steps it needs (core/EntryFrame.h), then
// one call into the feature, whose status it returns. All of it runs inside
// Guard, so nothing throws across the C ABI.
//
//   Command(ch, steps, [args,] body)           an instrument export on a channel;
//                                              args are checked after the entry steps
//   CommandArgsFirst(first, ch, steps, [args,] body)
//                                              the same with checks that come before
//                                              anything else, the channel included
//   LibraryCommand(steps, [args,] body)        entry steps for an export that names
//                                              no channel (or tests it itself)
//   LibraryCall([args,] body)                  no entry step: exports that use only the
//                                              Library's own state (toolbox, colour,
//                                              identification, table reads)
//   LibraryValue(onException, body)            the same where an escaping exception must
//                                              give something else than -1 (a double, 0)
//   WholeLibraryCall(body), WholeLibraryValue(onException, body)
//                                              LibraryCall / LibraryValue for exports that
//                                              rebuild or drop every row (discovery, close,
//                                              the driver choice)
//
// Locks: a Command takes its channel's lock and the tables lock; with
// entry::kOwnRow (the reads) only its channel's lock, with entry::kWholeLibrary
// every lock. LibraryCommand works on any row and takes every lock; LibraryCall
// and LibraryValue take the tables lock. They are held until the export returns.
//
// `body` takes the Library and returns the export's result.
#pragma once

#include <cstdint>

#include "api/ArgumentChecks.h"
#include "api/TheLibrary.h"
#include "core/CallLocks.h"
#include "core/EntryFrame.h"
#include "core/ExportGuard.h"

namespace zyrak {

namespace frame {

// The locks of a channel export, from its flags.
constexpr LockScope CommandScope(unsigned steps) {
  if ((steps & entry::kWholeLibrary) != 0) return LockScope::kEverything;
  if ((steps & entry::kOwnRow) != 0) return LockScope::kRow;
  return LockScope::kRowAndTables;
}

// The whole sequence; the named frames below are its common shapes.
template <class F>
int32_t Run(const Args& first, LockScope scope, int32_t ch, unsigned steps, const Args& args, F& body) {
  return Guard([&]() -> int32_t {
    if (auto r = first.Refusal()) return *r;
    Library& lib = TheLibrary();
    CallLocks locks(lib, scope, ch, steps);
    if (auto r = Enter(lib, ch, locks.Steps())) return *r;
    if (auto r = args.Refusal()) return *r;
    return body(lib);
  });
}

// Channel argument of the frames that test no channel.
inline constexpr int32_t kNoChannel = 0;

}  // namespace frame

template <class F>
int32_t Command(int32_t ch, unsigned steps, const Args& args, F&& body) {
  return frame::Run(Args(), frame::CommandScope(steps), ch, steps, args, body);
}

template <class F>
int32_t Command(int32_t ch, unsigned steps, F&& body) {
  return frame::Run(Args(), frame::CommandScope(steps), ch, steps, Args(), body);
}

template <class F>
int32_t CommandArgsFirst(const Args& first, int32_t ch, unsigned steps, const Args& args, F&& body) {
  return frame::Run(first, frame::CommandScope(steps), ch, steps, args, body);
}

template <class F>
int32_t CommandArgsFirst(const Args& first, int32_t ch, unsigned steps, F&& body) {
  return frame::Run(first, frame::CommandScope(steps), ch, steps, Args(), body);
}

template <class F>
int32_t LibraryCommand(unsigned steps, const Args& args, F&& body) {
  return frame::Run(Args(), LockScope::kEverything, frame::kNoChannel, steps & ~entry::kChannel, args, body);
}

template <class F>
int32_t LibraryCommand(unsigned steps, F&& body) {
  return LibraryCommand(steps, Args(), body);
}

template <class F>
int32_t LibraryCall(const Args& args, F&& body) {
  return frame::Run(Args(), LockScope::kTables, frame::kNoChannel, entry::kNone, args, body);
}

template <class F>
int32_t LibraryCall(F&& body) {
  return frame::Run(Args(), LockScope::kTables, frame::kNoChannel, entry::kNone, Args(), body);
}

template <class T, class F>
T LibraryValue(T onException, F&& body) {
  return GuardValue<T>(
      [&]() -> T {
        Library& lib = TheLibrary();
        CallLocks locks(lib, LockScope::kTables, frame::kNoChannel, entry::kNone);
        return body(lib);
      },
      onException);
}

template <class F>
int32_t WholeLibraryCall(F&& body) {
  return frame::Run(Args(), LockScope::kEverything, frame::kNoChannel, entry::kNone, Args(), body);
}

template <class T, class F>
T WholeLibraryValue(T onException, F&& body) {
  return GuardValue<T>(
      [&]() -> T {
        Library& lib = TheLibrary();
        CallLocks locks(lib, LockScope::kEverything, frame::kNoChannel, entry::kNone);
        return body(lib);
      },
      onException);
}

}  // namespace zyrak
