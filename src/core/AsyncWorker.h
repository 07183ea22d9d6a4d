// The worker of a channel's asynchronous read: the one thread the library
// starts. It belongs to the channel and is ended (its transfer aborted if it
// is still waiting) and joined before anything it writes goes away: before
// the channel's next read, when the channel or the devices are closed, and
// when the Library itself goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace zyrak {

class CCyUSBEndPoint;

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

}  // namespace zyrak
