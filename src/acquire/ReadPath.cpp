#include "acquire/ReadPath.h"

#include <algorithm>
#include <span>

#include "acquire/BadPixels.h"
#include "acquire/FrameConversion.h"
#include "core/InputModes.h"
#include "acquire/AsyncRead.h"
#include "acquire/LowNoiseSwitch.h"
#include "core/Library.h"
#include "core/Status.h"
#include "usb/ByteOrder.h"
#include "usb/CUsbDevice.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak::acquire {

namespace {

uint32_t Finite(int64_t ms) { return static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, int64_t{kInfinite} - 1)); }

}  // namespace

uint32_t ReadTimeout(const TimeoutInputs& in) {
  const int64_t constant = Library::kTimeoutConstant;
  const int64_t freeRunning =
      (int64_t{in.timingsCount} + 1) * in.integrationTime + constant + in.timeoutMargin;
  if (in.lowNoise) return Finite(freeRunning);
  // A free-running multi-frame read lasts as long as its frames: it gets the
  // single frame's allowance once per frame rather than no limit, so an
  // instrument that stops sending cannot hold the caller for ever.
  if (in.trigger == 0)
    return Finite(in.frameCount <= 1 ? freeRunning
                                     : int64_t{in.frameCount} * ((int64_t{in.timingsCount} + 1) * in.integrationTime) +
                                           constant + in.timeoutMargin);
  if (in.frameCount == 1 && in.triggerTimeout != 0)
    return Finite(int64_t{in.triggerTimeout} + constant + in.timeoutMargin);
  return kInfinite;
}

void BuildStartPacket(uint8_t* p, int32_t trigger, const Dialect& d, uint32_t frameCount) {
  p[0] = op::kStartAcquisition;
  p[1] = trigger != 0 ? 1 : 0;
  if (!d.startPacketCarriesFrames) return;
  if (frameCount == 1) {
    p[2] = 0;
    p[3] = 1;
  } else {
    p[2] = 1;
    PutBe16(p + 3, frameCount & 0xFFFF);
  }
}

bool SendStartPacket(Library& lib, int32_t trigger, int32_t ch) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  if (!row.startPacket) row.startPacket = std::make_unique<Packet>();
  uint8_t* p = row.startPacket->data();
  BuildStartPacket(p, trigger, DialectOf(row), row.frameCount);
  CCyBulkEndPoint* out = row.link.device != nullptr ? row.link.device->BulkOutEndPt : nullptr;
  return TransferOn(row.link, out, p, kPacketSize).Ok();
}

FramePlan PlanFrame(Library& lib, int32_t ch, bool asyncRead) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  FramePlan plan;
  plan.lowNoise = row.lowNoiseMode != 0;
  const uint64_t n = row.pixelCount;
  uint64_t length = plan.lowNoise ? n * 2 * kLowNoiseRows : uint64_t{row.frameCount} * n * 2;
  if (lib.disableFlag != 0) {
    length = kDisabledReadLength;
    lib.disableFlag = 0;
  }
  length = std::min<uint64_t>(length, 0x7FFFFFFF);

  // The special read after a channel-number change asks for more bytes than a
  // short frame buffer holds: the buffer grows rather than being overrun.
  std::vector<uint8_t>& target = plan.lowNoise ? LowNoiseBlock(lib, ch) : row.frameBuffer;
  if (target.size() < length) target.resize(length, 0);
  plan.target = target.data();
  plan.length = static_cast<int32_t>(length);

  TimeoutInputs t;
  t.trigger = row.readTrigger;
  t.frameCount = row.frameCount;
  t.timingsCount = row.timingsCount;
  t.integrationTime = row.integrationTime;
  t.triggerTimeout = row.triggerTimeout;
  t.timeoutMargin = lib.timeoutMargin;
  t.lowNoise = plan.lowNoise;
  plan.timeout = asyncRead && plan.lowNoise ? kInfinite : ReadTimeout(t);
  return plan;
}

bool TransferFrame(Library& lib, int32_t ch, const FramePlan& plan) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  CCyBulkEndPoint* in = row.link.device != nullptr ? row.link.device->BulkInEndPt : nullptr;
  if (in != nullptr) in->TimeOut = plan.timeout;
  const ExchangeResult r = TransferOn(row.link, in, plan.target, plan.length);
  const bool ok = r.Ok();
  const uint32_t bytes = static_cast<uint32_t>(std::max(r.bytes, 0));
  row.transfer.received = plan.lowNoise ? bytes / kLowNoiseRows : bytes;
  row.transfer.status = ok ? 1 : -1;
  if (row.transfer.done) row.transfer.done->Set();
  return ok;
}

bool ReadFrame(Library& lib, int32_t ch) { return TransferFrame(lib, ch, PlanFrame(lib, ch)); }

void EnsureOpen(Library& lib, int32_t ch, uint32_t openWaitMs) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  if (row.link.opened != 0 || row.link.device == nullptr) return;
  row.link.device->Open(row.link.index);
  row.link.opened = 1;
  if (openWaitMs != 0) lib.GetClock().Sleep(openWaitMs);
}

bool RunAttempts(Library& lib, int32_t trigger, int32_t ch, uint32_t expected) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  row.readAttempts = 0;
  TransferOutcome cause = TransferOutcome::kDone;
  while (row.readAttempts < kReadAttempts) {
    // A start packet that did not go out starts no exposure: there is no
    // frame to wait for.
    if (SendStartPacket(lib, trigger, ch) && ReadFrame(lib, ch)) {
      if (row.transfer.received == expected) {
        row.transfer.status = 1;
        row.readAttempts = kAttemptsAfterSuccess;
        return true;
      }
      row.link.Record(TransferOutcome::kFailed);  // a frame of the wrong size
    }
    cause = row.link.lastTransfer.load(std::memory_order_relaxed);
    ++row.readAttempts;
    row.transfer.status = -1;
    if (DialectOf(row).abortAfterFailedRead) SendAbortPacket(lib, ch);
  }
  // The abort packets are cleanup: the channel reports why the read failed.
  row.link.Report(cause);
  return false;
}

void SendAbortPacket(Library& lib, int32_t ch) {
  // The detector keeps the half-read frame until it is told to drop it.
  Packet& p = lib.CommandPacket(ch);
  p.fill(0);
  p[0] = op::kAbortRead;
  ExchangePacket(lib, ch, p.data(), kToInstrument);
}

bool ConvertReceived(Library& lib, int32_t ch, uint16_t* data) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  const uint32_t n = row.pixelCount;
  const std::span<uint16_t> out(data, n);
  if (row.lowNoiseMode != 0) {
    ConvertLowNoiseFrame(lib, ch, out);
  } else {
    const FrameFormat f{row.usbType, row.inputMode, row.timingMode, n, lib.lastPixelCount};
    // Nothing written: this dialect has no pixel format for the input mode,
    // and the caller's array would come back as it went in.
    if (ConvertFrame(row.frameBuffer, f, out) == 0) return false;
  }
  if (row.badPixelFix == 1 && row.badPixelList[0] > 0) FixBadPixels(row.badPixelList, out);
  return true;
}

bool Readable(Library& lib, int32_t ch) {
  const ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  return !row.frameBuffer.empty() && row.link.device != nullptr;
}

int32_t ReportPixels(PixelReport report, int32_t m, uint32_t received) {
  switch (report) {
    case PixelReport::HalfBytes:
      return static_cast<int32_t>(received / 2);
    case PixelReport::TimedModes:
      if (m == 14 || (m >= 24 && m <= 26)) return static_cast<int32_t>(received / 4);
      return static_cast<int32_t>(IsWideMode(m) ? received / 8 : received / 2);
    case PixelReport::Plain:
      break;
  }
  return PixelsReported(m, received);
}

int32_t ReadSpectrum(Library& lib, int32_t trigger, uint16_t* data, int32_t ch) {
  return ReadSpectrum(lib, trigger, data, ch, SingleReadOptions{});
}

int32_t ReadSpectrum(Library& lib, int32_t trigger, uint16_t* data, int32_t ch, const SingleReadOptions& o) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  // A channel never readied has no frame buffer to read into, and a row
  // without an instrument no device to read from.
  if (!Readable(lib, ch)) return status::kFailed;
  lib.acquire.dspReadActive = 0;
  // The channel's pending asynchronous read shares the pipe and the buffers.
  EndAsyncRead(lib, ch);
  if (o.resetDone && row.transfer.done) row.transfer.done->Reset();
  const uint32_t n = row.pixelCount;
  row.transfer.requested = 2 * n;
  EnsureOpen(lib, ch, 0);
  row.frameCount = 1;
  row.readTrigger = trigger;
  // The time stamps are the caller's outputs like the spectrum: written only
  // when the read succeeds. They come from this read's own timer calls: the
  // library-wide copy may meanwhile hold another channel's.
  const bool timed = o.startTime != nullptr || o.endTime != nullptr;
  double start = 0, end = 0;
  if (timed) start = StartTimer(lib);
  if (!RunAttempts(lib, trigger, ch, 2 * n)) return status::kFailed;
  if (timed) end = StopTimer(lib);
  if (!ConvertReceived(lib, ch, data)) return kNoPixelFormat;
  if (o.startTime != nullptr) *o.startTime = start;
  if (o.endTime != nullptr) *o.endTime = end;
  if (o.rows != nullptr) {
    // The raw rows as the detector sent them, for looking at the whole area;
    // rows the block does not hold (mode never switched on) stay as they were.
    const std::vector<uint8_t>& block = LowNoiseBlock(lib, ch);
    const uint64_t samples = std::min<uint64_t>(uint64_t{n} * kLowNoiseRows, block.size() / 2);
    for (uint64_t i = 0; i < samples; ++i) o.rows[i] = static_cast<uint16_t>(0xFFFF - GetLe16(&block[2 * i]));
  }
  return ReportPixels(o.report, row.inputMode, row.transfer.received);
}

double StartTimer(Library& lib) {
  const double ms = lib.clock->NowMs();
  lib.acquire.startCounterMs = ms;
  lib.acquire.readStartTime = ms / 1000.0;
  return ms / 1000.0;
}

double StopTimer(Library& lib) {
  const double ms = lib.clock->NowMs();
  lib.acquire.readElapsedMs = static_cast<float>(ms - lib.acquire.startCounterMs);
  lib.acquire.readEndTime = ms / 1000.0;
  return ms / 1000.0;
}

}  // namespace zyrak::acquire
