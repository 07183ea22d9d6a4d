// The transfers of one opened device that are still in flight, and the
// bounded wait for them. A transfer is finished exactly once: by its callback,
// or, when a cancelled transfer's callback does not come within the bound (a
// device that vanished mid-transfer can keep it away for a long time), by the
// canceller, which then fails its completion record and marks it orphaned.
// An orphan's late callback only frees what the transfer itself owns; it
// never touches the requester's record or buffers again. No libusb call
// happens here: the cancel is handed in.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/KernelDriver.h"

namespace zyrak::libusb {

class TransferLedger {
 public:
  struct Entry {
    uint8_t endpoint = 0;
    zyrak::Handle owner = kInvalidHandle;
    Overlapped* done = nullptr;  // null once orphaned
    void* transfer = nullptr;    // handed to the cancel function
  };

  // Registration happens under the ledger's lock so a submit and its entry
  // appear together to a concurrent cancel.
  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }
  uint64_t AddLocked(const Entry& e);
  // Takes back an entry whose transfer could not be started.
  void ForgetLocked(uint64_t id) { pending_.erase(id); }

  // The callback's part: runs `complete` on the record unless the transfer
  // was orphaned, then forgets the entry. False for an orphan.
  bool Finish(uint64_t id, const std::function<void(Overlapped&)>& complete);

  // Cancels every entry `matches` accepts and waits up to `bound` for their
  // callbacks. Those still missing then are completed with `error` and
  // orphaned; returns false if there were any.
  bool CancelAndWait(const std::function<bool(const Entry&)>& matches, const std::function<void(void*)>& cancel,
                     std::chrono::milliseconds bound, uint32_t error);

  size_t InFlight();  // orphans included

 private:
  std::mutex mutex_;
  std::condition_variable settled_;
  std::map<uint64_t, Entry> pending_;  // by submission number
  uint64_t submitted_ = 0;
};

}  // namespace zyrak::libusb
