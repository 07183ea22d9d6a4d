// One reader thread per instrument for the live view: it readies the channel,
// reads spectra as fast as the instrument delivers them, applies the settings
// the pages ask for, captures the dark, finds the peaks, computes the colour,
// and publishes each result once as a ready-made server-sent event. Pages
// only watch: however many there are, the reader does the same work, and a
// slow page skips to the newest frame instead of holding the reader up.
//
// The library asks for its calls to be serialised, so every library call of
// every reader is made under one mutex (LibraryMutex); with several
// instruments their reads take turns.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "InstrumentInfo.h"
#include "JsonOutput.h"

namespace zyrak::cli {

// A mutex that hands itself out in the order it was asked for: with several
// instruments the readers take strict turns, instead of the one that just
// unlocked taking it again at once.
class FairMutex {
 public:
  void lock();
  void unlock();

 private:
  std::mutex m_;
  std::condition_variable turn_;
  uint64_t next_ = 0, serving_ = 0;
};

FairMutex& LibraryMutex();

struct LiveSettings {
  int32_t timeMs = 100;
  int32_t averages = 1;
};

class LiveReader {
 public:
  // `info` of an instrument already discovered; readied with `pixels` and `mode`.
  LiveReader(InstrumentInfo info, int32_t pixels, int32_t mode, LiveSettings initial);
  ~LiveReader();
  LiveReader(const LiveReader&) = delete;
  LiveReader& operator=(const LiveReader&) = delete;

  void Start();
  void Stop();

  // Takes effect before the next read. False with `error` for values outside
  // 1..99999 ms and 1..1000 averages.
  bool Change(std::optional<int64_t> timeMs, std::optional<int64_t> averages, std::string& error);
  // The next complete spectrum becomes the dark; Forget drops it.
  void CaptureDark();
  void ForgetDark();

  // The newest event after `seq` (and its number in `seq`), waiting up to
  // `wait`; nullptr when none came or the reader stops.
  std::shared_ptr<const std::string> Next(uint64_t& seq, std::chrono::milliseconds wait);

  Json Describe() const;            // identity and axis range, for the instrument list
  Json State() const;               // settings, counters, state
  std::vector<double> Wavelengths() const;
  std::optional<std::vector<double>> Dark() const;
  // Pages watching this instrument's stream (for the state; costs nothing else).
  void Watch() { ++watchers_; }
  void Unwatch() { --watchers_; }
  uint64_t Reads() const { return reads_.load(); }
  uint64_t Published() const { return published_.load(); }
  int32_t Channel() const { return info_.channel; }

 private:
  void Run();
  bool Ready();
  bool ReadMean(const LiveSettings& s, std::vector<double>& mean);
  void Publish(const std::string& event, const Json& data);
  void Analyse(const std::vector<double>& spectrum, Json& frame);
  void SleepFor(std::chrono::milliseconds ms);

  const InstrumentInfo info_;
  const int32_t pixels_, mode_;
  std::vector<double> wavelengths_;  // fixed from construction on
  double block_[9] = {};
  bool canColour_ = false;
  std::string colourProblem_;  // why there is no colour, once known

  mutable std::mutex m_;
  std::condition_variable changed_;
  LiveSettings wanted_;
  bool darkWanted_ = false;
  std::optional<std::vector<double>> dark_;
  uint64_t darkVersion_ = 0;
  std::string state_ = "starting";
  std::string detail_;
  int32_t instrumentTimeMs_ = -1;
  LiveSettings applied_{0, 0};
  double readRate_ = 0;
  std::shared_ptr<const std::string> latest_;
  uint64_t seq_ = 0;

  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> reads_{0}, published_{0};
  std::atomic<int> watchers_{0};
  std::chrono::steady_clock::time_point lastColour_{};
  Json colour_;
  std::thread thread_;
};

// Base64 of the values as little-endian 32-bit floats: a frame of 2048
// pixels is 11 KB of text, which the page decodes into a Float32Array.
std::string FloatsBase64(const std::vector<double>& values);

}  // namespace zyrak::cli
