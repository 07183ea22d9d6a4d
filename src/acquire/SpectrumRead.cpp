/*
 * Performs one spectrum read: a start packet goes out on bulk-out, ReadFrame sizes the transfer
 * and takes its time-out from ReadTimeout, and ReadSpectrum repeats that pair up to three times
 * before converting and repairing the frame. The channel row carries state between the steps:
 * frameCount and readTrigger set by ReadSpectrum shape the packet, the read length and the
 * time-out, and the transfer record holds the outcome. StopTimer measures from the counter
 * StartTimer stored, so it must come after it.
 */
#include "acquire/SpectrumRead.h"

#include <algorithm>
#include <span>

#include "acquire/BadPixels.h"
#include "acquire/FrameConversion.h"
#include "acquire/LowNoiseSwitch.h"
#include "api/Library.h"
#include "usb/ByteOrder.h"
#include "usb/CUsbDevice.h"
#include "usb/CommandChannel.h"
#include "usb/Opcodes.h"

namespace zyrak::acquire {

namespace {

uint32_t Finite(int64_t ms) { return static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, int64_t{kInfinite} - 1)); }

}  // namespace

uint32_t ReadTimeout(const TimeoutInputs& in) {
  const int64_t constant = Library::kTimeoutConstant;
  // With the TimeoutInputs defaults this is 3 x 35 = 105 ms plus the constant and the 5000 ms
  // margin.
  const int64_t freeRunning =
      (int64_t{in.timingsCount} + 1) * in.integrationTime + constant + in.timeoutMargin;
  if (in.lowNoise) return Finite(freeRunning);
  // Free-running: only a single frame is bounded; a multi-frame free run waits without limit.
  if (in.trigger == 0) return in.frameCount == 1 ? Finite(freeRunning) : kInfinite;
  // Triggered: bounded only for one frame with a trigger time-out set, which replaces the exposure
  // term.
  if (in.frameCount == 1 && in.triggerTimeout != 0)
    return Finite(int64_t{in.triggerTimeout} + constant + in.timeoutMargin);
  return kInfinite;
}

void BuildStartPacket(uint8_t* p, int32_t trigger, int32_t usbType, uint32_t frameCount) {
  p[0] = op::kStartAcquisition;
  p[1] = trigger != 0 ? 1 : 0;
  // Type 2 packets carry only the opcode and the trigger flag.
  if (usbType == 2) return;
  if (frameCount == 1) {
    p[2] = 0;
    p[3] = 1;
  } else {
    p[2] = 1;
    // Low 16 bits big-endian in bytes 3 and 4: 300 frames give 0x01, 0x2C.
    PutBe16(p + 3, frameCount & 0xFFFF);
  }
}

int32_t SendStartPacket(Library& lib, int32_t trigger, int32_t ch) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  // Created once per channel and reused by every later start packet.
  if (!row.startPacket) row.startPacket = std::make_unique<Packet>();
  uint8_t* p = row.startPacket->data();
  BuildStartPacket(p, trigger, row.usbType, row.frameCount);
  if (row.device != nullptr && row.device->BulkOutEndPt != nullptr) {
    int32_t len = kPacketSize;
    row.device->BulkOutEndPt->TransferData(p, len);
  }
  return 1;
}

bool ReadFrame(Library& lib, int32_t ch) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  const bool lowNoise = row.lowNoiseMode != 0;
  const uint64_t n = row.pixelCount;
  uint64_t length = lowNoise ? n * 2 * kLowNoiseRows : uint64_t{row.frameCount} * n * 2;
  // One-shot: the next read uses the special length and clears the flag.
  if (lib.disableFlag != 0) {
    length = kDisabledReadLength;
    lib.disableFlag = 0;
  }
  // Keeps the count within the int32 that TransferData takes.
  length = std::min<uint64_t>(length, 0x7FFFFFFF);

  // The special read after a channel-number change asks for more bytes than a
  // short frame buffer holds: the buffer grows rather than being overrun.
  std::vector<uint8_t>& target = lowNoise ? LowNoiseBlock(lib, ch) : row.frameBuffer;
  if (target.size() < length) target.resize(length, 0);

  bool ok = false;
  int32_t len = static_cast<int32_t>(length);
  CCyBulkEndPoint* in = row.device != nullptr ? row.device->BulkInEndPt : nullptr;
  if (in != nullptr) {
    TimeoutInputs t;
    t.trigger = row.readTrigger;
    t.frameCount = row.frameCount;
    t.timingsCount = row.timingsCount;
    t.integrationTime = row.integrationTime;
    t.triggerTimeout = row.triggerTimeout;
    t.timeoutMargin = lib.timeoutMargin;
    t.lowNoise = lowNoise;
    in->TimeOut = ReadTimeout(t);
    ok = in->TransferData(target.data(), len);
  } else {
    len = 0;
  }
  const uint32_t bytes = static_cast<uint32_t>(std::max(len, 0));
  // Low-noise counts are per row: n = 1024 fills 143,360 bytes, reported as 2,048, the same 2n a
  // plain frame gives.
  row.transfer.received = lowNoise ? bytes / kLowNoiseRows : bytes;
  // Done is signalled whether or not the transfer succeeded.
  if (row.transfer.done) row.transfer.done->Set();
  row.transfer.status = ok ? 1 : -1;
  return ok;
}

int32_t ReadSpectrum(Library& lib, int32_t trigger, uint16_t* data, int32_t ch) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  // A channel never readied has no frame buffer to read into, and a row
  // without an instrument no device to read from.
  if (row.frameBuffer.empty() || row.device == nullptr) return -1;
  if (row.lowNoiseMode != 0) return ReadLowNoiseSpectrum(lib, trigger, data, ch);

  const int32_t m = row.inputMode;
  const uint32_t n = row.pixelCount;
  row.transfer.requested = 2 * n;
  if (row.deviceOpened == 0) {
    row.device->Open(row.deviceIndex);
    row.deviceOpened = 1;
  }
  row.readAttempts = 0;
  // Forces a one-frame packet and a 2n read; readTrigger selects ReadFrame's time-out.
  row.frameCount = 1;
  row.readTrigger = trigger;
  while (row.readAttempts < kReadAttempts) {
    SendStartPacket(lib, trigger, ch);
    // A short transfer counts as a failed attempt even when TransferData reports success.
    if (ReadFrame(lib, ch) && row.transfer.received == 2 * n) {
      row.transfer.status = 1;
      row.readAttempts = kAttemptsAfterSuccess;
      break;
    }
    ++row.readAttempts;
    row.transfer.status = -1;
    if (row.usbType == 3) {
      // The detector keeps the half-read frame until it is told to drop it.
      Packet& p = lib.CommandPacket(ch);
      p.fill(0);
      p[0] = op::kAbortRead;
      ExchangePacket(lib, ch, p.data(), kToInstrument);
    }
  }
  // Still -1 only when all three attempts failed; data stays untouched.
  if (row.transfer.status == -1) return -1;

  const FrameFormat f{row.usbType, m, row.timingMode, n, lib.lastPixelCount};
  const std::span<uint16_t> out(data, n);
  ConvertFrame(row.frameBuffer, f, out);
  if (row.badPixelFix == 1 && row.badPixelList[0] > 0) FixBadPixels(row.badPixelList, out);
  return PixelsReported(m, row.transfer.received);
}

void StartTimer(Library& lib) {
  const double ms = lib.clock->NowMs();
  lib.acquire.startCounterMs = ms;
  lib.acquire.readStartTime = ms / 1000.0;
}

void StopTimer(Library& lib) {
  const double ms = lib.clock->NowMs();
  // Measured from whichever counter the latest StartTimer stored.
  lib.acquire.readElapsedMs = static_cast<float>(ms - lib.acquire.startCounterMs);
  lib.acquire.readEndTime = ms / 1000.0;
}

}  // namespace zyrak::acquire
