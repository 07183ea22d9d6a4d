// The parameter text between file and instrument in both dialects: golden
// stream bytes, packets, waits, and instruments that answer nonsense.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EepromFixture.h"
#include "eeprom/TextTransfer.h"
#include "usb/Opcodes.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using Text = EepromFixture;

const std::string kSample =
    "[COMMON]\nxaxis_data_reverse=1\ncoefs_a0=340.5\n# remark\n[BAD PIXEL]\nbad_pixel_num=1\npixel_0=17\n";

std::vector<uint8_t> Stream(const std::string& s) { return {s.begin(), s.end()}; }

class BothDialects : public Text, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(BothDialects, WriteThenReadBackGivesTheSameLines) {
  PlugOne(GetParam());
  WriteFile(Path("in.ini"), kSample);
  ASSERT_EQ(zyrakWriteEEPROMUSB(Path("in.ini").c_str(), 0), 1);
  // On the wire: each line, 0x08; the final empty read adds 0x08 0x07.
  std::string golden = kSample;
  for (char& c : golden)
    if (c == '\n') c = '\x08';
  golden += "\x08\x07";
  EXPECT_EQ(Mem().text, Stream(golden));

  ASSERT_EQ(zyrakReadEEPROMUSB(Path("out.ini").c_str(), 0), 1);
  const auto requests = Received(0, op::kEepromPageRead);
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0][1], 1);
  for (size_t i = 1; i < requests.size(); ++i) EXPECT_EQ(requests[i][1], 2) << i;
  // The empty line the writer appends comes back as one.
  EXPECT_EQ(ReadFile(Path("out.ini")), kSample + "\n");
}

INSTANTIATE_TEST_SUITE_P(Dialects, BothDialects, ::testing::Values(kType2, kType3));

TEST_F(Text, Dialect3EmptyFileIsAFlushAndAnEndPacket) {
  PlugOne(kType3);
  ASSERT_GT(InitDevices(), 0);
  WriteFile(Path("empty.ini"), "");
  clock->ClearSleeps();
  ASSERT_EQ(zyrakWriteEEPROMUSB3(Path("empty.ini").c_str(), 0), 1);
  const auto p = Received(0, op::kEepromPageWrite);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ((std::vector<uint8_t>{p[0][0], p[0][1], p[0][2]}), (std::vector<uint8_t>{8, 3, 0}));
  EXPECT_EQ((std::vector<uint8_t>{p[1][0], p[1][1], p[1][2], p[1][3], p[1][4]}),
            (std::vector<uint8_t>{8, 3, 2, 8, 7}));
  EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{400, 50, 50}));
  EXPECT_EQ(Mem().text, Stream("\x08\x07"));
}

TEST_F(Text, LongLineFlushesThenTravelsInFullPackets) {
  PlugOne(kType2);
  ASSERT_GT(InitDevices(), 0);
  const std::string longLine(129, 'L');  // 130 bytes with its 0x08
  WriteFile(Path("long.ini"), "ab\n" + longLine + "\n;skipped=1\ncd\n");
  ASSERT_EQ(zyrakWriteEEPROMUSB2(Path("long.ini").c_str(), 0), 1);
  const auto p = Received(0, op::kEepromPageWrite);
  ASSERT_EQ(p.size(), 5u);
  const uint8_t flags[] = {1, 2, 2, 2, 2};
  const uint8_t counts[] = {3, 61, 61, 11, 2};
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i][1], flags[i]) << i;
    EXPECT_EQ(p[i][2], counts[i]) << i;
  }
  EXPECT_EQ(std::string(p[0].begin() + 3, p[0].begin() + 6), "ab\x08");
  // The 8-byte remainder starts the next packet, "cd" follows; ';' lines never travel.
  EXPECT_EQ(std::string(p[3].begin() + 3, p[3].begin() + 14), "LLLLLLL\x08" "cd\x08");
  EXPECT_EQ(std::string(p[4].begin() + 3, p[4].begin() + 5), "\x08\x07");
  EXPECT_EQ(sim::StreamToText(Mem().text), "ab\n" + longLine + "\ncd\n\n");
}

TEST_F(Text, Dialect2RefusesFilesOf7901Bytes) {
  PlugOne(kType2);
  ASSERT_GT(InitDevices(), 0);
  std::string text;
  while (text.size() < 7900) text += "k=" + std::string(57, 'v') + "\n";
  text.resize(7899);
  text += "\n";
  WriteFile(Path("ok.ini"), text);
  WriteFile(Path("big.ini"), text + "x");
  EXPECT_EQ(zyrakWriteEEPROMUSB2(Path("big.ini").c_str(), 0), -2);
  EXPECT_TRUE(Received(0, op::kEepromPageWrite).empty());
  EXPECT_EQ(zyrakWriteEEPROMUSB2(Path("ok.ini").c_str(), 0), 1);
  EXPECT_EQ(Mem().textWrites, 1u);
  EXPECT_EQ(zyrakWriteEEPROMUSB2(Path("none.ini").c_str(), 0), -1);
}

TEST_F(Text, Dialect2WriteRewritesDeviceNumberAndIdsOnlyWhenConfirmed) {
  PlugOne(kType2);
  MessageRecorder ui;
  ui.Attach(lib->ui);
  WriteFile(Path("in.ini"), "[A]\nk=1\n");
  ASSERT_EQ(zyrakWriteEEPROMUSB(Path("in.ini").c_str(), 0), 1);
  EXPECT_EQ(ui.texts, (std::vector<std::string>{"The channel number will be changed!", "The VID PID will be changed!"}));
  ASSERT_EQ(Received(0, op::kSetChannelNo).size(), 1u);
  const auto header = Received(0, op::kWriteRegisters);
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(Head(header[0], 11),
            (std::vector<uint8_t>{15, 0, 8, 0xC0, 0x2E, 0x7A, 0xC3, 0x2E, 0x02, 0x20, 0x08}));

  ui.answer = Ui::kCancel;
  ASSERT_EQ(zyrakWriteEEPROMUSB(Path("in.ini").c_str(), 0), 1);
  EXPECT_EQ(Received(0, op::kSetChannelNo).size(), 1u);
  EXPECT_EQ(Received(0, op::kWriteRegisters).size(), 1u);
  EXPECT_EQ(Mem().textWrites, 2u);  // the text itself was written both times
}

TEST_F(Text, Dialect3ReportsEmptyPacketsUntilTheTextComes) {
  PlugOne(kType3);
  MessageRecorder ui;
  ui.Attach(lib->ui);
  Mem().text = std::vector<uint8_t>(122, 0);
  for (uint8_t b : Stream("a\x08\x07")) Mem().text.push_back(b);
  ASSERT_EQ(zyrakReadEEPROMUSB(Path("out.ini").c_str(), 0), 1);
  EXPECT_EQ(ui.texts, (std::vector<std::string>{"eeprom count=0", "eeprom count=0"}));
  EXPECT_EQ(ReadFile(Path("out.ini")), "a\n");
}

TEST_F(Text, Dialect2EmptyTextCreatesNoFile) {
  PlugOne(kType2);
  Mem().text = Stream("\x08\x07");
  EXPECT_EQ(zyrakReadEEPROMUSB(Path("out.ini").c_str(), 0), -2);
  EXPECT_FALSE(std::filesystem::exists(Path("out.ini")));
  EXPECT_EQ(zyrakReadEEPROMUSB(Path("no/such/dir/out.ini").c_str(), 0), -2);
}

TEST_F(Text, UnwritableFileSendsNothingInDialect3) {
  PlugOne(kType3);
  ASSERT_GT(InitDevices(), 0);
  EXPECT_EQ(zyrakReadEEPROMUSB3(Path("no/such/dir/out.ini").c_str(), 0), -1);
  EXPECT_EQ(zyrakReadEEPROMUSB3(nullptr, 0), -1);
  EXPECT_TRUE(Received(0).empty());
}

// Instruments whose text is nonsense: every read ends, within its bound,
// with a code, and never touches memory it should not.
struct Nonsense {
  const char* what;
  uint16_t product;
  std::vector<uint8_t> text;
  bool neverEnds;
  int32_t expected;  // 0: any documented result of the dialect
  int maxRequests;
};

std::vector<uint8_t> Garbage(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return v;
}

TEST_F(Text, NonsenseFromTheInstrumentEndsWithACode) {
  std::vector<uint8_t> noMarker(300, 'x');
  std::vector<uint8_t> overlong(20000, 'y');
  overlong.push_back(0x08);
  overlong.push_back(0x07);
  std::vector<uint8_t> lines;
  for (int i = 0; i < 1200; ++i)
    for (uint8_t b : Stream("key=value\x08")) lines.push_back(b);
  lines.push_back(0x07);
  const Nonsense cases[] = {
      {"dialect 2, no end marker", kType2, noMarker, false, -3, 128},
      {"dialect 2, line over three packets", kType2, overlong, false, -3, 128},
      {"dialect 2, binary garbage", kType2, Garbage(9000, 7), false, 0, 128},
      {"dialect 3, never says it is done", kType3, Garbage(500, 9), true, eeprom::kTextBroken, 1024},
      {"dialect 3, more than 10,000 bytes", kType3, lines, false, -3, 1024},
      {"dialect 3, binary garbage", kType3, Garbage(9000, 11), false, 1, 1024},
  };
  for (const Nonsense& c : cases) {
    FreshBench();
    PlugOne(c.product);
    Mem().text = c.text;
    Mem().neverEndText = c.neverEnds;
    const int32_t r = zyrakReadEEPROMUSB(Path("out.ini").c_str(), 0);
    if (c.expected != 0) {
      EXPECT_EQ(r, c.expected) << c.what;
    } else {
      EXPECT_TRUE(r == 1 || r == -2 || r == -3) << c.what << ": " << r;
    }
    EXPECT_LE(Received(0, op::kEepromPageRead).size(), static_cast<size_t>(c.maxRequests)) << c.what;
    EXPECT_LE(ReadFile(Path("out.ini")).size(), 10000u + 2000u) << c.what;
  }
}

TEST_F(Text, SilentInstrumentGivesUpAfterOneTimeOut) {
  for (uint16_t product : {kType2, kType3}) {
    FreshBench();
    PlugOne(product);
    Inst(0).SetFault(sim::Fault::Silent);
    EXPECT_EQ(zyrakReadEEPROMUSB(Path("out.ini").c_str(), 0), eeprom::kTextBroken) << product;
    EXPECT_EQ(Received(0, op::kEepromPageRead).size(), 1u) << product;
  }
}

}  // namespace
}  // namespace zyrak::testing
