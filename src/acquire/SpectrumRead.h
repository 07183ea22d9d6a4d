// Reading one spectrum: the acquisition-start packet, the bulk read with its
// time-out and retries, conversion and bad-pixel repair. The pieces are shared
// with the other read exports (multi-frame, timed, asynchronous).
#pragma once

#include <cstdint>

namespace zyrak {
class Library;
}

namespace zyrak::acquire {

inline constexpr int32_t kReadAttempts = 3;
// What a read leaves in ReadAttempts after it succeeded (the loop's way out).
inline constexpr uint32_t kAttemptsAfterSuccess = 10;
// Length of the special read that follows a channel-number change.
inline constexpr uint32_t kDisabledReadLength = 6000;
// Low-noise frames: 70 detector rows of 16-bit samples.
inline constexpr uint32_t kLowNoiseRows = 70;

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
void BuildStartPacket(uint8_t* packet, int32_t trigger, int32_t usbType, uint32_t frameCount);

// Builds the channel's start packet and sends it straight on bulk-out.
int32_t SendStartPacket(Library& lib, int32_t trigger, int32_t ch);

// One bulk read of the channel's frame (or its low-noise block) with the
// time-out for its trigger mode; fills the transfer record and signals Done.
bool ReadFrame(Library& lib, int32_t ch);

// The whole single read: the number of pixels, or -1. The channel is valid;
// `data` holds the channel's pixel count.
int32_t ReadSpectrum(Library& lib, int32_t trigger, uint16_t* data, int32_t ch);

// Read time stamps on the library's clock.
void StartTimer(Library& lib);
void StopTimer(Library& lib);

}  // namespace zyrak::acquire
