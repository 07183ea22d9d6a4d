// One simulated instrument on the bus: its USB face (descriptors, names,
// endpoints, pending bulk-in transfers, faults) in front of its firmware.
//
// Threads: the asynchronous read's worker waits in a bulk-in transfer while
// the caller's thread sends commands or aborts that transfer, and exposures
// finish from clock timers run by whichever thread sleeps or waits on the
// clock. So every public member takes the instrument's one mutex, and so do
// the timers; nothing under it blocks or calls back out of the instrument.
// Completions are signalled with the mutex held: Event::Set takes only the
// event's own mutex, which no thread holds while it calls into the simulator,
// so this cannot deadlock, and a requester that finds its transfer gone
// (after an abort) also finds it signalled.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Clock.h"
#include "platform/KernelDriver.h"
#include "sim/BenchConfig.h"
#include "sim/SimFirmware.h"

namespace zyrak::sim {

inline constexpr uint8_t kBulkOutAddress = 0x02;
inline constexpr uint8_t kBulkInAddress = 0x86;
inline constexpr uint8_t kInterruptInAddress = 0x81;

class SimInstrument {
 public:
  explicit SimInstrument(const InstrumentConfig& config);
  ~SimInstrument();
  SimInstrument(const SimInstrument&) = delete;
  SimInstrument& operator=(const SimInstrument&) = delete;

  const InstrumentConfig& Config() const { return config_; }
  // The firmware's state, for tests to set up and inspect. Not locked: touch
  // it only while no request is under way (no worker running, or it joined).
  SimFirmware& Firmware() { return firmware_; }

  bool Present() const;
  // Pulls the cable: pending transfers fail at once, later requests fail.
  void Unplug();
  void Plug();
  void SetFault(Fault f);
  Fault CurrentFault() const;

  // Requests on an open handle of this instrument.
  IoResult Control(uint32_t code, ByteView in, MutableByteView out, Overlapped& done);
  // Fails every pending transfer (handle closed, port cycled, abort).
  void FailPending(int endpoint /* -1: all */, uint32_t error);

  // Whether the firmware keeps every command packet (SimFirmware::recording).
  void SetRecording(bool on);

  // The clock exposures run on: a frame is ready one integration time after
  // its start (or its trigger). Without a clock it is ready at once.
  void SetClock(std::shared_ptr<Clock> clock);
  // The external trigger input: an armed exposure begins now.
  void FireTrigger();

  uint32_t AbortRequests() const;
  uint32_t PortCycles() const;

 private:
  struct PendingIn {
    uint8_t endpoint;
    MutableByteView out;
    uint32_t dataOffset;  // 38 for buffered requests: data goes behind the block
    Overlapped* done;
  };
  using Lock = std::lock_guard<std::mutex>;

  // Everything below runs with mutex_ held.
  IoResult ControlLocked(uint32_t code, ByteView in, MutableByteView out, Overlapped& done);
  IoResult ControlTransfer(ByteView in, MutableByteView out, Overlapped& done);
  IoResult DataTransfer(bool buffered, ByteView in, MutableByteView out, Overlapped& done);
  std::vector<uint8_t> StandardDescriptor(uint8_t type, uint8_t index) const;
  void FailPendingLocked(int endpoint, uint32_t error);
  void UnplugLocked();
  // Hands queued answers to waiting bulk-in transfers.
  void DeliverAnswers();
  // Schedules the exposure a command has just begun.
  void ServiceDetector();
  void ScheduleExposure(double delayMs);
  void ExposureDue(uint64_t seq);
  // The bench file's later fault: armed by the first command, struck by the
  // command count or the clock.
  void CountCommand();
  void CheckLaterFault();
  void StrikeLaterFault();
  double NowMs() const;

  const InstrumentConfig config_;
  mutable std::mutex mutex_;
  SimFirmware firmware_;
  bool present_ = true;
  Fault fault_ = Fault::None;
  std::deque<PendingIn> pending_;
  uint32_t aborts_ = 0;
  uint32_t cycles_ = 0;
  uint64_t commands_ = 0;
  double firstCommandMs_ = -1;  // < 0: no command yet
  bool laterFaultStruck_ = false;
  std::shared_ptr<Clock> clock_;
  // Timers on the clock may outlive the instrument: they hold this weakly.
  // (An instrument goes only with its driver, after the library has joined
  // its worker, so no timer runs on another thread while it is destroyed.)
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zyrak::sim
