/*
 * Keeps the bench's instruments, open handles, recorded requests and clock behind one mutex, and
 * hands each control request to the instrument its handle names once that mutex is released. Open
 * numbers only the instruments that are present, so an index skips absent ones. Each handle maps
 * to a bench position, which stays put because instruments are only appended. While recording is
 * on, Control logs every request, bad handles included, before it is dispatched.
 */
#include "sim/SimDriver.h"

namespace zyrak::sim {

SimDriver::SimDriver(const BenchConfig& bench) {
  for (const auto& c : bench.instruments) Add(c);
}

SimDriver::~SimDriver() = default;

SimInstrument& SimDriver::Add(const InstrumentConfig& config) {
  Lock lock(mutex_);
  instruments_.push_back(std::make_unique<SimInstrument>(config));
  // Each new instrument takes the current clock and recording setting, so one added later behaves
  // like those already there.
  instruments_.back()->SetClock(clock_);
  instruments_.back()->SetRecording(recording_);
  return *instruments_.back();
}

void SimDriver::SetClock(std::shared_ptr<Clock> clock) {
  Lock lock(mutex_);
  clock_ = std::move(clock);
  for (auto& i : instruments_) i->SetClock(clock_);
}

size_t SimDriver::InstrumentCount() const {
  Lock lock(mutex_);
  return instruments_.size();
}

SimInstrument& SimDriver::Instrument(size_t i) {
  Lock lock(mutex_);
  return *instruments_.at(i);
}

void SimDriver::ClearRequests() {
  Lock lock(mutex_);
  requests_.clear();
}

void SimDriver::SetRecording(bool on) {
  Lock lock(mutex_);
  recording_ = on;
  for (auto& i : instruments_) i->SetRecording(on);
}

int SimDriver::CountInterfaces(const Guid& cls) {
  if (!(cls == kInstrumentClass)) return 0;
  Lock lock(mutex_);
  int n = 0;
  for (const auto& i : instruments_) n += i->Present() ? 1 : 0;
  return n;
}

Handle SimDriver::Open(const Guid& cls, int index) {
  if (!(cls == kInstrumentClass) || index < 0) return kInvalidHandle;
  Lock lock(mutex_);
  int seen = 0;
  for (size_t i = 0; i < instruments_.size(); ++i) {
    if (!instruments_[i]->Present()) continue;
    // The index counts present instruments only: if instrument 0 is absent and 1 present, index 0
    // opens instrument 1. Handles start at 100 and only increase, so a closed handle's number is
    // not handed out again.
    if (seen++ == index) {
      const Handle h = nextHandle_++;
      handles_[h] = i;
      return h;
    }
  }
  return kInvalidHandle;
}

void SimDriver::Close(Handle h) {
  SimInstrument* inst = nullptr;
  {
    Lock lock(mutex_);
    const auto it = handles_.find(h);
    if (it == handles_.end()) return;
    // The instrument is looked up under the table lock but used after its release, keeping the
    // order table then instrument; the pointer stays valid because instruments are never removed
    // from the table.
    inst = instruments_[it->second].get();
    handles_.erase(it);
  }
  // Closing a handle ends whatever it still had outstanding.
  inst->FailPending(-1, syserr::kOperationAborted);
}

IoResult SimDriver::Control(Handle h, uint32_t code, ByteView in, MutableByteView out, Overlapped& done) {
  SimInstrument* inst = nullptr;
  {
    Lock lock(mutex_);
    const auto it = handles_.find(h);
    if (it != handles_.end()) inst = instruments_[it->second].get();
    if (recording_) {
      RecordedRequest rec;
      // A request on an unknown handle is still recorded, with instrument -1, before it fails
      // below.
      rec.instrument = it == handles_.end() ? -1 : static_cast<int>(it->second);
      rec.code = code;
      rec.in.assign(in.begin(), in.end());
      rec.outSize = out.size();
      requests_.push_back(std::move(rec));
    }
  }
  if (inst == nullptr) {
    // The failure is written into `done` as well as returned, so a caller that waits on the
    // overlapped result also sees it.
    done.bytes = 0;
    done.error = syserr::kInvalidHandle;
    done.complete = true;
    return {IoStatus::Failed, 0, syserr::kInvalidHandle};
  }
  return inst->Control(code, in, out, done);
}

}  // namespace zyrak::sim
