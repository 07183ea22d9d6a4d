/*
 * Emulates the instrument's side of the wire. Receive decodes each bulk OUT packet by its first
 * byte into shared state. Deliver turns that state into the bytes for the next bulk IN request,
 * sending queued text answers before any frame. The caller's clock decides when an armed frame is
 * due.
 */
#include "InstrumentModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace usbfs {

namespace {

// Opcodes, as the instrument's firmware numbers them.
constexpr uint8_t kSetup = 0x00;
constexpr uint8_t kIntegrationTime = 0x01;
constexpr uint8_t kStart = 0x02;
constexpr uint8_t kTextRead = 0x0A;
constexpr uint8_t kTextCommand = 0x12;
constexpr uint8_t kAbortRead = 0x3D;

constexpr uint8_t kLineEnd = 0x08;
constexpr uint8_t kTextEnd = 0x07;

}  // namespace

// Each '\n'-separated line is closed with 0x08, then 0x08 0x07 end the stream: "a\nb\n" gives a 08
// b 08 08 07.
InstrumentModel::InstrumentModel(int usbType, std::string parameterText, uint16_t frameBase, std::vector<int> spikes)
    : usbType_(usbType), frameBase_(frameBase), spikes_(std::move(spikes)) {
  size_t at = 0;
  while (at < parameterText.size()) {
    size_t end = parameterText.find('\n', at);
    if (end == std::string::npos) end = parameterText.size();
    stream_.insert(stream_.end(), parameterText.begin() + static_cast<std::ptrdiff_t>(at),
                   parameterText.begin() + static_cast<std::ptrdiff_t>(end));
    stream_.push_back(kLineEnd);
    at = end + 1;
  }
  stream_.push_back(kLineEnd);
  stream_.push_back(kTextEnd);
}

uint16_t InstrumentModel::Raw(int k) const {
  if (std::find(spikes_.begin(), spikes_.end(), k) != spikes_.end()) return 0xFFFF;
  return static_cast<uint16_t>(frameBase_ + 3 * k);
}

void InstrumentModel::Receive(const uint8_t* data, size_t length, Clock::time_point now) {
  Bytes p(data, data + length);
  if (keepPackets) packets_.push_back(p);
  // Any shorter packet is logged as unknown by its first byte, or as 0xFF if it is empty.
  if (p.size() < 64) {
    unknown_.push_back(p.empty() ? 0xFF : p[0]);
    return;
  }
  switch (p[0]) {
    case kSetup:
      // The pixel count is bytes 1-2 little-endian, with byte 41 as bits 16-23 and byte 42 as bits
      // 24-31.
      pixels_ = Le16(&p[1]) | (p[41] << 16) | (p[42] << 24);
      break;
    case kIntegrationTime:
      // Dialect 2 takes it low byte first; the others high byte first.
      integrationTime_ = usbType_ == 2 ? Le32(&p[1]) : Be32(&p[1]);
      break;
    case kStart:
      frameArmed_ = true;
      // A nonzero byte 1 holds the frame until Trigger(), and a trigger from before this start
      // does not count.
      waitsForTrigger_ = p[1] != 0;
      triggered_ = false;
      frameReady_ = now + std::chrono::milliseconds(integrationTime_);
      break;
    case kTextRead:
      QueueText(p[1] == 1);
      break;
    case kTextCommand: {
      // Byte 1 indexes the text's last character (its line feed).
      const size_t n = std::min<size_t>(p[1] + 1u, 62);
      Text(std::string(p.begin() + 2, p.begin() + 2 + static_cast<std::ptrdiff_t>(n)));
      break;
    }
    case kAbortRead:
      frameArmed_ = false;
      break;
    default:
      unknown_.push_back(p[0]);
  }
}

void InstrumentModel::Text(const std::string& ascii) {
  // Only a text of two or more characters starting with 'I' is understood: "I100\n" sets 100,
  // since atoi stops at the line feed.
  if (ascii.size() >= 2 && ascii[0] == 'I') integrationTime_ = static_cast<uint32_t>(std::atoi(ascii.c_str() + 1));
  else unknown_.push_back(kTextCommand);
}

void InstrumentModel::QueueText(bool first) {
  // Later requests continue where the last answer stopped, and once the stream is used up they
  // carry no text.
  if (first) streamAt_ = 0;
  Bytes a(64, 0);
  if (usbType_ == 2) {
    // The whole answer is text, up to its first zero byte.
    const size_t n = std::min<size_t>(64, stream_.size() - streamAt_);
    std::copy_n(stream_.begin() + static_cast<std::ptrdiff_t>(streamAt_), n, a.begin());
    streamAt_ += n;
  } else {
    // Byte 1 says whether this is the last answer (3); bytes 3..63 carry text.
    const size_t n = std::min<size_t>(61, stream_.size() - streamAt_);
    std::copy_n(stream_.begin() + static_cast<std::ptrdiff_t>(streamAt_), n, a.begin() + 3);
    streamAt_ += n;
    a[0] = kTextRead;
    // A 100-byte stream gives two answers: 61 bytes marked 2, then 39 bytes marked 3.
    a[1] = streamAt_ >= stream_.size() ? 3 : 2;
  }
  answers_.push_back(std::move(a));
}

std::optional<Bytes> InstrumentModel::Deliver(size_t room, Clock::time_point now) {
  if (faults.silent) return std::nullopt;
  if (!answers_.empty()) {
    Bytes a = std::move(answers_.front());
    answers_.erase(answers_.begin());
    if (a.size() > room) a.resize(room);
    return a;
  }
  if (!frameArmed_ || now < frameReady_ || (waitsForTrigger_ && !triggered_)) return std::nullopt;
  frameArmed_ = false;
  Bytes f;
  f.reserve(static_cast<size_t>(pixels_) * 2);
  for (int k = 0; k < pixels_; ++k) PutLe16(f, Raw(k));
  if (faults.shortFrames && f.size() >= 2) f.resize(f.size() - 2);
  if (f.size() > room) f.resize(room);
  ++framesSent_;
  return f;
}

}  // namespace usbfs
