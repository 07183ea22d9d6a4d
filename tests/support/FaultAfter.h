// A driver in front of the simulated bench that gives an instrument a fault
// after a number of data transfers: the cable pulled, or the instrument gone
// silent, in the middle of a long exchange (a 64 KB dump, a text transfer).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/KernelDriver.h"
#include "sim/SimDriver.h"
#include "sim/SimInstrument.h"
#include "platform/IoctlCodes.h"

namespace zyrak::testing {

class FaultAfterDriver final : public KernelDriver {
 public:
  FaultAfterDriver(std::unique_ptr<KernelDriver> inner, sim::SimDriver& bench)
      : inner_(std::move(inner)), bench_(bench) {}

  // The fault strikes before the data transfer after `transfers` more.
  void Arm(size_t transfers, sim::Fault fault, size_t instrument = 0) {
    left_ = transfers;
    fault_ = fault;
    instrument_ = instrument;
    armed_ = true;
  }

  int CountInterfaces(const Guid& cls) override { return inner_->CountInterfaces(cls); }
  Handle Open(const Guid& cls, int index) override { return inner_->Open(cls, index); }
  void Close(Handle h) override { inner_->Close(h); }
  IoResult Control(Handle h, uint32_t code, ByteView in, MutableByteView out, Overlapped& done) override {
    if (armed_ && (code == ioctl::kDirectTransfer || code == ioctl::kBufferedTransfer)) {
      if (left_ == 0) {
        bench_.Instrument(instrument_).SetFault(fault_);
        armed_ = false;
      } else {
        --left_;
      }
    }
    return inner_->Control(h, code, in, out, done);
  }
  std::string Name() const override { return inner_->Name(); }
  void AttachClock(std::shared_ptr<Clock> clock) override { inner_->AttachClock(std::move(clock)); }

 private:
  std::unique_ptr<KernelDriver> inner_;
  sim::SimDriver& bench_;
  size_t left_ = 0;
  sim::Fault fault_ = sim::Fault::None;
  size_t instrument_ = 0;
  bool armed_ = false;
};

}  // namespace zyrak::testing
