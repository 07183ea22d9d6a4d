// Both shutter lines in one call. Each line is low (0), high (positive) or
// left alone (negative); the nine combinations map to fixed packet or text
// sequences, kept as tables so the wire form of every case is visible.
#include <array>

#include "core/InputModes.h"
#include "core/ChannelRow.h"
#include "control/Lines.h"
#include "control/PacketSteps.h"
#include "core/Status.h"
#include "platform/Clock.h"
#include "usb/Opcodes.h"

namespace zyrak::control {

namespace {

constexpr uint32_t kTextLineWaitMs = 250;

// 0 = negative, 1 = zero, 2 = positive.
int Class(int32_t v) { return v < 0 ? 0 : (v == 0 ? 1 : 2); }

struct Bits {
  uint8_t opcode = 0;  // 0 = no packet
  uint8_t mask = 0;
};

constexpr uint8_t kOn = op::kOutputBitsOn;
constexpr uint8_t kOff = op::kOutputBitsOff;

// [first][second]: up to two output-bits packets, in the order sent.
constexpr std::array<std::array<std::array<Bits, 2>, 3>, 3> kBinary = {{
    {{{}, {{{kOff, 1}, {}}}, {{{kOn, 1}, {}}}}},
    {{{{{kOn, 2}, {}}}, {{{kOn, 2}, {kOff, 1}}}, {{{kOn, 3}, {}}}}},
    {{{{{kOff, 2}, {}}}, {{{kOff, 3}, {}}}, {{{kOff, 2}, {kOn, 1}}}}},
}};

// [first][second]: up to two text lines, in the order sent.
constexpr std::array<std::array<std::array<const char*, 2>, 3>, 3> kText = {{
    {{{nullptr, nullptr}, {"U11\r\n", nullptr}, {"U10\r\n", nullptr}}},
    {{{"U1\r\n", nullptr}, {"U0\r\n", "U10\r\n"}, {"U0\r\n", "U11\r\n"}}},
    {{{"U0\r\n", nullptr}, {"U1\r\n", "U10\r\n"}, {"U1\r\n", "U11\r\n"}}},
}};

}  // namespace

int32_t ShutterControl(CommandPort c, int32_t first, int32_t second) {
  const ChannelRow& row = c.row;
  if (!DialectOf(row).shutterLines) return status::kFailed;
  const size_t a = static_cast<size_t>(Class(first));
  const size_t b = static_cast<size_t>(Class(second));
  if (IsSerialBridged(row.inputMode) || row.inputMode == 20) {
    // The bridge needs a pause before and between lines.
    SerialBusyScope busy(c.serialBusy);
    c.clock.Sleep(kTextLineWaitMs);
    bool sentOne = false;
    for (const char* text : kText[a][b]) {
      if (text == nullptr) continue;
      if (sentOne) c.clock.Sleep(kTextLineWaitMs);
      // A line that did not go out ends the sequence: the next would act on
      // a shutter in an unknown state.
      if (!SendText(c, text)) return status::kFailed;
      sentOne = true;
    }
    return 1;
  }
  for (const Bits& bits : kBinary[a][b]) {
    if (bits.opcode == 0) continue;
    uint8_t* p = ChannelPacket(c, bits.opcode);
    p[1] = bits.mask;
    if (!Send(c, p)) return status::kFailed;
  }
  return 1;
}

}  // namespace zyrak::control
