// The instruments' kernel driver on Windows: device interfaces of the
// instrument class found through SetupDi, each opened by its interface path
// (overlapped), and every request one DeviceIoControl with the codes and
// the request block of the seam's contract. A request the driver leaves
// pending is finished from the system's thread pool once its overlapped
// I/O completes: the completion record is filled and its event set.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/KernelDriver.h"

namespace zyrak {

class KernelIoDriver final : public KernelDriver {
 public:
  KernelIoDriver() = default;
  ~KernelIoDriver() override;

  int CountInterfaces(const Guid& cls) override;
  Handle Open(const Guid& cls, int index) override;
  void Close(Handle h) override;
  IoResult Control(Handle h, uint32_t code, ByteView in, MutableByteView out, Overlapped& done) override;
  void Cancel(Handle h, Overlapped& done) override;
  std::string Name() const override { return "kernel driver"; }

  struct PendingRequest;
  // From the completion callback: the request is no longer pending.
  void RequestDone(PendingRequest* request);

 private:
  HANDLE Lookup(Handle h);

  std::mutex mutex_;
  std::map<Handle, HANDLE> open_;
  std::map<Overlapped*, PendingRequest*> pending_;
  // Close waits on it for the last pending request of its handle.
  std::condition_variable requestsFinished_;
  Handle next_ = 1;
};

// The interface path of the index-th present interface of `cls`; empty when
// there is none.
std::string InterfacePath(const Guid& cls, int index);

}  // namespace zyrak
