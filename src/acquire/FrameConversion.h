// Raw frame bytes to 16-bit pixel values. Which rule applies depends on the
// pixel rules of the instrument's USB dialect (UsbType), its input mode and,
// for the mode-table dialect, the timing mode; each rule is a plain function
// of the bytes, so tests check every format without an instrument.
#pragma once

#include <cstdint>
#include <span>

namespace zyrak::acquire {

struct FrameFormat {
  int32_t usbType = 0;  // its dialect chooses the pixel rules
  int32_t inputMode = 0;
  int32_t timingMode = 0;
  uint32_t pixelCount = 0;      // n: 16-bit samples per frame, as readied
  uint32_t lastPixelCount = 0;  // N: pixel count of the channel readied last (modes 13, 24)
};

// Converts `frame` (the whole frame buffer: bytes past the received ones are
// what the buffer held) into `out`. A rule that addresses bytes beyond the end
// of `frame` reads them as 0, and no value is written past `out`'s end.
// Returns the number of values written; formats without a rule (UsbType 0,
// unknown modes) write nothing and leave `out` as it was.
// The plain 16-bit formats whose words all lie inside the frame take a fast
// path (a copy, and a loop over the words); the others, and frames too short
// for their rule, the checked path.
uint32_t ConvertFrame(std::span<const uint8_t> frame, const FrameFormat& f, std::span<uint16_t> out);

// Every format through the checked path (each word read with a bounds test),
// the fast path never taken: ConvertFrame gives the same, bit for bit.
uint32_t ConvertFrameChecked(std::span<const uint8_t> frame, const FrameFormat& f, std::span<uint16_t> out);

// Pixels a complete read reports for `received` bytes in input mode `m`.
int32_t PixelsReported(int32_t m, uint32_t received);

}  // namespace zyrak::acquire
