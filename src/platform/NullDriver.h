// A driver with no devices: what the library runs on when no real transport
// is available and no bench was chosen. Every instrument call then returns -1.
#pragma once

#include "platform/KernelDriver.h"

namespace zyrak {

class NullDriver final : public KernelDriver {
 public:
  int CountInterfaces(const Guid&) override { return 0; }
  Handle Open(const Guid&, int) override { return kInvalidHandle; }
  void Close(Handle) override {}
  IoResult Control(Handle, uint32_t, ByteView, MutableByteView, Overlapped& done) override {
    done.complete = true;
    done.error = syserr::kInvalidHandle;
    return {IoStatus::Failed, 0, syserr::kInvalidHandle};
  }
  std::string Name() const override { return "none"; }
};

}  // namespace zyrak
