#include "acquire/IntegrationTime.h"

#include <cstdio>
#include <string>

#include "core/InputModes.h"
#include "core/Library.h"
#include "core/Status.h"
#include "eeprom/ChannelParameters.h"
#include "usb/ByteOrder.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak::acquire {

namespace {

// The channel's packet, cleared, with `opcode` in byte 0.
uint8_t* Begin(ChannelPort port, uint8_t opcode) {
  Packet& p = CommandPacket(port);
  p.fill(0);
  p[0] = opcode;
  return p.data();
}

// `value` when the packet went out, else -1.
int32_t Sent(bool ok, int32_t value) { return ok ? value : status::kFailed; }

std::string Text(const char* format, int32_t value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// Integration time and timings go as text only to the bridged models of a
// dialect that has them.
bool TimingText(const ChannelRow& row) { return DialectOf(row).textWhenBridged && IsAsciiDialect(row.inputMode); }

}  // namespace

int32_t SetIntegrationTime(ChannelPort port, int32_t time) { return Sent(SendIntegrationTime(port, time), time); }

bool SendIntegrationTime(ChannelPort port, int32_t time) {
  ChannelRow& row = port.row;
  bool sent = false;
  if (TimingText(row)) {
    // Serial-bridged instruments take the text twice: the bridge drops the
    // first line after a pause.
    const std::string t = Text("I%05d\r\n", time);
    sent = SendAscii(port, t) && SendAscii(port, t);
  } else {
    uint8_t* p = Begin(port, op::kSetIntegrationTime);
    PutDialect32(DialectOf(row), p + 1, static_cast<uint32_t>(time));
    sent = SendPacket(port, p);
  }
  // The read time-outs are sized from the time the instrument works with:
  // one it never got does not count.
  if (sent) row.integrationTime = time;
  return sent;
}

int32_t GetIntegrationTime(ChannelPort port, int32_t& time) {
  const ChannelRow& row = port.row;
  if (IsAsciiDialect(row.inputMode) || row.inputMode == 17) {
    Packet& p = CommandPacket(port);
    BuildAsciiPacket(p.data(), op::kGetIntegrationTime, "?I\r\n");
    if (!AskPacket(port, p.data())) return status::kFailed;
    // An answer whose first byte reports failure carries no time.
    if (p[0] == 255) return status::kFailed;
    time = DecimalAnswer(p.data());
    return 1;
  }
  uint8_t* p = Begin(port, op::kGetIntegrationTime);
  if (!AskPacket(port, p)) return status::kFailed;
  time = GetBe16(p);
  return 1;
}

int32_t SetTimings(ChannelPort port, int32_t first, int32_t second) {
  ChannelRow& row = port.row;
  if (DialectOf(row).timingsCommand) {
    bool sent = false;
    if (TimingText(row)) {
      sent = SendAscii(port, Text("x%05d\r\n", second));
    } else {
      uint8_t* p = Begin(port, op::kSetTimings);
      PutLe16(p + 1, static_cast<uint32_t>(first) & 0xFFFF);
      p[3] = static_cast<uint8_t>(second);
      sent = SendPacket(port, p);
    }
    if (!sent) return status::kFailed;
  }
  if (second >= 1) row.timingsCount = second;
  row.triggerTimeout = 15u * (static_cast<uint32_t>(first) & 0xFFFF);
  return first;
}

int32_t SetTimeBase(ChannelPort port, std::atomic<int32_t>& timeoutMargin, int32_t timeBase) {
  uint8_t* p = Begin(port, op::kSetTimeBase);
  PutLe16(p + 1, static_cast<uint32_t>(timeBase) & 0xFFFF);
  if (!SendPacket(port, p)) return status::kFailed;
  // One margin for the whole library, from whichever channel set it last; it
  // is not recomputed when the integration time changes afterwards.
  const uint32_t t = static_cast<uint32_t>(port.row.integrationTime);
  timeoutMargin = static_cast<int32_t>(t * static_cast<uint32_t>(timeBase) * 2u + 5000u);
  return timeBase;
}

int32_t SetTimeBase0(ChannelPort port, int32_t timeBase) {
  uint8_t* p = Begin(port, op::kSetTimeBase0);
  PutLe16(p + 1, static_cast<uint32_t>(timeBase) & 0xFFFF);
  return Sent(SendPacket(port, p), timeBase);
}

int32_t SetTimeUnit(ChannelPort port, int32_t unit) {
  uint8_t* p = Begin(port, op::kSetTimeUnit);
  PutLe16(p + 1, static_cast<uint32_t>(unit) & 0xFFFF);
  return Sent(SendPacket(port, p), unit);
}

int32_t GetTimeUnit(ChannelPort port, int32_t& unit) {
  uint8_t* p = Begin(port, op::kGetTimeUnit);
  if (!AskPacket(port, p)) return status::kFailed;
  unit = p[1] * 256 + p[0];
  return unit;
}

int32_t SetQX340Para(ChannelPort port, uint8_t first, uint16_t second, uint16_t third) {
  uint8_t* p = Begin(port, op::kSetQX340Para);
  p[1] = first;
  PutLe16(p + 2, second);
  PutLe16(p + 4, third);
  return Sent(SendPacket(port, p), 1);
}

int32_t GetTimeBase(Library& lib, int32_t ch, int32_t& timeBase, int32_t& unit) {
  // A text that cannot be read is -1, and the outputs are left alone.
  const int32_t loaded = LoadTimeBase(lib, ch);
  if (loaded < 0) return loaded;
  timeBase = loaded;
  unit = lib.channels[static_cast<size_t>(ch)].timeBaseUnit;
  return timeBase;
}

}  // namespace zyrak::acquire
