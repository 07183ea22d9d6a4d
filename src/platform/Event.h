// A Win32-style event: manual or auto reset, waited on through a Clock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zyrak {

class Event {
 public:
  explicit Event(bool manualReset, bool initiallySet = false)
      : manual_(manualReset), set_(initiallySet) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  bool IsSet();
  bool ManualReset() const { return manual_; }

  // Used by the clocks: consume the signal if set (auto-reset clears it).
  bool TryConsume();
  // Real-time wait helper: waits on the condition until signalled or until the
  // predicate `stop` wakes it; returns whether it consumed a signal.
  template <class Rep, class Period>
  bool WaitReal(std::chrono::duration<Rep, Period> d) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!cv_.wait_for(lock, d, [&] { return set_; })) return false;
    if (!manual_) set_ = false;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool manual_;
  bool set_;
};

}  // namespace zyrak
