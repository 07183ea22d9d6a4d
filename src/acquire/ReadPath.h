// Reading one spectrum: the acquisition-start packet, the bulk read with its
// time-out and retries, conversion and bad-pixel repair. The pieces are shared
// with the other read exports (multi-frame, timed, asynchronous).
#pragma once

#include <cstdint>

namespace zyrak {
class Library;
struct Dialect;
}

namespace zyrak::acquire {

inline constexpr int32_t kReadAttempts = 3;
// What a read leaves in ReadAttempts after it succeeded (the loop's way out).
inline constexpr uint32_t kAttemptsAfterSuccess = 10;
// Length of the special read that follows a channel-number change.
inline constexpr uint32_t kDisabledReadLength = 6000;
// Low-noise frames: 70 detector rows of 16-bit samples.
inline constexpr uint32_t kLowNoiseRows = 70;
// A read whose frame the channel's dialect has no pixel format for (the input
// mode given at readying converts nothing): the caller's array is untouched.
inline constexpr int32_t kNoPixelFormat = -2;

// What the bulk-in time-out of a read is chosen from.
struct TimeoutInputs {
  int32_t trigger = 0;
  uint32_t frameCount = 1;
  int32_t timingsCount = 2;
  int32_t integrationTime = 35;
  uint32_t triggerTimeout = 0;
  int32_t timeoutMargin = 5000;
  bool lowNoise = false;
};

// Milliseconds, or 0xFFFFFFFF (no limit). Finite values are clamped to
// 0 .. 0xFFFFFFFE, so an absurd integration time can neither wrap into a tiny
// time-out nor turn into "wait for ever".
uint32_t ReadTimeout(const TimeoutInputs& in);

// Fills the 64-byte acquisition-start packet (bytes it does not name are kept).
void BuildStartPacket(uint8_t* packet, int32_t trigger, const Dialect& d, uint32_t frameCount);

// Builds the channel's start packet and sends it straight on bulk-out; false
// when it did not go out.
bool SendStartPacket(Library& lib, int32_t trigger, int32_t ch);

// What one bulk read of a channel moves: where to, how many bytes, and how
// long it may wait. Planning consumes the disable flag and sizes the target.
struct FramePlan {
  uint8_t* target = nullptr;
  int32_t length = 0;
  uint32_t timeout = 0;
  bool lowNoise = false;
};
// `asyncRead`: the asynchronous read waits without limit in low-noise mode.
FramePlan PlanFrame(Library& lib, int32_t ch, bool asyncRead = false);
// The transfer of a planned read: fills the transfer record, signals Done.
bool TransferFrame(Library& lib, int32_t ch, const FramePlan& plan);

// One bulk read of the channel's frame (or its low-noise block) with the
// time-out for its trigger mode; fills the transfer record and signals Done.
bool ReadFrame(Library& lib, int32_t ch);

// Tells the detector to drop the frame of a failed attempt (the channel's own
// packet, opcode 61, no parameters), on dialects with abortAfterFailedRead.
void SendAbortPacket(Library& lib, int32_t ch);

// Opens the channel's device at first use (waiting `openWaitMs` after it).
void EnsureOpen(Library& lib, int32_t ch, uint32_t openWaitMs);

// Up to three attempts of start packet and bulk read, each successful only
// when `expected` bytes arrive; a failed attempt is followed by the abort
// packet where the dialect asks for it. Leaves ReadAttempts and Status as a
// read does.
bool RunAttempts(Library& lib, int32_t trigger, int32_t ch, uint32_t expected);

// The received frame into the caller's `data` (pixel count values): the
// low-noise row sum in low-noise mode, else the channel's pixel format,
// then the bad-pixel repair when it is enabled. False (data untouched) when
// the channel's dialect has no pixel format for its input mode.
bool ConvertReceived(Library& lib, int32_t ch, uint16_t* data);

// Whether the channel can be read at all: readied (it has a frame buffer)
// and backed by an instrument.
bool Readable(Library& lib, int32_t ch);

// How a single read reports the pixels it read.
enum class PixelReport {
  Plain,       // Received / 4 for the two-word modes (14, 24 to 29), / 8 wide, else / 2
  TimedModes,  // the same, but / 4 only for modes 14, 24, 25, 26
  HalfBytes,   // always Received / 2
};

// What the single-read exports add to the plain read.
struct SingleReadOptions {
  double* startTime = nullptr;  // set from the read timers when given
  double* endTime = nullptr;
  bool resetDone = false;       // reset the channel's Done event first
  uint16_t* rows = nullptr;     // receives the 70 raw rows, inverted
  PixelReport report = PixelReport::Plain;
};

// The whole single read: the number of pixels; -1 when it failed,
// kNoPixelFormat when nothing could be converted. The channel is valid;
// `data` holds the channel's pixel count.
int32_t ReadSpectrum(Library& lib, int32_t trigger, uint16_t* data, int32_t ch);
int32_t ReadSpectrum(Library& lib, int32_t trigger, uint16_t* data, int32_t ch, const SingleReadOptions& o);

// Pixels a read reports for `received` bytes in input mode `m`.
int32_t ReportPixels(PixelReport report, int32_t m, uint32_t received);

// Read time stamps on the library's clock, in seconds. Each returns the stamp
// it took: reads on other channels may take the next one before the caller
// could look at the library's copy.
double StartTimer(Library& lib);
double StopTimer(Library& lib);

}  // namespace zyrak::acquire
