// The conversion rules against bytes worked out by hand (the end-to-end
// format test checks them against the simulator; these pin the arithmetic).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "acquire/FrameConversion.h"

namespace zyrak::acquire {
namespace {

constexpr uint16_t kUntouched = 0xBEEF;

struct Golden {
  const char* name;
  int32_t usbType, mode, timing;
  uint32_t n, lastN;
  std::vector<uint8_t> frame;
  std::vector<uint16_t> want;  // the first values written
  uint32_t written;
};

TEST(ConvertFrame, HandWorkedBytes) {
  const Golden cases[] = {
      {"inverted", 2, 0, 0, 1, 1, {0x00, 0x10}, {0xEFFF}, 1},
      {"sign flip", 2, 1, 0, 1, 1, {0x00, 0x10}, {0x9000}, 1},
      {"inverted sign flip", 2, 2, 0, 1, 1, {0x00, 0x10}, {0x6FFF}, 1},
      {"mode 12 as 2", 2, 12, 0, 1, 1, {0x00, 0x10}, {0x6FFF}, 1},
      {"14-bit shifted", 2, 3, 0, 1, 1, {0x34, 0x12}, {0x291A}, 1},
      {"15-bit shifted", 2, 4, 0, 1, 1, {0x34, 0x12}, {0x291A}, 1},
      {"14-bit", 2, 5, 0, 1, 1, {0x34, 0x12}, {0x3234}, 1},
      {"14-bit inverted", 2, 6, 0, 1, 1, {0x34, 0x12}, {0x0DCB}, 1},
      {"14-bit masked", 2, 20, 0, 1, 1, {0x34, 0xD2}, {0x1234}, 1},
      {"first word of a pair", 2, 7, 0, 2, 2, {0x00, 0x01, 0x10, 0x00}, {0x0040}, 1},
      {"second word of a pair", 2, 8, 0, 2, 2, {0x00, 0x01, 0x10, 0x00}, {0x0004}, 1},
      {"negative difference", 2, 9, 0, 2, 2, {0x00, 0x01, 0x10, 0x00}, {0xFFC4}, 1},
      {"positive difference", 2, 10, 0, 2, 2, {0x00, 0x01, 0x10, 0x00}, {60}, 1},
      {"halves with wrap", 2, 24, 0, 4, 4, {5, 0, 9, 0, 10, 0, 3, 0}, {0xFFFB, 6}, 2},
      {"second half", 2, 25, 0, 4, 4, {1, 0, 2, 0, 3, 0, 4, 0}, {3, 4}, 2},
      {"mean of two inverted", 2, 29, 0, 2, 2, {0x00, 0x80, 0x01, 0x80}, {0xFFFE}, 1},
      {"pair, second inverted", 2, 26, 0, 2, 2, {0x00, 0x00, 0x01, 0x80}, {0xFFFE}, 1},
      {"pair, first inverted", 2, 28, 0, 2, 2, {0x01, 0x80, 0x00, 0x00}, {0xFFFE}, 1},
      // Odd values one word into the second half; the last one lies past the
      // frame and reads 0.
      {"interleaved halves", 2, 13, 0, 4, 4, {1, 0, 2, 0, 9, 0, 3, 0}, {1, 3, 2, 0}, 4},
      {"first half only", 2, 14, 0, 4, 4, {1, 0, 2, 0, 3, 0, 4, 0}, {1, 2}, 2},
      {"plain", 2, 18, 0, 1, 1, {0x34, 0x12}, {0x1234}, 1},
      {"UsbType 3 plain", 3, 1, 0, 1, 1, {0x34, 0x12}, {0x1234}, 1},
      {"UsbType 3 inverted", 3, 2, 0, 1, 1, {0x00, 0x10}, {0xEFFF}, 1},
      {"UsbType 3, no rule", 3, 0, 0, 1, 1, {0x00, 0x10}, {kUntouched}, 0},
      {"UsbType 0, no rule", 0, 1, 0, 1, 1, {0x00, 0x10}, {kUntouched}, 0},
      {"mode 11 outside the wide path", 2, 11, 0, 1, 1, {0x00, 0x10}, {kUntouched}, 0},
      {"timing mode 7, mode 3", 2, 3, 7, 1, 1, {0x00, 0x10}, {0x6FFF}, 1},
      {"timing mode 7, other mode", 2, 1, 7, 1, 1, {0x00, 0x10}, {kUntouched}, 0},
  };
  for (const Golden& g : cases) {
    SCOPED_TRACE(g.name);
    std::vector<uint16_t> out(g.n + 2, kUntouched);
    const FrameFormat f{g.usbType, g.mode, g.timing, g.n, g.lastN};
    EXPECT_EQ(ConvertFrame(g.frame, f, out), g.written);
    for (size_t i = 0; i < g.want.size(); ++i) EXPECT_EQ(out[i], g.want[i]) << "value " << i;
    EXPECT_EQ(out[g.n], kUntouched);
  }
}

TEST(ConvertFrame, WideGroupsBehindTheHeader) {
  // 16 samples: 32 bytes, 4 values; groups of 6 bytes from byte 12.
  std::vector<uint8_t> frame(32);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
  auto word = [&](size_t at) -> uint16_t { return at + 1 < frame.size() ? frame[at] | (frame[at + 1] << 8) : 0; };
  struct Case {
    int32_t mode;
    std::vector<uint16_t> want;
  };
  const Case cases[] = {
      {11, {word(12), word(16), word(18), word(22)}},
      {15, {word(12), word(16), word(18), word(22)}},
      {16, {word(16), word(22), word(28), 0}},  // the fourth lies past the frame
      {17, {word(12), word(18), word(24), word(30)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::vector<uint16_t> out(16, kUntouched);
    EXPECT_EQ(ConvertFrame(frame, FrameFormat{2, c.mode, 0, 16, 16}, out), 4u);
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 4), c.want);
    EXPECT_EQ(out[4], kUntouched);
  }
}

TEST(ConvertFrame, TimingMode7AveragesAndRoundsHalfUp) {
  // b = n / 64 = 21 blocks: one output position, 58 readings of 7 and 8.
  const uint32_t n = 64 * 21, b = 21;
  std::vector<uint8_t> frame(2 * n);
  auto put = [&](size_t at, uint16_t w) {
    frame[at] = static_cast<uint8_t>(w);
    frame[at + 1] = static_cast<uint8_t>(w >> 8);
  };
  for (size_t k = 0; k < n; ++k) put(2 * k, 0x7FF8);                // reads as 7
  for (size_t s = 0; s < 29; ++s) put(10 * b + 4 * b * s, 0x7FF7);  // reads as 8
  std::vector<uint16_t> out(n, kUntouched);
  EXPECT_EQ(ConvertFrame(frame, FrameFormat{2, 2, 7, n, n}, out), 1u);
  EXPECT_EQ(out[0], 8);  // 7.5 rounds up
  EXPECT_EQ(out[1], kUntouched);
  // Mode 4 needs n / 128 above 20 blocks: nothing for this n.
  EXPECT_EQ(ConvertFrame(frame, FrameFormat{2, 4, 7, n, n}, out), 0u);
}

TEST(ConvertFrame, PixelCountOfAnotherChannelReadsNothingOutsideTheFrame) {
  std::vector<uint8_t> frame(8, 1);
  std::vector<uint16_t> out(4, kUntouched);
  EXPECT_EQ(ConvertFrame(frame, FrameFormat{2, 24, 0, 4, 1u << 30}, out), 2u);
  EXPECT_EQ(out[0], 0x0101);  // minus the 0 read beyond the frame
}

// The plain formats take a fast path; whatever path a frame takes, the
// values and the count are those of the checked path: every dialect, input
// mode and timing mode, on random bytes, with frames that hold the whole rule,
// frames a byte and a half short of it, odd pixel counts and arrays shorter
// or longer than the pixel count.
TEST(ConvertFrame, FastPathGivesWhatTheCheckedPathGives) {
  struct Shape {
    uint32_t n, frameBytes, outSize;
  };
  const Shape shapes[] = {{2048, 4096, 2048}, {2048, 4102, 2051}, {2048, 4093, 2048},
                          {2047, 4094, 2047}, {1000, 2000, 600},  {0, 16, 4}};
  std::mt19937 rng(13);
  for (const Shape& sh : shapes) {
    std::vector<uint8_t> frame(sh.frameBytes);
    for (auto& b : frame) b = static_cast<uint8_t>(rng());
    for (int32_t usbType : {0, 1, 2, 3, 4})
      for (int32_t timing : {0, 7})
        for (int32_t mode = -1; mode <= 32; ++mode) {
          const FrameFormat f{usbType, mode, timing, sh.n, sh.n};
          std::vector<uint16_t> fast(sh.outSize, kUntouched), checked(sh.outSize, kUntouched);
          const uint32_t a = ConvertFrame(frame, f, fast);
          const uint32_t b = ConvertFrameChecked(frame, f, checked);
          const std::string what = "UsbType " + std::to_string(usbType) + " mode " + std::to_string(mode) +
                                   " timing " + std::to_string(timing) + " n " + std::to_string(sh.n) + " frame " +
                                   std::to_string(sh.frameBytes) + " out " + std::to_string(sh.outSize);
          ASSERT_EQ(a, b) << what;
          ASSERT_EQ(fast, checked) << what;
        }
  }
}

TEST(PixelsReported, PerInputMode) {
  EXPECT_EQ(PixelsReported(14, 4096), 1024);
  for (int32_t m = 24; m <= 29; ++m) EXPECT_EQ(PixelsReported(m, 4096), 1024);
  for (int32_t m : {11, 15, 16, 17}) EXPECT_EQ(PixelsReported(m, 4096), 512);
  for (int32_t m : {0, 1, 7, 13, 30}) EXPECT_EQ(PixelsReported(m, 4096), 2048);
}

}  // namespace
}  // namespace zyrak::acquire
