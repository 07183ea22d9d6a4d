// The asynchronous read: the one thread the library starts. It blocks in one
// bulk-in transfer of the channel's frame, fills the channel's transfer record
// and signals its Done event. The worker belongs to the channel; it is ended
// (its transfer aborted if it is still waiting) and joined before anything it
// writes goes away: before the channel's next read, when the channel or the
// devices are closed, and when the Library itself goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace zyrak {
class Library;
class CCyUSBEndPoint;
}  // namespace zyrak

namespace zyrak::acquire {

class AsyncWorker {
 public:
  AsyncWorker() = default;
  ~AsyncWorker() { End(); }
  AsyncWorker(const AsyncWorker&) = delete;
  AsyncWorker& operator=(const AsyncWorker&) = delete;

  // Runs `work` on a new thread; `endpoint` is the pipe it blocks on, which
  // End aborts. A previous worker is ended first.
  void Start(CCyUSBEndPoint* endpoint, std::function<void()> work);
  // Whether a thread was started and has not been joined.
  bool Joinable() const { return thread_.joinable(); }
  bool Finished() const { return finished_.load(); }
  // Waits up to `realMs` of real time for the work to finish by itself, and
  // joins the thread when it has. True when no thread is left.
  bool WaitFinished(uint32_t realMs);
  // Ends the work now: aborts the pipe while the work is still blocked in its
  // transfer, then joins. Nothing is left running afterwards.
  void End();

 private:
  std::thread thread_;
  std::atomic<bool> finished_{true};
  CCyUSBEndPoint* endpoint_ = nullptr;
};

// zyrakSendCmd4Int: fills the transfer record, starts the worker on the
// channel's frame, sends the start packet. 1; -1 for a channel that cannot be
// read (never readied, no instrument).
int32_t StartAsyncRead(Library& lib, int32_t trigger, int32_t ch);
// Waits (real time) for the channel's worker to finish and joins it; the
// transfer record's Status afterwards, or 0 when it did not finish in time.
int32_t WaitAsyncRead(Library& lib, int32_t ch, uint32_t realMs);
// Ends the channel's worker (all channels for ch < 0); see AsyncWorker::End.
void EndAsyncRead(Library& lib, int32_t ch);

}  // namespace zyrak::acquire
