// I/O control requests other than data transfers (versions, names, address,
// port cycle, abort) run to their end for a caller that only wants the answer.
// Each request's completion record, event and buffers live on the heap, kept
// by a RequestKeeper until the driver has completed the request: one that
// does not finish in time is cancelled and waited for a while, and should the
// driver still complete it later, from its own thread, it writes into memory
// that is still there rather than into a caller's stack long gone.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/KernelDriver.h"

namespace zyrak {

class Clock;

class RequestKeeper {
 public:
  RequestKeeper();
  // Frees the requests the driver has completed since. One it never
  // completed stays allocated on purpose: the driver may still write into it.
  ~RequestKeeper();
  RequestKeeper(const RequestKeeper&) = delete;
  RequestKeeper& operator=(const RequestKeeper&) = delete;

  // Real milliseconds a cancelled request gets to come back before its
  // caller gives up on it (and the keeper holds on to it).
  static constexpr uint32_t kCancelGraceMs = 1000;

  // One request: waits up to `timeoutMs` on `clock` when it is pending; on
  // time-out cancels it and waits for it up to kCancelGraceMs of real time.
  // Done with the bytes returned (the answer copied to `out`), or Failed
  // with the driver's error, or kSemTimeout when it did not come back.
  IoResult Run(KernelDriver& driver, Clock& clock, Handle h, uint32_t code, ByteView in, MutableByteView out,
               uint32_t timeoutMs);

  // Requests given up on that the driver has not completed yet.
  size_t Unfinished();

 private:
  struct Request;
  void Keep(std::unique_ptr<Request> r);
  void FreeCompleted();

  std::mutex mutex_;  // the worker's abort and its owner's may meet here
  std::vector<std::unique_ptr<Request>> unfinished_;
};

}  // namespace zyrak
