#include "platform/Event.h"

namespace zyrak {

void Event::Set() {
  // Notified under the lock: a waiter that wakes may destroy the event (a
  // transfer's event lives on its stack), so nothing may touch it after the
  // lock is released.
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = true;
  cv_.notify_all();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

bool Event::IsSet() {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

bool Event::TryConsume() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!set_) return false;
  if (!manual_) set_ = false;
  return true;
}

}  // namespace zyrak
