// The worker of a channel's asynchronous read: the one thread the library
// starts. It belongs to the channel and holds none of the library's locks, so
// the thread that ends or waits for it may hold any of them. It is settled
// before the channel's pipe is read by anything else (a bounded transfer is
// let finish, so its frame is not left for the next reader to find), and
// ended, its transfer aborted if still waiting, before anything it uses goes
// away: when the channel or the devices are closed, at discovery and when the
// Library itself goes.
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
  // End aborts, and `timeoutMs` the time-out of its transfer (0xFFFFFFFF: no
  // limit). A previous worker is ended first.
  void Start(CCyUSBEndPoint* endpoint, uint32_t timeoutMs, std::function<void()> work);
  // Whether a thread was started and has not been joined.
  bool Joinable() const { return thread_.joinable(); }
  bool Finished() const { return finished_.load(); }
  // Waits up to `realMs` of real time for the work to finish by itself, and
  // joins the thread when it has. True when no thread is left.
  bool WaitFinished(uint32_t realMs);
  // Lets a transfer with a time-out finish by itself (its frame arrives or its
  // time runs out), and ends one without a limit. Nothing is left running.
  void Settle();
  // Ends the work now: aborts the pipe while the work is still blocked in its
  // transfer, then joins. Nothing is left running afterwards.
  void End();

 private:
  std::thread thread_;
  std::atomic<bool> finished_{true};
  CCyUSBEndPoint* endpoint_ = nullptr;
  uint32_t timeoutMs_ = 0;
};

}  // namespace zyrak
