// One row of the channel table: the channel's device link, its packets and
// frame buffer, the values readying and the stored parameters set, and the
// bookkeeping of its bulk reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Event.h"
#include "usb/CommandChannel.h"
#include "usb/DeviceLink.h"
#include "usb/Dialect.h"

namespace zyrak {

inline constexpr int kChannelCount = 32;

// Bookkeeping of the bulk reads of one channel (also used by the asynchronous
// read thread).
struct TransferRecord {
  int32_t channel = 0;
  int32_t trigger = 0;
  uint32_t requested = 0;
  uint32_t received = 0;
  int32_t status = 0;
  std::unique_ptr<Event> done;  // manual reset, made when the channel is readied
};

struct ChannelRow {
  ChannelRow();
  ~ChannelRow();
  ChannelRow(const ChannelRow&) = delete;
  ChannelRow& operator=(const ChannelRow&) = delete;

  DeviceLink link;  // the device, its bus position, opened or not
  int32_t usbType = 0;  // set by discovery from the product ID; DialectOf(row) speaks it

  // Allocated by readying (zyrakTestUSB), freed by zyrakCloseUSB.
  std::unique_ptr<Packet> commandBuffer;
  std::unique_ptr<Packet> startPacket;
  std::vector<uint8_t> frameBuffer;  // empty = not allocated

  uint32_t pixelCount = 0;
  uint32_t frameBytes = 0;
  int32_t inputMode = 0;
  int32_t timingMode = 0;
  int32_t channelReady = 0;
  uint32_t frameCount = 1;
  int32_t readTrigger = 0;
  uint32_t readAttempts = 0;
  int32_t integrationTime = 35;
  int32_t timingsCount = 2;
  uint32_t triggerTimeout = 0;
  int32_t badPixelFix = 1;
  std::array<uint32_t, 64> badPixelList{};  // [0] = count, then ascending indices
  int32_t xAxisReversed = 0;
  int32_t timeBase = 200;
  int32_t timeBaseUnit = 1;
  int32_t detectorCode = 17;
  int32_t lowNoiseEnabled = 0;
  int32_t lowNoiseMode = 0;
  double lowNoiseRatio = 1.0;
  // The band of the 70-row low-noise frame the read sums: first and last
  // row, and the offset the row sums are taken from.
  int32_t lowNoiseFirstRow = 32;
  int32_t lowNoiseLastRow = 44;
  int32_t lowNoiseRowOffset = 200;

  // Identity blocks, allocated by discovery for every assigned channel.
  std::unique_ptr<std::array<uint8_t, 7>> deviceIdBlock;
  std::unique_ptr<std::array<uint8_t, 11>> hardwareCodeBlock;
  std::unique_ptr<std::array<uint8_t, 64>> laserBlock;

  TransferRecord transfer;
};

// The channel's own command packet, allocated on first use: a command sent
// before the channel was readied still has a packet to travel in.
Packet& CommandPacket(ChannelRow& row);

inline bool ValidChannel(int32_t ch) { return ch >= 0 && ch < kChannelCount; }

// The time-base unit a row starts with: row 10 has always had its own.
inline int32_t InitialTimeBaseUnit(size_t row) { return row == 10 ? 11 : 1; }

// The channel's wire dialect. It is looked up from usbType on every use rather
// than kept beside it: usbType is what discovery sets, what GetUSBType reports
// and what a test may set, and a second copy could fall out of step with it.
// The lookup is a three-entry table, nothing next to a USB transfer.
inline const Dialect& DialectOf(const ChannelRow& row) { return DialectFor(row.usbType); }

}  // namespace zyrak
