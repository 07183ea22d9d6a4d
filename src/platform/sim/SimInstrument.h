// One simulated instrument on the bus: its USB face (descriptors, names,
// endpoints, pending bulk-in transfers, faults) in front of its firmware.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/KernelDriver.h"
#include "platform/sim/BenchConfig.h"
#include "platform/sim/SimFirmware.h"

namespace zyrak::sim {

inline constexpr uint8_t kBulkOutAddress = 0x02;
inline constexpr uint8_t kBulkInAddress = 0x86;
inline constexpr uint8_t kInterruptInAddress = 0x81;

class SimInstrument {
 public:
  explicit SimInstrument(const InstrumentConfig& config);
  ~SimInstrument();

  const InstrumentConfig& Config() const { return config_; }
  SimFirmware& Firmware() { return firmware_; }

  bool Present() const { return present_; }
  // Pulls the cable: pending transfers fail at once, later requests fail.
  void Unplug();
  void Plug();
  void SetFault(Fault f);
  Fault CurrentFault() const { return fault_; }

  // Requests on an open handle of this instrument.
  IoResult Control(uint32_t code, ByteView in, MutableByteView out, Overlapped& done);
  // Fails every pending transfer (handle closed, port cycled, abort).
  void FailPending(int endpoint /* -1: all */, uint32_t error);
  // Hands queued answers to waiting bulk-in transfers.
  void DeliverAnswers();

  // The clock exposures run on: a frame is ready one integration time after
  // its start (or its trigger). Without a clock it is ready at once.
  void SetClock(std::shared_ptr<Clock> clock) { clock_ = std::move(clock); }
  // The external trigger input: an armed exposure begins now.
  void FireTrigger();

  uint32_t AbortRequests() const { return aborts_; }
  uint32_t PortCycles() const { return cycles_; }

 private:
  struct PendingIn {
    uint8_t endpoint;
    MutableByteView out;
    uint32_t dataOffset;  // 38 for buffered requests: data goes behind the block
    Overlapped* done;
  };

  IoResult ControlTransfer(ByteView in, MutableByteView out, Overlapped& done);
  IoResult DataTransfer(bool buffered, ByteView in, MutableByteView out, Overlapped& done);
  std::vector<uint8_t> StandardDescriptor(uint8_t type, uint8_t index) const;
  // Schedules the exposure a command has just begun.
  void ServiceDetector();
  void ScheduleExposure(double delayMs);

  InstrumentConfig config_;
  SimFirmware firmware_;
  bool present_ = true;
  Fault fault_ = Fault::None;
  std::deque<PendingIn> pending_;
  uint32_t aborts_ = 0;
  uint32_t cycles_ = 0;
  std::shared_ptr<Clock> clock_;
  // Timers on the clock may outlive the instrument: they hold this weakly.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zyrak::sim
