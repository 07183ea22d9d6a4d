// The simulated bench as an application gets it: ZYRAK_SIMULATOR chooses it
// at the first discovery of a fresh Library, which runs on the real clock and
// records nothing. And the same instrument reached without the library: a
// SimDriver on the real clock, sent the very requests a read makes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <array>

#include "api/TheLibrary.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/InstrumentClass.h"
#include "platform/IoctlCodes.h"
#include "platform/RequestBlock.h"
#include "sim/SimDriver.h"
#include "zyrakusb.h"

namespace zyrak::bench {

// Integration time of the reads measured: 0 ms, so the frame is due as soon
// as the start packet arrives and the CPU time measured is the work of the
// stack, not of waiting for the exposure.
inline constexpr int32_t kIntegrationMs = 0;
inline constexpr int32_t kInputMode = 1;  // UsbType 3, plain 16-bit samples

// ZYRAK_SIMULATOR's value for a bench of one default instrument with
// `pixels` pixels, with its read noise (4 counts rms) or none: "1" for the
// default (2,048 pixels, noise), else a bench file.
inline std::string SimulatorValue(int32_t pixels, bool noise) {
  if (pixels == 2048 && noise) return "1";
  const auto path = std::filesystem::temp_directory_path() /
                    ("zyrak-bench-" + std::to_string(getpid()) + "-" + std::to_string(pixels) + (noise ? "" : "-quiet") +
                     ".ini");
  std::ofstream(path) << "[instrument]\npixels = " << pixels << "\n" << (noise ? "" : "noise = 0\n");
  return path.string();
}

// A fresh Library on the bench ZYRAK_SIMULATOR names, channel 0 readied with
// `pixels` pixels in input mode 1, integration time kIntegrationMs.
inline bool ReadyApplicationBench(int32_t pixels, bool noise = true) {
  setenv("ZYRAK_SIMULATOR", SimulatorValue(pixels, noise).c_str(), 1);
  ResetLibrary();
  if (zyrakTestUSB(0, pixels, kInputMode, 0, 0) != 1) return false;
  return zyrakSetTimeUSB(kIntegrationMs, 0) == kIntegrationMs;
}

// The simulated instrument straight through the driver interface.
class RawDriverPath {
 public:
  explicit RawDriverPath(int32_t pixels, bool noise = true) : frame_(2 * static_cast<size_t>(pixels)) {
    sim::InstrumentConfig c;  // the default instrument, as the bench file makes it
    c.pixels = static_cast<uint32_t>(pixels);
    if (!noise) c.readNoise = 0;
    c.model = kInputMode;
    driver_.Add(c);
    driver_.AttachClock(clock_);
    handle_ = driver_.Open(kInstrumentClass, 0);
    // The integration time, as zyrakSetTimeUSB sends it (high byte first).
    std::vector<uint8_t> setTime(64, 0);
    setTime[0] = 1;
    setTime[4] = static_cast<uint8_t>(kIntegrationMs);
    Send(setTime);
    start_.assign(64, 0);
    start_[0] = 2;  // start, free running, one frame
    start_[3] = 1;
  }

  // The requests of one read: the start packet on bulk-out, the frame on
  // bulk-in, waited for on the clock. True when the whole frame came.
  bool Read() {
    if (!Send(start_)) return false;
    return Transfer(0x86, frame_) && done_.bytes == frame_.size();
  }

  sim::SimDriver& Driver() { return driver_; }
  Handle handle() const { return handle_; }
  const std::vector<uint8_t>& Frame() const { return frame_; }

 private:
  bool Send(std::vector<uint8_t>& packet) { return Transfer(0x02, packet); }

  // A direct transfer on `endpoint`, as the endpoint layer makes it.
  bool Transfer(uint8_t endpoint, std::vector<uint8_t>& data) {
    RequestBlock rb;
    rb.endpointAddress = endpoint;
    rb.WriteTo(block_.data());
    event_.Reset();
    done_ = Overlapped{};
    done_.event = &event_;
    const IoResult r = driver_.Control(handle_, ioctl::kDirectTransfer, MutableByteView(block_), MutableByteView(data), done_);
    if (r.status == IoStatus::Pending && !clock_->Wait(event_, 10000)) return false;
    return r.status != IoStatus::Failed && done_.error == 0;
  }

  std::shared_ptr<RealClock> clock_ = std::make_shared<RealClock>();
  sim::SimDriver driver_;
  Handle handle_ = kInvalidHandle;
  std::vector<uint8_t> start_;
  std::vector<uint8_t> frame_;
  std::array<uint8_t, kRequestBlockSize> block_{};
  Event event_{true};
  Overlapped done_;
};

}  // namespace zyrak::bench
