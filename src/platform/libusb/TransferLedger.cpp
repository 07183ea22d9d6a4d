#include "platform/libusb/TransferLedger.h"

#include "platform/Completion.h"

namespace zyrak::libusb {

uint64_t TransferLedger::AddLocked(const Entry& e) {
  const uint64_t id = ++submitted_;
  pending_.emplace(id, e);
  return id;
}

bool TransferLedger::Finish(uint64_t id, const std::function<void(Overlapped&)>& complete) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = pending_.find(id);
  if (it == pending_.end()) return false;
  const bool live = it->second.done != nullptr;
  // Completed under the lock: a canceller giving up at this moment either
  // sees the entry gone or orphans it before this runs, never both.
  if (live) complete(*it->second.done);
  pending_.erase(it);
  settled_.notify_all();
  return live;
}

bool TransferLedger::CancelAndWait(const std::function<bool(const Entry&)>& matches,
                                   const std::function<void(void*)>& cancel, std::chrono::milliseconds bound,
                                   uint32_t error) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::vector<uint64_t> cancelled;
  for (const auto& [id, e] : pending_) {
    if (e.done == nullptr || !matches(e)) continue;
    cancel(e.transfer);
    cancelled.push_back(id);
  }
  // Only the transfers cancelled here are waited for (by number: a record's
  // memory may be reused by a transfer another thread submits meanwhile).
  const bool settled = settled_.wait_for(lock, bound, [&] {
    for (uint64_t id : cancelled)
      if (pending_.count(id) != 0) return false;
    return true;
  });
  if (settled) return true;
  for (uint64_t id : cancelled) {
    auto it = pending_.find(id);
    if (it == pending_.end() || it->second.done == nullptr) continue;
    CompleteRequest(*it->second.done, 0, error);
    it->second.done = nullptr;
  }
  return false;
}

size_t TransferLedger::InFlight() {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}

}  // namespace zyrak::libusb
