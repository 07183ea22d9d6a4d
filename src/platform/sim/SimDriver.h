// The simulated bench as a driver: hosts virtual instruments in-process and
// answers the same I/O control requests the real driver does. Records every
// request it receives so tests can check bytes on the wire.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/KernelDriver.h"
#include "platform/sim/BenchConfig.h"
#include "platform/sim/SimInstrument.h"

namespace zyrak::sim {

struct RecordedRequest {
  int instrument = -1;  // index in the bench, -1 for a bad handle
  uint32_t code = 0;
  std::vector<uint8_t> in;
  size_t outSize = 0;
};

class SimDriver final : public KernelDriver {
 public:
  SimDriver() = default;
  explicit SimDriver(const BenchConfig& bench);
  ~SimDriver() override;

  SimInstrument& Add(const InstrumentConfig& config);
  // The clock the instruments time their exposures on (the library's own);
  // instruments added later get it too.
  void SetClock(std::shared_ptr<Clock> clock);
  void AttachClock(std::shared_ptr<Clock> clock) override { SetClock(std::move(clock)); }
  size_t InstrumentCount() const { return instruments_.size(); }
  SimInstrument& Instrument(size_t i) { return *instruments_.at(i); }

  const std::vector<RecordedRequest>& Requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }
  // Recording costs an allocation per request; benchmarks turn it off.
  void SetRecording(bool on) { recording_ = on; }

  int CountInterfaces(const Guid& cls) override;
  Handle Open(const Guid& cls, int index) override;
  void Close(Handle h) override;
  IoResult Control(Handle h, uint32_t code, ByteView in, MutableByteView out, Overlapped& done) override;
  std::string Name() const override { return "simulator"; }

 private:
  std::vector<std::unique_ptr<SimInstrument>> instruments_;
  std::map<Handle, size_t> handles_;
  Handle nextHandle_ = 100;
  std::vector<RecordedRequest> requests_;
  bool recording_ = true;
  std::shared_ptr<Clock> clock_;
};

}  // namespace zyrak::sim
