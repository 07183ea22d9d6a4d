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

// Bytes of `count` frames of the channel's pixels; what a 32-bit byte count
// (the transfer length and the caller's view of the buffer) can hold at most.
constexpr uint64_t kMaxReadBytes = 0x7FFFFFFF;

// The multi-frame conversion: plain or inverted little-endian samples, frame
// after frame. False for other input modes, which have no rule here.
bool ConvertFrames(const ChannelRow& row, uint32_t frames, uint16_t* data) {
  const int32_t m = row.inputMode;
  if (m != 1 && m != 2) return false;
  const uint64_t samples = uint64_t{frames} * row.pixelCount;
  for (uint64_t i = 0; i < samples; ++i) {
    const uint16_t v = GetLe16(&row.frameBuffer[2 * i]);
    data[i] = m == 2 ? static_cast<uint16_t>(0xFFFF - v) : v;
  }
  if (!RepairEnabled(row)) return true;
  for (uint32_t f = 0; f < frames; ++f)
    FixBadPixels(row.badPixelList, std::span<uint16_t>(data + uint64_t{f} * row.pixelCount, row.pixelCount));
  return true;
}

}  // namespace

int32_t ReadFrames(Library& lib, int32_t frames, int32_t trigger, uint16_t* data, double* startTimes,
                   double* endTimes, int32_t ch) {
  if (!Readable(lib, ch)) return status::kFailed;
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  // A frame count below 1 would leave the channel with no frame buffer (and
  // every later read refused); one too large cannot be asked for at once.
  const uint64_t bytes = uint64_t{row.pixelCount} * 2 * static_cast<uint64_t>(std::max(frames, 0));
  if (frames < 1 || frames > 0xFFFF || bytes > kMaxReadBytes) return kBadCount;
  // In low-noise mode a read lands in the 70-row block, which holds one frame:
  // more cannot come, and the frame buffer would be converted stale.
  const bool lowNoise = row.lowNoiseMode != 0;
  if (lowNoise && frames > 1) return kBadCount;
  // Refused before anything is sent: the frames could not be converted.
  if (!lowNoise && row.inputMode != 1 && row.inputMode != 2) return kNoPixelFormat;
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
  if (lowNoise) {
    // The one frame is the low-noise row sum, as a single read gives it.
    ConvertReceived(lib, ch, data);
  } else {
    ConvertFrames(row, row.frameCount, data);
  }
  lib.acquire.dspReadActive = 0;
  return ReportPixels(PixelReport::TimedModes, row.inputMode, row.transfer.received);
}

int32_t ReadSeries(Library& lib, int32_t count, int32_t pauseMs, int32_t trigger, uint16_t* data,
                   double* startTimes, double* endTimes, int32_t ch) {
  if (count < 1) return 0;
  const uint64_t n = lib.channels[static_cast<size_t>(ch)].pixelCount;
  // The series lands in count x n values and count time stamps: a count whose
  // byte size a 32-bit count cannot hold is no buffer a caller can have.
  if (n * 2 * static_cast<uint64_t>(count) > kMaxReadBytes || 8 * static_cast<uint64_t>(count) > kMaxReadBytes)
    return kBadCount;
  int32_t result = 0;
  int32_t failure = 0;
  for (int32_t k = 0; k < count; ++k) {
    double start = 0, end = 0;
    SingleReadOptions o;
    o.startTime = &start;
    o.endTime = &end;
    o.report = PixelReport::TimedModes;
    result = ReadSpectrum(lib, trigger, data + n * static_cast<uint64_t>(k), ch, o);
    if (result < 0) {
      // The failed read's spectrum and stamps stay as the caller left them.
      if (failure == 0) failure = result;
    } else {
      if (startTimes != nullptr) startTimes[k] = start;
      if (endTimes != nullptr) endTimes[k] = end;
    }
    if (pauseMs > 0) lib.GetClock().Sleep(static_cast<uint32_t>(pauseMs));
  }
  // A series with a failed read in it is not a success because its last read
  // was: the first failure's code.
  return failure != 0 ? failure : result;
}

namespace {

// `count` reads summed exactly in `Sum` (wide enough for count x 65,535),
// then one division per pixel. The quotient is taken in doubles: sums and
// counts are below 2^53, and a quotient's distance to the next integer above
// it is at least 1/count, far more than the division's rounding error, so
// truncating it gives the exact integer quotient. Plain loops over plain
// arrays, which the compiler vectorises.
template <class Sum>
int32_t SumAndAverage(Library& lib, int32_t count, int32_t trigger, uint16_t* data, int32_t ch, uint32_t n) {
  std::vector<uint16_t> x(data, data + n);
  std::vector<Sum> sum(n, 0);
  for (int32_t k = 1; k <= count; ++k) {
    const int32_t t = k == 1 && trigger == 1 ? 1 : 0;
    const int32_t r = ReadSpectrum(lib, t, x.data(), ch);
    if (r < 0) return r;
    const uint16_t* in = x.data();
    Sum* acc = sum.data();
    for (uint32_t i = 0; i < n; ++i) acc[i] += in[i];
  }
  const double reads = static_cast<double>(count);
  for (uint32_t i = 0; i < n; ++i) data[i] = static_cast<uint16_t>(static_cast<double>(sum[i]) / reads);
  return 1;
}

}  // namespace

int32_t ReadAveraged(Library& lib, int32_t count, int32_t trigger, uint16_t* data, int32_t ch) {
  if (count < 1) return kBadCount;
  const uint32_t n = lib.channels[static_cast<size_t>(ch)].pixelCount;
  // Reads land in a copy: positions a format does not write keep the
  // caller's values, and a failed read leaves the caller's array as it was.
  // Exact sums and one division at the end: the mean truncated toward zero,
  // with no rounding error of a running floating-point mean. Up to 65,537
  // reads of 16-bit values fit 32-bit sums (the common case, and twice as
  // many lanes); more take 64 bits.
  if (count <= 65537) return SumAndAverage<uint32_t>(lib, count, trigger, data, ch, n);
  return SumAndAverage<uint64_t>(lib, count, trigger, data, ch, n);
}

int32_t ReadDsp(Library& lib, int32_t count, int32_t flagA, int32_t flagB, int32_t trigger, uint16_t* data,
                double* startTime, double* endTime, bool timed, int32_t ch) {
  if (!Readable(lib, ch)) return status::kFailed;
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  // The stamps are written only when the read succeeds, like the spectrum.
  // They come from this read's own timer calls: the library-wide copy may
  // meanwhile hold another channel's.
  double start = 0, end = 0;
  auto stamp = [&start, &end, startTime, endTime] {
    if (startTime != nullptr) *startTime = start;
    if (endTime != nullptr) *endTime = end;
  };
  if (!DialectOf(row).dspAveragedRead) {
    start = StartTimer(lib);
    const int32_t r = ReadSpectrum(lib, trigger, data, ch);
    end = StopTimer(lib);
    if (r >= 0) stamp();
    return r;
  }
  EndAsyncRead(lib, ch);
  const bool settle = lib.acquire.dspReadActive == 0;
  const uint32_t n = row.pixelCount;
  Clock& clock = lib.GetClock();
  Packet& pk = lib.sharedPacket;
  int32_t attempts = 0;
  bool ok = false;
  TransferOutcome cause = TransferOutcome::kDone;
  while (attempts < kReadAttempts && !ok) {
    row.frameCount = 1;
    pk.fill(0);
    pk[0] = op::kDspReadSetup;
    pk[1] = trigger != 0 ? 1 : 0;
    pk[2] = static_cast<uint8_t>(count);
    pk[3] = flagA != 0 ? 1 : 0;
    pk[4] = flagB != 0 ? 1 : 0;
    start = StartTimer(lib);
    // Set-up, its answer and the start must all go through before a frame
    // is worth waiting for; a step that fails makes the attempt a failed one.
    bool started = SendPacket(lib, ch, pk.data());
    if (timed && settle) clock.Sleep(kDspSetupWaitMs);

    CCyBulkEndPoint* in = row.link.device->BulkInEndPt;
    const int64_t answerMs = int64_t{row.integrationTime / 1000} * count + kDspAnswerMarginMs;
    if (in != nullptr) in->TimeOut = static_cast<uint32_t>(std::clamp<int64_t>(answerMs, 0, kInfinite - 1));
    if (started) started = ExchangePacket(lib, ch, pk.data(), kFromInstrument) >= 1;
    if (settle) clock.Sleep(kDspAnswerWaitMs);

    pk.fill(0);
    pk[0] = op::kDspReadStart;
    if (started) started = SendPacket(lib, ch, pk.data());
    if (timed && settle) clock.Sleep(kDspStartWaitMs);

    // The frame comes after the instrument's `count` exposures: it gets the
    // allowance of a free-running read of that many frames.
    TimeoutInputs t;
    t.frameCount = static_cast<uint32_t>(std::max(1, count & 0xFF));
    t.timingsCount = row.timingsCount;
    t.integrationTime = row.integrationTime;
    t.timeoutMargin = lib.timeoutMargin;
    if (row.frameBuffer.size() < 2 * uint64_t{n}) row.frameBuffer.resize(2 * uint64_t{n}, 0);
    int32_t len = 0;
    if (started) {
      if (in != nullptr) in->TimeOut = ReadTimeout(t);
      const ExchangeResult r = TransferOn(row.link, in, row.frameBuffer.data(), static_cast<int32_t>(2 * n));
      ok = r.Ok();
      len = r.bytes;
    }
    row.transfer.received = static_cast<uint32_t>(std::max(len, 0));
    end = StopTimer(lib);
    if (ok) break;
    cause = row.link.lastTransfer.load(std::memory_order_relaxed);
    ++attempts;
    if (DialectOf(row).abortAfterFailedRead) SendAbortPacket(lib, ch);
  }
  row.transfer.status = ok ? 1 : -1;
  if (!ok) {
    row.link.Report(cause);  // why it failed, not how the abort packet went
    return status::kFailed;
  }
  const FrameFormat f{row.usbType, row.inputMode, row.timingMode, n, lib.lastPixelCount};
  const std::span<uint16_t> out(data, n);
  if (ConvertFrame(row.frameBuffer, f, out) == 0) return kNoPixelFormat;
  if (RepairEnabled(row)) FixBadPixels(row.badPixelList, out);
  stamp();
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
  if (!SendStartPacket(lib, row.readTrigger, ch)) {
    row.transfer.status = status::kFailed;
    return status::kFailed;
  }
  const FramePlan plan = PlanFrame(lib, ch);
  // The pick-up always waits as a free-running single read does.
  TimeoutInputs t;
  t.timingsCount = row.timingsCount;
  t.integrationTime = row.integrationTime;
  t.timeoutMargin = lib.timeoutMargin;
  FramePlan timed = plan;
  timed.timeout = ReadTimeout(t);
  if (!TransferFrame(lib, ch, timed)) return status::kFailed;
  if (!ConvertReceived(lib, ch, data)) return kNoPixelFormat;
  lib.acquire.dspReadActive = 0;
  return static_cast<int32_t>(row.transfer.received / 2);
}

}  // namespace zyrak::acquire
