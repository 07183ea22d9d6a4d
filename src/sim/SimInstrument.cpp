/*
 * Stands in for the instrument's kernel driver: Control dispatches each request code under the one
 * mutex, answering bus queries from the config and handing control transfers and bulk-out packets
 * to the firmware. After each command, ServiceDetector schedules any exposure the firmware began,
 * and DeliverAnswers pairs the firmware's queued answers, oldest first, with the bulk-in reads
 * waiting in pending_. Faults change that path: Stall fails data transfers, Silent leaves answers
 * queued, and Unplugged fails everything waiting. A later fault is armed by the first bulk-out
 * command and strikes once, by command count or by elapsed time.
 */
#include "sim/SimInstrument.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/Completion.h"
#include "platform/DescriptorCodes.h"
#include "platform/IoctlCodes.h"
#include "platform/RequestBlock.h"
#include "sim/SimByteOrder.h"
#include "sim/SimDetector.h"

namespace zyrak::sim {

namespace {

// Completes the request at once and returns the same outcome; on error the byte count is still
// reported, so a buffered failure can carry its request block back.
IoResult Finish(Overlapped& done, uint32_t bytes, uint32_t error = 0) {
  CompleteRequest(done, bytes, error);
  if (error != 0) return {IoStatus::Failed, bytes, error};
  return {IoStatus::Done, bytes, 0};
}

// Builds a USB string descriptor: each byte of s becomes a UTF-16LE unit with a zero high byte.
// The cap of 126 characters keeps the length byte within uint8 (2 + 2*126 = 254). For example,
// "ab" gives {6, kString, 'a', 0, 'b', 0}.
std::vector<uint8_t> StringDescriptor(const std::string& s) {
  std::vector<uint8_t> d;
  const size_t n = std::min<size_t>(s.size(), 126);
  d.push_back(static_cast<uint8_t>(2 + 2 * n));
  d.push_back(desc::kString);
  for (size_t i = 0; i < n; ++i) {
    d.push_back(static_cast<uint8_t>(s[i]));
    d.push_back(0);
  }
  return d;
}

}  // namespace

SimInstrument::SimInstrument(const InstrumentConfig& config)
    : config_(config), firmware_(config), present_(config.fault != Fault::Unplugged), fault_(config.fault) {}

// Signals every transfer still waiting, so no requester is left blocked on a completion that would
// never come.
SimInstrument::~SimInstrument() {
  Lock lock(mutex_);
  FailPendingLocked(-1, syserr::kDeviceNotConnected);
}

bool SimInstrument::Present() const {
  Lock lock(mutex_);
  return present_;
}

void SimInstrument::Unplug() {
  Lock lock(mutex_);
  UnplugLocked();
}

void SimInstrument::UnplugLocked() {
  present_ = false;
  FailPendingLocked(-1, syserr::kDeviceNotConnected);
}

// Clears only the Unplugged fault; a Stall or Silent fault set earlier stays in force after
// replugging.
void SimInstrument::Plug() {
  Lock lock(mutex_);
  present_ = true;
  if (fault_ == Fault::Unplugged) fault_ = Fault::None;
}

void SimInstrument::SetFault(Fault f) {
  Lock lock(mutex_);
  fault_ = f;
  if (f == Fault::Unplugged) UnplugLocked();
}

Fault SimInstrument::CurrentFault() const {
  Lock lock(mutex_);
  return fault_;
}

uint32_t SimInstrument::AbortRequests() const {
  Lock lock(mutex_);
  return aborts_;
}

uint32_t SimInstrument::PortCycles() const {
  Lock lock(mutex_);
  return cycles_;
}

void SimInstrument::SetRecording(bool on) {
  Lock lock(mutex_);
  firmware_.recording = on;
}

void SimInstrument::SetClock(std::shared_ptr<Clock> clock) {
  Lock lock(mutex_);
  clock_ = std::move(clock);
}

void SimInstrument::FailPending(int endpoint, uint32_t error) {
  Lock lock(mutex_);
  FailPendingLocked(endpoint, error);
}

// Splits pending_ in order, and a negative endpoint selects all of them. pending_ is replaced
// before the failed transfers are completed, so none of them can be delivered to afterwards. Each
// failed transfer completes with zero bytes.
void SimInstrument::FailPendingLocked(int endpoint, uint32_t error) {
  std::deque<PendingIn> keep;
  std::deque<PendingIn> fail;
  for (auto& p : pending_) (endpoint < 0 || p.endpoint == endpoint ? fail : keep).push_back(p);
  pending_ = std::move(keep);
  for (auto& p : fail) CompleteRequest(*p.done, 0, error);
}

// Pairs answers with reads first-in, first-out, one whole answer per read. A read too small for
// its answer gets it truncated and the rest is dropped. For example, a buffered read with 38+64
// bytes of room and a 100-byte answer completes with 102 bytes. While Silent, answers stay queued
// for later.
void SimInstrument::DeliverAnswers() {
  while (!pending_.empty() && firmware_.HasAnswer() && fault_ != Fault::Silent) {
    PendingIn p = pending_.front();
    pending_.pop_front();
    std::vector<uint8_t> a = firmware_.TakeAnswer();
    const size_t room = p.out.size() > p.dataOffset ? p.out.size() - p.dataOffset : 0;
    const size_t n = std::min(room, a.size());
    if (n > 0) std::memcpy(p.out.data() + p.dataOffset, a.data(), n);
    firmware_.GiveBack(std::move(a));
    CompleteRequest(*p.done, static_cast<uint32_t>(p.dataOffset + n), 0);
  }
}

// Delivers right after completing, so a read already waiting receives the finished frame at once.
void SimInstrument::ExposureDue(uint64_t seq) {
  CompleteExposure(firmware_, seq);
  DeliverAnswers();
}

// seq is taken when the exposure is scheduled, and a port cycle raises exposureSeq, so a timer can
// be handed a sequence number that is already out of date. Without a clock the exposure completes
// synchronously inside the command.
void SimInstrument::ScheduleExposure(double delayMs) {
  const uint64_t seq = firmware_.state.detector.exposureSeq;
  if (!clock_) {
    ExposureDue(seq);
    return;
  }
  // The timer runs on whichever thread next sleeps or waits on the clock,
  // never under this instrument's lock (the clock runs timers outside its own
  // and the simulator never waits on the clock), so it takes the lock itself.
  std::weak_ptr<int> alive = alive_;
  clock_->ScheduleAt(clock_->NowMs() + delayMs, [this, alive, seq] {
    // Checked before taking the lock: if the instrument is gone, its mutex is gone too.
    if (alive.expired()) return;
    Lock lock(mutex_);
    if (present_) ExposureDue(seq);
  });
}

// Without a clock, time is the steady clock's, which is only meaningful relative to itself, as
// firstCommandMs_ uses it.
double SimInstrument::NowMs() const {
  if (clock_) return clock_->NowMs();
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Strikes at most once, because laterFaultStruck_ stops every later check.
void SimInstrument::StrikeLaterFault() {
  laterFaultStruck_ = true;
  fault_ = config_.faultLater;
  if (fault_ == Fault::Unplugged) UnplugLocked();
  // A silent instrument keeps what it has not sent yet; a stalled one fails
  // the transfers that wait for it.
  if (fault_ == Fault::Stall) FailPendingLocked(-1, syserr::kGenFailure);
}

// Nothing strikes before the first command. commands_ is counted after this check, so with
// faultAfterCommands = 3, three commands pass and the check before the fourth strikes.
void SimInstrument::CheckLaterFault() {
  if (laterFaultStruck_ || firstCommandMs_ < 0) return;
  const bool byCount = config_.faultAfterCommands != 0 && commands_ >= config_.faultAfterCommands;
  const bool byTime =
      config_.faultAfterMs != 0 && NowMs() - firstCommandMs_ >= static_cast<double>(config_.faultAfterMs);
  if (byCount || byTime) StrikeLaterFault();
}

// The first command always records its time. The timer is scheduled only when a time fault is
// configured, and only once, because firstCommandMs_ is already set on later calls.
void SimInstrument::CountCommand() {
  ++commands_;
  if (firstCommandMs_ >= 0 || config_.faultAfterMs == 0) {
    if (firstCommandMs_ < 0) firstCommandMs_ = NowMs();
    return;
  }
  firstCommandMs_ = NowMs();
  // On a clock the fault also strikes in the middle of a wait.
  if (!clock_) return;
  std::weak_ptr<int> alive = alive_;
  clock_->ScheduleAt(firstCommandMs_ + static_cast<double>(config_.faultAfterMs), [this, alive] {
    if (alive.expired()) return;
    Lock lock(mutex_);
    CheckLaterFault();
  });
}

// exposurePending is cleared first so each begun exposure is scheduled once. A negative
// integration time is treated as zero.
void SimInstrument::ServiceDetector() {
  DetectorState& d = firmware_.state.detector;
  if (!d.exposurePending) return;
  d.exposurePending = false;
  ScheduleExposure(std::max(0, d.integrationTime));
}

// Every trigger is counted, even when nothing is armed or the cable is out. The arm is one-shot:
// the next exposure needs a new arm.
void SimInstrument::FireTrigger() {
  Lock lock(mutex_);
  DetectorState& d = firmware_.state.detector;
  ++d.triggersFired;
  if (!d.armed || !present_) return;
  d.armed = false;
  ScheduleExposure(std::max(0, d.integrationTime));
}

// An empty result means not supported, and ControlTransfer answers it with a stall.
std::vector<uint8_t> SimInstrument::StandardDescriptor(uint8_t type, uint8_t index) const {
  switch (type) {
    case desc::kDevice: {
      std::vector<uint8_t> d(18, 0);
      d[0] = 18;
      d[1] = desc::kDevice;
      PutLe16(&d[2], config_.bcdUsb);
      d[4] = 0xFF;  // vendor-specific class
      d[7] = 64;
      PutLe16(&d[8], config_.vendorId);
      PutLe16(&d[10], config_.productId);
      PutLe16(&d[12], 0x0100);
      d[14] = 1;
      d[15] = 2;
      // String indexes 1 to 3 match the cases of the kString switch below.
      d[16] = 3;
      d[17] = 1;
      return d;
    }
    case desc::kConfiguration: {
      if (index != 0) return {};
      // SuperSpeed is taken from the major USB version. It adds a companion descriptor after each
      // endpoint and raises bulk packets to 1024.
      const bool ss = (config_.bcdUsb >> 8) == 3;
      std::vector<uint8_t> d = {9, desc::kConfiguration, 0, 0, 1, 1, 0, 0x80, 50,
                                9, desc::kInterface, 0, 0, 3, 0xFF, 0, 0, 0};
      auto endpoint = [&](uint8_t addr, uint8_t attr, uint16_t size, uint8_t interval) {
        d.insert(d.end(), {7, desc::kEndpoint, addr, attr, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), interval});
        if (ss) d.insert(d.end(), {6, desc::kSsEndpointCompanion, 0, 0, 0, 0});
      };
      const uint16_t bulk = ss ? 1024 : 512;
      endpoint(kInterruptInAddress, desc::kTypeInterrupt, 64, 1);
      endpoint(kBulkOutAddress, desc::kTypeBulk, bulk, 0);
      endpoint(kBulkInAddress, desc::kTypeBulk, bulk, 0);
      // The total length is patched in after the endpoints are appended: 9+9+3*7 = 39 bytes at
      // high speed, and 39+3*6 = 57 at SuperSpeed.
      PutLe16(&d[2], static_cast<uint16_t>(d.size()));
      return d;
    }
    case desc::kString:
      switch (index) {
        case 0: return {4, desc::kString, 0x09, 0x04};
        case 1: return StringDescriptor("ZYRAK simulated bench");
        case 2: return StringDescriptor(config_.name);
        case 3: return StringDescriptor(config_.serial);
        default: return {};
      }
    case desc::kBos:
      return {5, desc::kBos, 5, 0, 0};
    default:
      return {};
  }
}

// out holds the request block followed by the data stage. want is clipped to both wLength and the
// room after the block. Bits 5-6 of bmRequestType give the request type: 0 is standard and 2 is
// vendor.
IoResult SimInstrument::ControlTransfer(ByteView in, MutableByteView out, Overlapped& done) {
  if (in.size() < kRequestBlockSize || out.size() < kRequestBlockSize)
    return Finish(done, 0, syserr::kInvalidParameter);
  const RequestBlock rb = RequestBlock::ReadFrom(in.data());
  const bool toHost = (rb.bmRequestType & 0x80) != 0;
  const int type = (rb.bmRequestType >> 5) & 0x3;
  const size_t room = out.size() - kRequestBlockSize;
  const size_t want = std::min<size_t>(rb.wLength, room);
  uint8_t* data = out.data() + kRequestBlockSize;

  if (type == 0 && toHost && rb.bRequest == desc::kGetDescriptor) {
    const auto d = StandardDescriptor(static_cast<uint8_t>(rb.wValue >> 8), static_cast<uint8_t>(rb.wValue));
    if (d.empty()) {
      PutLe32(out.data() + kRequestBlockUsbdStatus, kUsbdStatusStall);
      return Finish(done, kRequestBlockSize, syserr::kGenFailure);
    }
    const size_t n = std::min(want, d.size());
    std::memcpy(data, d.data(), n);
    return Finish(done, static_cast<uint32_t>(kRequestBlockSize + n));
  }
  if (type == 2 && !toHost) {
    firmware_.OnVendorOut(rb.bRequest, rb.wValue, rb.wIndex, in.data() + kRequestBlockSize, want);
    ServiceDetector();
    DeliverAnswers();
    return Finish(done, static_cast<uint32_t>(kRequestBlockSize + want));
  }
  if (type == 2 && toHost) {
    const auto a = firmware_.OnVendorIn(rb.bRequest, rb.wValue, rb.wIndex, rb.wLength);
    // An empty vendor answer to a request that expects data is a stall, not a zero-length success.
    if (a.empty() && rb.wLength != 0) {
      PutLe32(out.data() + kRequestBlockUsbdStatus, kUsbdStatusStall);
      return Finish(done, kRequestBlockSize, syserr::kGenFailure);
    }
    const size_t n = std::min(want, a.size());
    std::memcpy(data, a.data(), n);
    return Finish(done, static_cast<uint32_t>(kRequestBlockSize + n));
  }
  PutLe32(out.data() + kRequestBlockUsbdStatus, kUsbdStatusStall);
  return Finish(done, kRequestBlockSize, syserr::kGenFailure);
}

// Buffered requests carry their data behind the request block and report byte counts that include
// it. Direct bulk-out takes its payload from out itself. A Stall fault fails every endpoint before
// any other check.
IoResult SimInstrument::DataTransfer(bool buffered, ByteView in, MutableByteView out, Overlapped& done) {
  if (in.size() < kRequestBlockSize) return Finish(done, 0, syserr::kInvalidParameter);
  const RequestBlock rb = RequestBlock::ReadFrom(in.data());
  const uint8_t ep = rb.endpointAddress;
  const uint32_t offset = buffered ? static_cast<uint32_t>(kRequestBlockSize) : 0;
  if (buffered && out.size() < kRequestBlockSize) return Finish(done, 0, syserr::kInvalidParameter);

  if (fault_ == Fault::Stall) {
    if (buffered) PutLe32(out.data() + kRequestBlockUsbdStatus, kUsbdStatusStall);
    return Finish(done, offset, syserr::kGenFailure);
  }
  if (ep == kBulkOutAddress) {
    // The check comes before counting and before the packet reaches the firmware, so the command
    // that strikes the fault is the first one it affects.
    if (config_.faultAfterCommands != 0 || config_.faultAfterMs != 0) {
      CheckLaterFault();
      if (!present_) return Finish(done, 0, syserr::kDeviceNotConnected);
      if (fault_ == Fault::Stall) {
        if (buffered) PutLe32(out.data() + kRequestBlockUsbdStatus, kUsbdStatusStall);
        return Finish(done, offset, syserr::kGenFailure);
      }
      CountCommand();
    }
    const uint8_t* data = buffered ? in.data() + kRequestBlockSize : out.data();
    const size_t n = buffered ? in.size() - kRequestBlockSize : out.size();
    firmware_.OnCommand(data, n);
    ServiceDetector();
    DeliverAnswers();
    return Finish(done, static_cast<uint32_t>(offset + n));
  }
  if (ep == kBulkInAddress || ep == kInterruptInAddress) {
    // These reads stay pending until an abort, a port cycle, an unplug or destruction fails them.
    if (ep == kInterruptInAddress) {
      // Nothing is ever reported on the interrupt pipe.
      pending_.push_back({ep, out, offset, &done});
      return {IoStatus::Pending, 0, syserr::kIoPending};
    }
    pending_.push_back({ep, out, offset, &done});
    DeliverAnswers();
    // When an answer was already queued, the read completed inside DeliverAnswers, and it is
    // reported as done at once.
    if (done.complete) return {done.error == 0 ? IoStatus::Done : IoStatus::Failed, done.bytes, done.error};
    return {IoStatus::Pending, 0, syserr::kIoPending};
  }
  return Finish(done, 0, syserr::kInvalidParameter);
}

IoResult SimInstrument::Control(uint32_t code, ByteView in, MutableByteView out, Overlapped& done) {
  Lock lock(mutex_);
  return ControlLocked(code, in, out, done);
}

IoResult SimInstrument::ControlLocked(uint32_t code, ByteView in, MutableByteView out, Overlapped& done) {
  // Time-based faults are checked on every request code, so even a name query can be the first to
  // see an unplug.
  if (config_.faultAfterMs != 0) CheckLaterFault();
  if (!present_) return Finish(done, 0, syserr::kDeviceNotConnected);
  auto put32 = [&](uint32_t v) {
    if (out.size() < 4) return Finish(done, 0, syserr::kInvalidParameter);
    PutLe32(out.data(), v);
    return Finish(done, 4);
  };
  // Zero-fills out and always leaves its last byte as a terminator. For example, a 40-character
  // name into 32 bytes copies 31. The result reports the whole buffer size.
  auto putName = [&]() {
    std::fill(out.begin(), out.end(), 0);
    const size_t n = std::min(out.size() > 0 ? out.size() - 1 : 0, config_.name.size());
    std::memcpy(out.data(), config_.name.data(), n);
    return Finish(done, static_cast<uint32_t>(out.size()));
  };
  switch (code) {
    case ioctl::kGetDriverVersion: return put32(0x00010203);
    case ioctl::kGetUsbdiVersion: return put32(0x00000600);
    case ioctl::kGetSpeed: return put32((config_.bcdUsb >> 8) == 3 ? ioctl::kSpeedSuper : ioctl::kSpeedHigh);
    case ioctl::kGetAltInterface:
    case ioctl::kGetAddress:
      if (out.size() < 1) return Finish(done, 0, syserr::kInvalidParameter);
      out[0] = code == ioctl::kGetAddress ? 5 : 0;
      return Finish(done, 1);
    case ioctl::kGetDeviceName:
    case ioctl::kGetFriendlyName:
      return putName();
    case ioctl::kControlTransfer: return ControlTransfer(in, out, done);
    case ioctl::kBufferedTransfer: return DataTransfer(true, in, out, done);
    case ioctl::kDirectTransfer: return DataTransfer(false, in, out, done);
    case ioctl::kAbortPipe:
      if (in.size() < 1) return Finish(done, 0, syserr::kInvalidParameter);
      ++aborts_;
      FailPendingLocked(in[0], syserr::kOperationAborted);
      return Finish(done, 0);
    case ioctl::kCyclePort:
      ++cycles_;
      FailPendingLocked(-1, syserr::kOperationAborted);
      // Raised before Reset so any exposure timer already scheduled carries a stale sequence
      // number.
      ++firmware_.state.detector.exposureSeq;  // a port cycle ends any exposure
      firmware_.Reset();
      return Finish(done, 0);
    default:
      return Finish(done, 0, syserr::kInvalidParameter);
  }
}

}  // namespace zyrak::sim
