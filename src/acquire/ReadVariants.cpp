#include "acquire/ReadVariants.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "acquire/AsyncRead.h"
#include "acquire/BadPixels.h"
#include "acquire/FrameConversion.h"
#include "acquire/ReadPath.h"
#include "core/Library.h"
#include "core/Status.h"
#include "usb/ByteOrder.h"
#include "usb/CUsbDevice.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak::acquire {

namespace {

constexpr uint32_t kDspSetupWaitMs = 100;
constexpr uint32_t kDspAnswerWaitMs = 100;
constexpr uint32_t kDspStartWaitMs = 200;
constexpr uint32_t kDspAnswerMarginMs = 100;

bool RepairEnabled(const ChannelRow& row) { return row.badPixelFix == 1 && row.badPixelList[0] > 0; }

// The multi-frame conversion: plain or inverted little-endian samples, frame
// after frame; other input modes write nothing.
void ConvertFrames(const ChannelRow& row, uint32_t frames, uint16_t* data) {
  const int32_t m = row.inputMode;
  if (m != 1 && m != 2) return;
  const uint64_t samples = uint64_t{frames} * row.pixelCount;
  for (uint64_t i = 0; i < samples; ++i) {
    const uint16_t v = GetLe16(&row.frameBuffer[2 * i]);
    data[i] = m == 2 ? static_cast<uint16_t>(0xFFFF - v) : v;
  }
  if (!RepairEnabled(row)) return;
  for (uint32_t f = 0; f < frames; ++f)
    FixBadPixels(row.badPixelList, std::span<uint16_t>(data + uint64_t{f} * row.pixelCount, row.pixelCount));
}

}  // namespace

int32_t ReadFrames(Library& lib, int32_t frames, int32_t trigger, uint16_t* data, double* startTimes,
                   double* endTimes, int32_t ch) {
  if (!Readable(lib, ch)) return status::kFailed;
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  // A frame count below 1 would leave the channel with no frame buffer (and
  // every later read refused); one too large cannot be asked for at once.
  const uint64_t bytes = uint64_t{row.pixelCount} * 2 * static_cast<uint64_t>(std::max(frames, 0));
  if (frames < 1 || frames > 0xFFFF || bytes > 0x7FFFFFFF) return kBadCount;
  EndAsyncRead(lib, ch);
  // The trigger of the previous read stays: the time-out is chosen by it.
  row.frameCount = static_cast<uint32_t>(frames);
  EnsureOpen(lib, ch, kFrameOpenWaitMs);
  if (row.frameBytes != bytes) {
    row.frameBuffer.assign(bytes, 0);
    row.frameBytes = static_cast<uint32_t>(bytes);
  }
  row.transfer.requested = static_cast<uint32_t>(bytes);
  const bool timed = startTimes != nullptr && endTimes != nullptr;
  const double start = timed ? StartTimer(lib) : 0.0;
  if (!RunAttempts(lib, trigger, ch, static_cast<uint32_t>(bytes))) return status::kFailed;
  if (timed) {
    const double d = (StopTimer(lib) - start) / frames;
    for (int32_t f = 0; f < frames; ++f) {
      startTimes[f] = start + f * d;
      endTimes[f] = start + (f + 1) * d;
    }
    if (row.transfer.done) row.transfer.done->Reset();
  }
  ConvertFrames(row, row.frameCount, data);
  lib.acquire.dspReadActive = 0;
  return ReportPixels(PixelReport::TimedModes, row.inputMode, row.transfer.received);
}

int32_t ReadSeries(Library& lib, int32_t count, int32_t pauseMs, int32_t trigger, uint16_t* data,
                   double* startTimes, double* endTimes, int32_t ch) {
  if (count < 1) return 0;
  const uint64_t n = lib.channels[static_cast<size_t>(ch)].pixelCount;
  int32_t result = 0;
  bool failed = false;
  for (int32_t k = 0; k < count; ++k) {
    double start = 0, end = 0;
    SingleReadOptions o;
    o.startTime = &start;
    o.endTime = &end;
    o.report = PixelReport::TimedModes;
    result = ReadSpectrum(lib, trigger, data + n * static_cast<uint64_t>(k), ch, o);
    failed |= result < 0;
    if (startTimes != nullptr) startTimes[k] = start;
    if (endTimes != nullptr) endTimes[k] = end;
    if (pauseMs > 0) lib.GetClock().Sleep(static_cast<uint32_t>(pauseMs));
  }
  // A series with a failed read in it is not a success because its last read was.
  return failed ? -1 : result;
}

int32_t ReadAveraged(Library& lib, int32_t count, int32_t trigger, uint16_t* data, int32_t ch) {
  if (count < 1) return kBadCount;
  const uint32_t n = lib.channels[static_cast<size_t>(ch)].pixelCount;
  // Reads land in a copy: positions a format does not write keep the
  // caller's values, and a failed read leaves the caller's array as it was.
  std::vector<uint16_t> x(data, data + n);
  std::vector<double> mean(n, 0.0);
  for (int32_t k = 1; k <= count; ++k) {
    const int32_t t = k == 1 && trigger == 1 ? 1 : 0;
    if (ReadSpectrum(lib, t, x.data(), ch) < 0) return status::kFailed;
    // Running mean in floating point: the new value's share is x / k exactly,
    // so a steady light averages to itself.
    for (uint32_t i = 0; i < n; ++i) mean[i] = x[i] / static_cast<double>(k) + mean[i] * (k - 1) / k;
  }
  for (uint32_t i = 0; i < n; ++i) data[i] = static_cast<uint16_t>(std::clamp(std::trunc(mean[i]), 0.0, 65535.0));
  return 1;
}

int32_t ReadDsp(Library& lib, int32_t count, int32_t flagA, int32_t flagB, int32_t trigger, uint16_t* data,
                double* startTime, double* endTime, bool timed, int32_t ch) {
  if (!Readable(lib, ch)) return status::kFailed;
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  auto stamp = [](double* to, double value) {
    if (to != nullptr) *to = value;
  };
  if (!DialectOf(row).dspAveragedRead) {
    stamp(startTime, StartTimer(lib));
    const int32_t r = ReadSpectrum(lib, trigger, data, ch);
    stamp(endTime, StopTimer(lib));
    return r;
  }
  EndAsyncRead(lib, ch);
  const bool settle = lib.acquire.dspReadActive == 0;
  const uint32_t n = row.pixelCount;
  Clock& clock = lib.GetClock();
  Packet& pk = lib.sharedPacket;
  int32_t attempts = 0;
  bool ok = false;
  while (attempts < kReadAttempts && !ok) {
    row.frameCount = 1;
    pk.fill(0);
    pk[0] = op::kDspReadSetup;
    pk[1] = trigger != 0 ? 1 : 0;
    pk[2] = static_cast<uint8_t>(count);
    pk[3] = flagA != 0 ? 1 : 0;
    pk[4] = flagB != 0 ? 1 : 0;
    stamp(startTime, StartTimer(lib));
    ExchangePacket(lib, ch, pk.data(), kToInstrument);
    if (timed && settle) clock.Sleep(kDspSetupWaitMs);

    CCyBulkEndPoint* in = row.link.device->BulkInEndPt;
    const int64_t answerMs = int64_t{row.integrationTime / 1000} * count + kDspAnswerMarginMs;
    if (in != nullptr) in->TimeOut = static_cast<uint32_t>(std::clamp<int64_t>(answerMs, 0, kInfinite - 1));
    ExchangePacket(lib, ch, pk.data(), kFromInstrument);
    if (settle) clock.Sleep(kDspAnswerWaitMs);

    pk.fill(0);
    pk[0] = op::kDspReadStart;
    ExchangePacket(lib, ch, pk.data(), kToInstrument);
    if (timed && settle) clock.Sleep(kDspStartWaitMs);

    // The frame comes after the instrument's `count` exposures: it gets the
    // allowance of a free-running read of that many frames.
    TimeoutInputs t;
    t.frameCount = static_cast<uint32_t>(std::max(1, count & 0xFF));
    t.timingsCount = row.timingsCount;
    t.integrationTime = row.integrationTime;
    t.timeoutMargin = lib.timeoutMargin;
    int32_t len = static_cast<int32_t>(2 * n);
    if (row.frameBuffer.size() < 2 * uint64_t{n}) row.frameBuffer.resize(2 * uint64_t{n}, 0);
    if (in != nullptr) {
      in->TimeOut = ReadTimeout(t);
      ok = in->TransferData(row.frameBuffer.data(), len);
    } else {
      len = 0;
    }
    row.transfer.received = static_cast<uint32_t>(std::max(len, 0));
    stamp(endTime, StopTimer(lib));
    if (ok) break;
    ++attempts;
    if (DialectOf(row).abortAfterFailedRead) SendAbortPacket(lib, ch);
  }
  row.transfer.status = ok ? 1 : -1;
  if (!ok) return status::kFailed;
  const FrameFormat f{row.usbType, row.inputMode, row.timingMode, n, lib.lastPixelCount};
  const std::span<uint16_t> out(data, n);
  ConvertFrame(row.frameBuffer, f, out);
  if (RepairEnabled(row)) FixBadPixels(row.badPixelList, out);
  lib.acquire.dspReadActive = 1;
  return ReportPixels(PixelReport::TimedModes, row.inputMode, row.transfer.received);
}

int32_t PickUp(Library& lib, uint16_t* data, int32_t ch) {
  if (!Readable(lib, ch)) return status::kFailed;
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  EndAsyncRead(lib, ch);
  const uint32_t n = row.pixelCount;
  row.transfer.requested = 2 * n;
  if (row.transfer.done) row.transfer.done->Reset();
  EnsureOpen(lib, ch, 0);
  row.readTrigger = row.transfer.trigger;
  row.frameCount = 1;
  SendStartPacket(lib, row.readTrigger, ch);
  const FramePlan plan = PlanFrame(lib, ch);
  // The pick-up always waits as a free-running single read does.
  TimeoutInputs t;
  t.timingsCount = row.timingsCount;
  t.integrationTime = row.integrationTime;
  t.timeoutMargin = lib.timeoutMargin;
  FramePlan timed = plan;
  timed.timeout = ReadTimeout(t);
  if (!TransferFrame(lib, ch, timed)) return status::kFailed;
  ConvertReceived(lib, ch, data);
  lib.acquire.dspReadActive = 0;
  return static_cast<int32_t>(row.transfer.received / 2);
}

}  // namespace zyrak::acquire
