/*
 * Run copies the caller's input into a heap Request and issues it. A pending request is waited for
 * on the given clock, then cancelled and waited for in real time. One that still has not completed
 * moves into unfinished_. Each later Run, each Unfinished call and the destructor sweep that list
 * under the mutex, freeing entries whose event is set.
 */
#include "usb/RequestKeeper.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Event.h"

namespace zyrak {

struct RequestKeeper::Request {
  // The out buffer starts zero-filled at the caller's size, and overlapped points at this
  // request's own event, so completion signals memory the keeper owns.
  Request(ByteView inBytes, size_t outSize) : in(inBytes.begin(), inBytes.end()), out(outSize, 0) {
    overlapped.event = &done;
  }
  Event done{/*manualReset=*/true};  // manual: stays readable as set once completed
  Overlapped overlapped;
  std::vector<uint8_t> in;
  std::vector<uint8_t> out;
};

RequestKeeper::RequestKeeper() = default;

RequestKeeper::~RequestKeeper() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& r : unfinished_) {
    if (r->done.IsSet()) r.reset();
    else (void)r.release();  // the driver still holds it: left to the driver
  }
}

IoResult RequestKeeper::Run(KernelDriver& driver, Clock& clock, Handle h, uint32_t code, ByteView in,
                            MutableByteView out, uint32_t timeoutMs) {
  // Sweeping here first keeps abandoned requests that have since completed from piling up across
  // calls.
  FreeCompleted();
  auto r = std::make_unique<Request>(in, out.size());
  IoResult result = driver.Control(h, code, r->in, r->out, r->overlapped);
  if (result.status == IoStatus::Pending) {
    bool finished = clock.Wait(r->done, timeoutMs);
    if (!finished) {
      driver.Cancel(h, r->overlapped);
      finished = r->done.WaitReal(std::chrono::milliseconds(kCancelGraceMs));
      if (!finished) {
        // Ownership moves to the keeper, so the buffers outlive this call while the driver may
        // still write into them.
        Keep(std::move(r));
        return {IoStatus::Failed, 0, syserr::kSemTimeout};
      }
    }
    const Overlapped& ov = r->overlapped;
    result = {ov.error == 0 ? IoStatus::Done : IoStatus::Failed, ov.bytes, ov.error};
  }
  if (result.status == IoStatus::Done) {
    // Copies at most what the caller's view holds: a driver reporting 256 bytes into a 4-byte out
    // copies 4 bytes, while result.bytes stays 256.
    const size_t n = std::min<size_t>(result.bytes, out.size());
    if (n > 0) std::memcpy(out.data(), r->out.data(), n);
  }
  return result;
}

size_t RequestKeeper::Unfinished() {
  FreeCompleted();
  std::lock_guard<std::mutex> lock(mutex_);
  return unfinished_.size();
}

void RequestKeeper::Keep(std::unique_ptr<Request> r) {
  std::lock_guard<std::mutex> lock(mutex_);
  unfinished_.push_back(std::move(r));
}

void RequestKeeper::FreeCompleted() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(unfinished_, [](const std::unique_ptr<Request>& r) { return r->done.IsSet(); });
}

}  // namespace zyrak
