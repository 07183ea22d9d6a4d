// Property: a parameter text written to the instrument reads back line for
// line, in each dialect, or the writer refuses it with -2 and the instrument
// keeps what it had. Random texts: long lines, every byte but the framing
// ones (and a framing byte now and then, to be refused), lengths on both
// sides of every limit. Seeded (ZYRAK_ROUNDTRIP_SEED to replay) and bounded
// in count and time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "EepromFixture.h"
#include "usb/Opcodes.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

constexpr size_t kMaxFile2 = 7900;     // dialect 2: longest file accepted
constexpr size_t kMaxStream3 = 10000;  // dialect 3: longest stream accepted
constexpr int kCases = 250;
constexpr auto kTimeBudget = std::chrono::seconds(20);

struct Sample {
  std::vector<std::string> lines;
  bool crlf = false;
  bool finalBreak = true;

  std::string File() const {
    std::string f;
    for (size_t i = 0; i < lines.size(); ++i) {
      f += lines[i];
      if (i + 1 < lines.size() || finalBreak) f += crlf ? "\r\n" : "\n";
    }
    return f;
  }
};

class TextRoundTrip : public EepromFixture, public ::testing::WithParamInterface<uint16_t> {
 protected:
  uint32_t Seed() const {
    const char* s = std::getenv("ZYRAK_ROUNDTRIP_SEED");
    return s != nullptr ? static_cast<uint32_t>(std::strtoul(s, nullptr, 10)) : 20240611u;
  }

  // A byte a line may hold and get back: not 0x00, 0x07, 0x08 (framing) nor
  // a line feed.
  char LineByte() {
    for (;;) {
      const auto b = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 255)(rng));
      if (b != 0x07 && b != 0x08 && b != '\n') return static_cast<char>(b);
    }
  }

  std::string Line(size_t length) {
    std::string l;
    for (size_t i = 0; i < length; ++i) l += LineByte();
    // A '\r' before the line break is the break's own: a line cannot end in one.
    while (!l.empty() && l.back() == '\r') l.back() = 'r';
    return l;
  }

  size_t Pick(size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng); }

  // A text of about `size` file bytes in lines of mixed length.
  Sample Make(size_t size) {
    Sample s;
    s.crlf = Pick(0, 3) == 0;
    size_t used = 0;
    while (used < size) {
      const size_t kind = Pick(0, 9);
      const size_t room = size - used;
      size_t n = kind < 5 ? Pick(0, 30) : kind < 8 ? Pick(30, 200) : Pick(200, std::max<size_t>(room, 200));
      n = std::min(n, room);
      s.lines.push_back(Line(n));
      used += n + (s.crlf ? 2 : 1);
    }
    s.finalBreak = s.lines.empty() || Pick(0, 4) != 0;
    return s;
  }

  // Pads or trims the last line so the measure given comes out at `target`.
  template <class Measure>
  void Fit(Sample& s, size_t target, Measure measure) {
    if (s.lines.empty()) s.lines.emplace_back();
    while (measure(s) > target && !s.lines.back().empty()) s.lines.back().pop_back();
    while (measure(s) < target) s.lines.back() += 'p';
  }

  std::mt19937 rng;
};

size_t FileBytes(const Sample& s) { return s.File().size(); }

// Each line that travels with its 0x08, then 0x08 0x07.
size_t StreamBytes(const Sample& s, bool dialect2) {
  size_t n = 2;
  for (const std::string& l : s.lines)
    if (!(dialect2 && !l.empty() && l[0] == ';')) n += l.size() + 1;
  return n;
}

TEST_P(TextRoundTrip, WhatIsWrittenReadsBackOrIsRefused) {
  const uint16_t product = GetParam();
  const bool dialect2 = product == kType2;
  rng.seed(Seed() + product);
  PlugOne(product);
  ASSERT_GT(InitDevices(), 0);
  const auto started = std::chrono::steady_clock::now();
  int accepted = 0;
  int refused = 0;
  for (int i = 0; i < kCases && std::chrono::steady_clock::now() - started < kTimeBudget; ++i) {
    const size_t limit = dialect2 ? kMaxFile2 : kMaxStream3;
    Sample s;
    switch (i % 6) {
      case 0: s = Make(Pick(0, 300)); break;
      case 1: s = Make(Pick(300, 4000)); break;
      case 2: s = Make(Pick(limit - 100, limit + 100)); break;
      default: {
        // On the limit, or one byte past it.
        s = Make(limit - 150);
        const size_t target = limit + (i % 6 == 3 ? 0 : 1);
        if (dialect2) {
          Fit(s, target, FileBytes);
        } else {
          Fit(s, target, [](const Sample& x) { return StreamBytes(x, false); });
        }
        break;
      }
    }
    // Now and then a framing byte inside a line: never sent.
    bool framing = false;
    if (Pick(0, 9) == 0 && !s.lines.empty()) {
      std::string& l = s.lines[Pick(0, s.lines.size() - 1)];
      const char bytes[] = {'\0', '\x07', '\x08'};
      l.insert(l.begin() + static_cast<std::ptrdiff_t>(Pick(0, l.size())), bytes[Pick(0, 2)]);
      if (dialect2 && l[0] == ';') l.insert(l.begin(), 'x');  // a ';' line would not travel at all
      framing = true;
    }
    const std::string file = s.File();
    WriteFile(Path("in.ini"), file);

    const bool tooLong = dialect2 ? file.size() > kMaxFile2 : StreamBytes(s, false) > kMaxStream3;
    const auto before = Mem().text;
    const size_t sent = Received(0, op::kEepromPageWrite).size();
    const int32_t w = zyrakWriteEEPROMUSB(Path("in.ini").c_str(), 0);
    const std::string what = "case " + std::to_string(i) + " (seed " + std::to_string(Seed()) + "), " +
                             std::to_string(file.size()) + " bytes in " + std::to_string(s.lines.size()) + " lines";
    if (tooLong || framing) {
      ASSERT_EQ(w, -2) << what;
      ASSERT_EQ(Mem().text, before) << what;
      ASSERT_EQ(Received(0, op::kEepromPageWrite).size(), sent) << what;
      ++refused;
      continue;
    }
    ASSERT_EQ(w, 1) << what;
    ++accepted;

    // Read back: every line that travelled, then the empty line the writer's
    // final 0x08 makes. Dialect 2 sends no ';' lines, and a text with no line
    // at all reads as "no text".
    std::string expected;
    size_t travelled = 0;
    for (const std::string& l : s.lines) {
      if (dialect2 && !l.empty() && l[0] == ';') continue;
      expected += l + "\n";
      ++travelled;
    }
    expected += "\n";
    const int32_t r = zyrakReadEEPROMUSB(Path("out.ini").c_str(), 0);
    if (dialect2 && travelled == 0) {
      ASSERT_EQ(r, -2) << what;
      continue;
    }
    ASSERT_EQ(r, 1) << what;
    ASSERT_EQ(ReadFile(Path("out.ini")), expected) << what;
  }
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Dialects, TextRoundTrip, ::testing::Values(kType2, kType3, kType0));

}  // namespace
}  // namespace zyrak::testing
