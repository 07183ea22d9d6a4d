#include "control/FrontEnd.h"

#include <cstdio>
#include <optional>
#include <string>

#include "acquire/IntegrationTime.h"
#include "control/PacketSteps.h"
#include "core/ChannelIo.h"
#include "core/EntryFrame.h"
#include "core/Library.h"
#include "core/Status.h"
#include "usb/ByteOrder.h"
#include "usb/Opcodes.h"

namespace zyrak::control {

namespace {

// The texts go into the packet as the instrument expects them: "%d" with the
// caller's value, then CR LF.
std::string FormatWide(const char* fmt, int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, static_cast<long long>(v));
  return buf;
}

// Steps 4 and 5 of the text frame: SerialBusy across the wait, the channel
// check and the work.
template <class F>
int32_t UnderSerialBusy(Library& lib, int32_t ch, uint32_t waitMs, F&& work) {
  SerialBusyScope busy(lib.serialBusy);
  if (waitMs != 0) lib.clock->Sleep(waitMs);
  if (!ValidChannel(ch)) return status::kBadChannel;
  return work();
}

bool Send(Library& lib, int32_t ch, std::string_view text, bool fullLength = false) {
  return SendAscii(lib, ch, text, fullLength);
}

// `value` when the text went out, else -1.
int32_t Sent(bool ok, int32_t value) { return ok ? value : kFailed; }

// A text query with its decimal answer; nothing when it did not go out or no
// answer came.
std::optional<int32_t> Ask(Library& lib, int32_t ch, std::string_view text, bool fullLength = false) {
  uint8_t* p = lib.CommandPacket(ch).data();
  BuildAsciiPacket(p, op::kAsciiQuery, text, fullLength);
  if (!AskPacket(lib, ch, p)) return std::nullopt;
  return DecimalAnswer(p);
}

template <class T>
int32_t AskInto(Library& lib, int32_t ch, std::string_view text, T& out, bool fullLength = false) {
  const auto v = Ask(lib, ch, text, fullLength);
  if (!v) return kFailed;
  out = static_cast<T>(*v);
  return lib.lastStatus;
}

bool InRange(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

constexpr uint32_t kABMax = 1023;
constexpr const char* kABGainSet[] = {"saga%lld\r\n", "sagb%lld\r\n"};
constexpr const char* kABGainAsk[] = {"?saga\r\n", "?sagb\r\n"};
constexpr const char* kABOffsetSet[] = {"saoa%lld\r\n", "saob%lld\r\n"};
constexpr const char* kABOffsetAsk[] = {"?saoa\r\n", "?saob\r\n"};
constexpr const char* kValueAsk[] = {"?u\r\n", "?x\r\n", "?I\r\n"};
constexpr const char* kValueSet[] = {"u%05lld\r\n", "x%05lld\r\n", "I%05lld\r\n"};

bool ABSelector(int32_t s) { return s == 0 || s == 1; }

int32_t SetAB(Library& lib, int32_t ch, int32_t selector, uint32_t value, const char* const (&fmt)[2]) {
  if (!InRange(value, 1, kABMax)) return kOutOfRange;
  return UnderSerialBusy(lib, ch, 100, [&] {
    if (!ABSelector(selector)) return lib.lastStatus;
    return Sent(Send(lib, ch, FormatWide(fmt[selector], value)), lib.lastStatus);
  });
}

int32_t GetAB(Library& lib, int32_t ch, int32_t selector, uint32_t& value, const char* const (&text)[2]) {
  return UnderSerialBusy(lib, ch, 250, [&] {
    if (!ABSelector(selector)) return lib.lastStatus;
    return AskInto(lib, ch, text[selector], value);
  });
}

}  // namespace

int32_t SetGain(Library& lib, int32_t ch, uint32_t gain) {
  if (!InRange(gain, 1, 64)) return kOutOfRange;
  return UnderSerialBusy(lib, ch, 500, [&] {
    if (!Send(lib, ch, FormatWide("sag%lld\r\n", gain), /*fullLength=*/true)) return kFailed;
    lib.clock->Sleep(100);
    return 1;
  });
}

int32_t SetOffset(Library& lib, int32_t ch, uint32_t offset) {
  if (!InRange(offset, 1, 512)) return kOutOfRange;
  return UnderSerialBusy(lib, ch, 500,
                         [&] { return Sent(Send(lib, ch, FormatWide("sao%lld\r\n", offset)), lib.lastStatus); });
}

int32_t GetGain(Library& lib, int32_t ch, uint32_t& gain) {
  return UnderSerialBusy(lib, ch, 500, [&] { return AskInto(lib, ch, "?sag\r\n", gain, /*fullLength=*/true); });
}

int32_t GetOffset(Library& lib, int32_t ch, uint32_t& offset) {
  return UnderSerialBusy(lib, ch, 500, [&] { return AskInto(lib, ch, "?sao\r\n", offset); });
}

int32_t SetABGain(Library& lib, int32_t ch, int32_t selector, uint32_t gain) {
  return SetAB(lib, ch, selector, gain, kABGainSet);
}
int32_t GetABGain(Library& lib, int32_t ch, int32_t selector, uint32_t& gain) {
  return GetAB(lib, ch, selector, gain, kABGainAsk);
}
int32_t SetABOffset(Library& lib, int32_t ch, int32_t selector, uint32_t offset) {
  return SetAB(lib, ch, selector, offset, kABOffsetSet);
}
int32_t GetABOffset(Library& lib, int32_t ch, int32_t selector, uint32_t& offset) {
  return GetAB(lib, ch, selector, offset, kABOffsetAsk);
}

int32_t SetInGaAsMode(Library& lib, int32_t ch, int32_t mode) {
  if (!ValidChannel(ch)) return status::kBadChannel;
  if (!IsInGaAsTextMode(lib.channels[static_cast<size_t>(ch)].inputMode)) {
    // Binary form: the mode's low 16 bits, low byte first. The packet is
    // cleared so the instrument never sees a stale text after them.
    Packet& p = lib.CommandPacket(ch);
    p.fill(0);
    p[0] = op::kAsciiCommand;
    PutLe16(&p[1], static_cast<uint32_t>(mode));
    return Sent(SendPacket(lib, ch, p.data()), lib.lastStatus);
  }
  if (mode != 0 && mode != 1) return kOutOfRange;
  return UnderSerialBusy(lib, ch, 250,
                         [&] { return Sent(Send(lib, ch, FormatWide("sdo%lld\r\n", mode)), lib.lastStatus); });
}

int32_t GetInGaAsMode(Library& lib, int32_t ch, int32_t& mode) {
  if (!ValidChannel(ch)) return status::kBadChannel;
  if (!IsInGaAsTextMode(lib.channels[static_cast<size_t>(ch)].inputMode)) {
    Packet& p = lib.CommandPacket(ch);
    p.fill(0);
    p[0] = op::kAsciiQuery;
    if (!AskPacket(lib, ch, p.data())) return kFailed;
    mode = p[1] * 256 + p[0];
    return lib.lastStatus;
  }
  return UnderSerialBusy(lib, ch, 100, [&] { return AskInto(lib, ch, "?sdo\r\n", mode); });
}

int32_t SendTextCommand(Library& lib, int32_t ch, std::string_view text, int32_t* answer) {
  if (text.empty() || text.size() > kMaxCommandText) return kOutOfRange;
  const bool query = text.front() == '?';
  if (query && answer == nullptr) return kFailed;
  return UnderSerialBusy(lib, ch, 100, [&] {
    if (!query) return Sent(Send(lib, ch, text), lib.lastStatus);
    return AskInto(lib, ch, text, *answer, /*fullLength=*/true);
  });
}

int32_t ReadValue(Library& lib, int32_t ch, int32_t selector, int32_t& value) {
  if (selector < 0 || selector > 2) return kBadSelector;
  // The one text query that leaves SerialBusy alone.
  if (!ValidChannel(ch)) return status::kBadChannel;
  return AskInto(lib, ch, kValueAsk[selector], value);
}

int32_t WriteValue(Library& lib, int32_t ch, int32_t selector, int32_t value) {
  if (selector < 0 || selector > 2) return kBadSelector;
  if (!ValidChannel(ch)) {
    // Kept as the instrument software has always done it: a bad channel here
    // drops SerialBusy, which callers use to recover a stuck flag.
    lib.serialBusy = 0;
    return status::kBadChannel;
  }
  return Sent(Send(lib, ch, FormatWide(kValueSet[selector], value)), lib.lastStatus);
}

int32_t SetGatedMode(CommandPort c, int32_t value) {
  Packet& p = CommandPacket(c);
  p[0] = op::kGatedMode;
  const uint32_t v = static_cast<uint32_t>(value);
  // The big-endian dialects take all 32 bits, the little-endian one the low 16.
  if (DialectOf(c.row).bigEndianIntegers) {
    PutBe32(&p[1], v);
  } else {
    PutLe16(&p[1], v);
  }
  return Sent(SendPacket(c, p.data()), c.lastStatus);
}

int32_t SetOffsetTime(CommandPort c, uint8_t value) {
  Packet& p = CommandPacket(c);
  p[0] = op::kWriteRegisters;
  p[1] = 11;  // the offset-time register
  p[2] = 1;
  p[3] = value;
  return Sent(SendPacket(c, p.data()), c.lastStatus);
}

bool LampValuesValid(int32_t mode, int32_t w, int32_t v, int32_t q) {
  return mode >= 0 && mode <= 2 && w >= 10 && w <= 20 && v >= 1 && v <= 3000 && q >= 1 && q <= 10000;
}

int32_t SetLamp(ChannelPort port, int32_t mode, int32_t w, int32_t v, int32_t q) {
  if (!LampValuesValid(mode, w, v, q)) return status::kSerialBusy;
  // Fixed widths: the ranges above keep every text at its count (4, 5, 7, 8).
  const std::string texts[] = {FormatWide("M%01lld\r\n", mode), FormatWide("W%02lld\r\n", w),
                               FormatWide("V%04lld\r\n", v), FormatWide("Q%05lld\r\n", q)};
  Packet& p = CommandPacket(port);
  for (size_t i = 0; i < 4; ++i) {
    BuildAsciiPacket(p.data(), op::kSetLamp, texts[i], /*fullLength=*/true);
    // A lamp setting that did not go out ends the sequence.
    if (!SendPacket(port, p.data())) return kFailed;
    if (i < 3) port.clock.Sleep(500);
  }
  const int32_t t = (w + v) * q + 20;
  if (!acquire::SendIntegrationTime(port, t)) return kFailed;
  return t;
}

}  // namespace zyrak::control
