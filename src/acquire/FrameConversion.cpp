/*
 * Turns a received frame of little-endian bytes into 16-bit pixel values, choosing the rule from
 * the USB dialect's pixel rules, the timing mode and the input mode. ConvertFrame first tries the
 * fast path (Plain through WordByWord), which takes only rules where value i comes from word i
 * alone and only when the frame holds every word needed. Any other case goes to
 * ConvertFrameChecked. That path reads through Frame, which gives 0 past the received bytes, and
 * writes through Output, which drops positions beyond `out`. Both paths return the highest
 * position written plus one, and PixelsReported turns a received byte count into a pixel count.
 */
#include "acquire/FrameConversion.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "core/InputModes.h"
#include "usb/Dialect.h"

namespace zyrak::acquire {

namespace {

// Bounds-checked view of the frame: the little-endian word at byte offset j.
// Some rules reach past the received bytes (mode 13's last odd value, an N of
// another, larger channel); those read 0 instead of memory that is not ours.
class Frame {
 public:
  explicit Frame(std::span<const uint8_t> b) : b_(b) {}
  uint16_t R(uint64_t j) const {
    // A word whose high byte would fall at or past the end reads as 0. With 5 bytes, R(4) is 0
    // even though byte 4 exists.
    if (j + 1 >= b_.size()) return 0;
    return static_cast<uint16_t>(b_[j] | (b_[j + 1] << 8));
  }
  // Word index k, at byte offset 2k.
  uint16_t r(uint64_t k) const { return R(2 * k); }
  size_t size() const { return b_.size(); }

 private:
  std::span<const uint8_t> b_;
};

class Output {
 public:
  explicit Output(std::span<uint16_t> o) : o_(o) {}
  void Put(uint64_t i, uint32_t v) {
    if (i < o_.size()) {
      o_[i] = static_cast<uint16_t>(v);
      // The count is the highest position written plus one, not the number of Puts, so any gap
      // below it still counts.
      if (i + 1 > written_) written_ = static_cast<uint32_t>(i + 1);
    }
  }
  uint32_t written() const { return written_; }

 private:
  std::span<uint16_t> o_;
  uint32_t written_ = 0;
};

// Keeps the low 16 bits complemented, so 0x1234 becomes 0xEDCB; this is the same as Plain's `~x`
// once truncated.
inline uint16_t Inv(uint32_t x) { return static_cast<uint16_t>(0xFFFFu - (x & 0xFFFFu)); }

// UsbType 2, timing mode 7, input modes 2 and 4: each output position q is the
// rounded mean of `iterations` pairs of inverted, sign-flipped samples spread
// over the frame in blocks of 4b bytes.
void ConvertTimingMode7(const Frame& fr, uint32_t n, int32_t m, Output& out) {
  // For n = 2048 and mode 2, b = 32 and terms = 58. Value q sums words at bytes 256+2q+128s and
  // 320+2q+128s for s from 0 to 28, and b-20 = 12 values come out. If n/64 is 20 or less (n < 1344
  // for mode 2), nothing is written.
  const uint64_t b = m == 4 ? n / 128 : n / 64;
  const uint64_t iterations = m == 4 ? 61 : 29;
  const uint64_t terms = 2 * iterations;
  if (b <= 20) return;
  for (uint64_t q = 0; q < b - 20; ++q) {
    uint32_t sum = 0;
    for (uint64_t s = 0; s < iterations; ++s) {
      sum += Inv(fr.R(8 * b + 2 * q + 4 * b * s) ^ 0x8000u);
      sum += Inv(fr.R(10 * b + 2 * q + 4 * b * s) ^ 0x8000u);
    }
    // Adding terms/2 before dividing rounds to nearest instead of truncating.
    out.Put(q, static_cast<uint32_t>((sum + terms / 2) / terms));
  }
}

// Walks 6-byte groups from byte 12 while the group start is below 2n, stopping at n/4 values.
// Modes 11 and 15 take two words per group (at and at+4), mode 16 takes the second and other wide
// modes take the first.
void ConvertWide(const Frame& fr, uint32_t n, int32_t m, Output& out) {
  const uint64_t limit = n / 4;
  uint64_t written = 0;
  for (uint64_t g = 0; 12 + 6 * g < 2ull * n && written < limit; ++g) {
    const uint64_t at = 12 + 6 * g;
    if (m == 11 || m == 15) {
      out.Put(written++, fr.R(at));
      if (written < limit) out.Put(written++, fr.R(at + 4));
    } else if (m == 16) {
      out.Put(written++, fr.R(at + 4));
    } else {  // 17
      out.Put(written++, fr.R(at));
    }
  }
}

void ConvertType2(const Frame& fr, const FrameFormat& f, Output& out) {
  const uint32_t n = f.pixelCount;
  const uint64_t N = f.lastPixelCount;
  const int32_t m = f.inputMode;
  // Modes that build one value from a 4-byte pair of words give n/2 values.
  const uint64_t half = n / 2;
  switch (m) {
    case 0:
      for (uint64_t i = 0; i < n; ++i) out.Put(i, Inv(fr.r(i)));
      return;
    case 1:
      for (uint64_t i = 0; i < n; ++i) out.Put(i, fr.r(i) ^ 0x8000u);
      return;
    case 2:
    case 12:
    case 30:
      for (uint64_t i = 0; i < n; ++i) out.Put(i, Inv(fr.r(i) ^ 0x8000u));
      return;
    case 3:
      for (uint64_t i = 0; i < n; ++i) out.Put(i, ((fr.r(i) >> 1) ^ 0xE000u) & 0x3FFFu);
      return;
    case 4:
      for (uint64_t i = 0; i < n; ++i) out.Put(i, (fr.r(i) >> 1) ^ 0x2000u);
      return;
    case 5:
      for (uint64_t i = 0; i < n; ++i) out.Put(i, (fr.r(i) ^ 0xE000u) & 0x3FFFu);
      return;
    case 6:
      for (uint64_t i = 0; i < n; ++i) out.Put(i, 0x3FFFu - ((fr.r(i) ^ 0xE000u) & 0x3FFFu));
      return;
    case 7:
      for (uint64_t i = 0; i < half; ++i) out.Put(i, fr.R(4 * i) >> 2);
      return;
    case 8:
      for (uint64_t i = 0; i < half; ++i) out.Put(i, fr.R(4 * i + 2) >> 2);
      return;
    case 9:
    case 10:
      for (uint64_t i = 0; i < half; ++i) {
        const int32_t a = fr.R(4 * i), b = fr.R(4 * i + 2);
        // d may be negative. The shift is arithmetic and Put keeps 16 bits, so mode 9 with a = 8
        // and b = 4 gives -1, stored as 0xFFFF.
        const int32_t d = m == 9 ? b - a : a - b;
        out.Put(i, static_cast<uint32_t>(d >> 2));
      }
      return;
    case 11:
      return;
    case 13:
      // Even positions take word j, and odd positions take the word at byte N+2+2j, with N used as
      // a byte offset. With n = 4 and N = 100 the sources are bytes 0, 102, 2, 104. For odd n the
      // last position is never written.
      for (uint64_t j = 0; 2 * j < n && 2 * j + 1 < n; ++j) {
        out.Put(2 * j, fr.R(2 * j));
        out.Put(2 * j + 1, fr.R(N + 2 + 2 * j));
      }
      return;
    case 14:
      for (uint64_t i = 0; i < half; ++i) out.Put(i, fr.r(i));
      return;
    case 20:
      for (uint64_t i = 0; i < n; ++i) out.Put(i, fr.r(i) & 0x3FFFu);
      return;
    case 24:
      // The uint16_t cast wraps the difference modulo 65536.
      for (uint64_t i = 0; i < half; ++i) out.Put(i, static_cast<uint16_t>(fr.R(2 * i) - fr.R(N + 2 * i)));
      return;
    case 25:
      // Byte offset n+2i is word n/2+i, the second half of the frame.
      for (uint64_t i = 0; i < half; ++i) out.Put(i, fr.R(n + 2 * i));
      return;
    case 26:
    case 27:
      for (uint64_t i = 0; i < half; ++i) out.Put(i, Inv(fr.R(4 * i + 2) ^ 0x8000u));
      return;
    case 28:
      for (uint64_t i = 0; i < half; ++i) out.Put(i, Inv(fr.R(4 * i) ^ 0x8000u));
      return;
    case 29:
      for (uint64_t i = 0; i < half; ++i) {
        const int32_t a = fr.R(4 * i + 2) ^ 0x8000, b = fr.R(4 * i) ^ 0x8000;
        // Equals the truncated mean of the two inverted, sign-flipped words: a = b = 0x8000 gives
        // 0x7FFF, which is Inv(0x8000).
        out.Put(i, static_cast<uint32_t>((0x1FFFE - a - b) / 2));
      }
      return;
    default:  // 15 to 19, 21 to 23, above 30 (and negative codes: no rule)
      // A negative input mode writes nothing and returns 0.
      if (m < 0) return;
      for (uint64_t i = 0; i < n; ++i) out.Put(i, fr.r(i));
      return;
  }
}

// The fast path: rules that make value i from word i alone, for the first
// `count` words. When every word they read lies inside the frame, the words
// are copied out whole and turned into values in place (loops the compiler
// vectorises); otherwise nothing is done and the checked path, which reads
// the missing words as 0, takes the frame. The values are those of the
// checked path bit for bit: the same arithmetic on the same words.
struct Same {
  uint16_t operator()(uint16_t x) const { return x; }
};

template <class Rule>
bool WordByWord(std::span<const uint8_t> frame, uint64_t count, std::span<uint16_t> out, Rule rule,
                uint32_t& written) {
  const size_t m = static_cast<size_t>(std::min<uint64_t>(count, out.size()));
  // A frame too short for m words sends the caller to the checked path. For n = 1024 and 2000
  // bytes, that path still writes 1024 values, and the last 24 are 0.
  if (2 * uint64_t{m} > frame.size()) return false;
  uint16_t* o = out.data();
  const uint8_t* b = frame.data();
  if constexpr (std::endian::native == std::endian::little) {
    // On a little-endian host the bytes already have the word layout, so one copy loads every
    // word.
    if (m != 0) std::memcpy(o, b, 2 * m);
    // For Same the copied words are the result, so the loop is skipped.
    if constexpr (!std::is_same_v<Rule, Same>)
      for (size_t i = 0; i < m; ++i) o[i] = rule(o[i]);
  } else {
    // On a big-endian host each word is put together from its two bytes, as Frame::R does.
    for (size_t i = 0; i < m; ++i) o[i] = rule(static_cast<uint16_t>(b[2 * i] | (b[2 * i + 1] << 8)));
  }
  // This matches the checked path, which for these rules writes positions 0 to m-1.
  written = static_cast<uint32_t>(m);
  return true;
}

// The rules of the plain 16-bit formats, or false for the others.
bool Plain(std::span<const uint8_t> frame, const FrameFormat& f, std::span<uint16_t> out, uint32_t& written) {
  const uint64_t n = f.pixelCount;
  const auto inv = [](uint16_t x) { return static_cast<uint16_t>(~x); };
  // Truncated to 16 bits, this equals Inv(x ^ 0x8000).
  const auto invFlip = [](uint16_t x) { return static_cast<uint16_t>(~x ^ 0x8000u); };
  switch (DialectFor(f.usbType).pixelRules) {
    case PixelRules::kDirect:
      if (f.inputMode == 1) return WordByWord(frame, n, out, Same{}, written);
      if (f.inputMode == 2) return WordByWord(frame, n, out, inv, written);
      return false;
    case PixelRules::kModeTable:
      if (IsWideMode(f.inputMode)) return false;
      // In timing mode 7, only input mode 3 maps word to word; modes 2 and 4 average across the
      // frame and go to the checked path.
      if (f.timingMode == 7) return f.inputMode == 3 && WordByWord(frame, n, out, invFlip, written);
      switch (f.inputMode) {
        case 0: return WordByWord(frame, n, out, inv, written);
        case 1: return WordByWord(frame, n, out, [](uint16_t x) { return static_cast<uint16_t>(x ^ 0x8000u); }, written);
        case 2: case 12: case 30: return WordByWord(frame, n, out, invFlip, written);
        case 3:
          return WordByWord(frame, n, out, [](uint16_t x) { return static_cast<uint16_t>(((x >> 1) ^ 0xE000u) & 0x3FFFu); }, written);
        case 4: return WordByWord(frame, n, out, [](uint16_t x) { return static_cast<uint16_t>((x >> 1) ^ 0x2000u); }, written);
        case 5: return WordByWord(frame, n, out, [](uint16_t x) { return static_cast<uint16_t>((x ^ 0xE000u) & 0x3FFFu); }, written);
        case 6:
          return WordByWord(frame, n, out, [](uint16_t x) { return static_cast<uint16_t>(0x3FFFu - ((x ^ 0xE000u) & 0x3FFFu)); }, written);
        // Mode 14 takes only the first n/2 words.
        case 14: return WordByWord(frame, n / 2, out, Same{}, written);
        case 20: return WordByWord(frame, n, out, [](uint16_t x) { return static_cast<uint16_t>(x & 0x3FFFu); }, written);
        case 7: case 8: case 9: case 10: case 11: case 13: case 24: case 25: case 26: case 27: case 28: case 29:
          return false;
        default:  // 15 to 19, 21 to 23, above 30: the words as they are
          // A negative mode returns false, and the checked path then writes nothing.
          return f.inputMode >= 0 && WordByWord(frame, n, out, Same{}, written);
      }
    case PixelRules::kNone:
      return false;
  }
  return false;
}

}  // namespace

uint32_t ConvertFrameChecked(std::span<const uint8_t> frame, const FrameFormat& f, std::span<uint16_t> out) {
  const Frame fr(frame);
  Output o(out);
  const uint32_t n = f.pixelCount;
  // kDirect knows input modes 1 and 2 only; any other mode writes nothing and returns 0, as kNone
  // does.
  switch (DialectFor(f.usbType).pixelRules) {
    case PixelRules::kDirect:
      if (f.inputMode == 1)
        for (uint64_t i = 0; i < n; ++i) o.Put(i, fr.r(i));
      else if (f.inputMode == 2)
        for (uint64_t i = 0; i < n; ++i) o.Put(i, Inv(fr.r(i)));
      break;
    case PixelRules::kModeTable:
      if (IsWideMode(f.inputMode)) {
        ConvertWide(fr, n, f.inputMode, o);
      } else if (f.timingMode == 7) {
        if (f.inputMode == 3)
          for (uint64_t i = 0; i < n; ++i) o.Put(i, Inv(fr.r(i) ^ 0x8000u));
        else if (f.inputMode == 2 || f.inputMode == 4)
          ConvertTimingMode7(fr, n, f.inputMode, o);
      } else {
        ConvertType2(fr, f, o);
      }
      break;
    case PixelRules::kNone:
      break;
  }
  return o.written();
}

// Both paths give the same values for the same frame, so the fast path only changes speed.
uint32_t ConvertFrame(std::span<const uint8_t> frame, const FrameFormat& f, std::span<uint16_t> out) {
  uint32_t written = 0;
  if (Plain(frame, f, out, written)) return written;
  return ConvertFrameChecked(frame, f, out);
}

int32_t PixelsReported(int32_t m, uint32_t received) {
  // The double-word test comes first, so a mode it matches divides by 4 even if IsWideMode also
  // matches it. For 4096 bytes the results are 1024 (double-word), 512 (wide) or 2048.
  if (IsDoubleWordMode(m)) return static_cast<int32_t>(received / 4);
  if (IsWideMode(m)) return static_cast<int32_t>(received / 8);
  return static_cast<int32_t>(received / 2);
}

}  // namespace zyrak::acquire
