// The simulated bench as a driver: hosts virtual instruments in-process and
// answers the same I/O control requests the real driver does. When a test
// asks (SetRecording), it records every request it receives and its
// instruments every command packet, so tests can check bytes on the wire; a
// bench chosen by an application records nothing, so its memory stays flat
// however many reads it serves.
//
// Threads: the device table (instruments, handles, the recorder, the clock)
// has its own mutex, held only to look things up, count or record; a request
// itself runs under its instrument's lock (SimInstrument.h) once the table's
// is released. Counting asks instruments whether they are present with the
// table locked: table then instrument, never the other way round.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/KernelDriver.h"
#include "sim/BenchConfig.h"
#include "sim/SimInstrument.h"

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
  size_t InstrumentCount() const;
  // Instruments stay where they are once added; the reference lasts as long
  // as the driver.
  SimInstrument& Instrument(size_t i);

  // Every request since recording was switched on. Not locked: read it only
  // while no request is under way (no worker running, or it joined).
  const std::vector<RecordedRequest>& Requests() const { return requests_; }
  void ClearRequests();
  // Recording, off until switched on, here and in every instrument (those
  // added later too). Each request recorded costs an allocation and stays
  // until cleared: for tests, not for applications.
  void SetRecording(bool on);

  int CountInterfaces(const Guid& cls) override;
  Handle Open(const Guid& cls, int index) override;
  void Close(Handle h) override;
  IoResult Control(Handle h, uint32_t code, ByteView in, MutableByteView out, Overlapped& done) override;
  std::string Name() const override { return "simulator"; }

 private:
  using Lock = std::lock_guard<std::mutex>;

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<SimInstrument>> instruments_;
  std::map<Handle, size_t> handles_;
  Handle nextHandle_ = 100;
  std::vector<RecordedRequest> requests_;
  bool recording_ = false;
  std::shared_ptr<Clock> clock_;
};

}  // namespace zyrak::sim
