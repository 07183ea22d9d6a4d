// What an instrument does with the packets it is sent, written from the wire
// protocol alone (no host header is included): the setup packet, the
// integration time in each dialect, the acquisition start with its frame,
// the parameter-text transfer, the abort after a failed read. Every packet
// received is kept, so tests compare literal bytes; an opcode this model does
// not know is listed, and the scenarios fail on it.
//
// Time is the caller's: a frame is ready one integration time (taken as
// milliseconds) after its start packet, a triggered one only once Trigger()
// has been called.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "WireBytes.h"

namespace usbfs {

using Clock = std::chrono::steady_clock;

struct ModelFaults {
  bool silent = false;       // takes every packet, answers nothing
  bool shortFrames = false;  // every frame comes two bytes short
};

class InstrumentModel {
 public:
  // usbType: 0, 2 or 3, the dialect the product ID stands for. `parameterText`
  // is the text kept in the instrument's memory, lines separated by '\n'.
  // Pixel k of a frame carries the raw value frameBase + 3k, unless it is one
  // of `spikes`, which carry 0xFFFF (a defective detector element).
  InstrumentModel(int usbType, std::string parameterText, uint16_t frameBase, std::vector<int> spikes);

  void Receive(const uint8_t* data, size_t length, Clock::time_point now);
  // The bytes that answer a bulk IN request of `room` bytes now; none while
  // nothing is ready (the request then waits).
  std::optional<Bytes> Deliver(size_t room, Clock::time_point now);

  void Trigger() { triggered_ = true; }
  ModelFaults faults;
  bool keepPackets = true;  // off for long runs (benchmarks)

  const std::vector<Bytes>& Packets() const { return packets_; }
  const std::vector<uint8_t>& UnknownOpcodes() const { return unknown_; }
  uint32_t IntegrationTime() const { return integrationTime_; }
  int PixelCount() const { return pixels_; }
  int FramesSent() const { return framesSent_; }
  // The raw 16-bit value of pixel k in this instrument's frames.
  uint16_t Raw(int k) const;

 private:
  void QueueText(bool first);
  void Text(const std::string& ascii);

  int usbType_;
  Bytes stream_;  // the parameter text as the instrument keeps it (0x08 per line, 0x07 at the end)
  size_t streamAt_ = 0;
  uint16_t frameBase_;
  std::vector<int> spikes_;
  std::vector<Bytes> packets_;
  std::vector<uint8_t> unknown_;
  std::vector<Bytes> answers_;  // 64-byte answers waiting for an IN request
  int pixels_ = 0;
  uint32_t integrationTime_ = 0;
  bool frameArmed_ = false;
  bool waitsForTrigger_ = false;
  bool triggered_ = false;
  Clock::time_point frameReady_{};
  int framesSent_ = 0;
};

}  // namespace usbfs
