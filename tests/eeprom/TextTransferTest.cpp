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

// A line longer than two packets came back as its last part in dialect 2
// (a 155-byte "long=xxx..." read as 96 x's); every length now reads whole.
TEST_F(Text, LongLinesReadBackWhole) {
  for (uint16_t product : {kType2, kType3}) {
    FreshBench();
    std::string text = "[COMMON]\nlong=" + std::string(150, 'x') + "\n";
    for (size_t n : {60u, 61u, 62u, 63u, 64u, 65u, 127u, 128u, 129u, 500u, 3000u})
      text += "k" + std::to_string(n) + "=" + std::string(n - 2 - std::to_string(n).size(), 'v') + "\n";
    PlugWithText(product, text);
    ASSERT_EQ(zyrakReadEEPROMUSB(Path("out.ini").c_str(), 0), 1) << product;
    EXPECT_EQ(ReadFile(Path("out.ini")), text) << product;
  }
}

// What the reader of the same dialect could not give back is refused before
// anything is sent: framing bytes inside a line, or a text longer than the
// reader takes (dialect 3 wrote 10,269 bytes and every read after failed).
TEST_F(Text, WritersRefuseWhatCannotBeReadBack) {
  // Stream bytes: each line and its 0x08, then 0x08 0x07.
  const auto textOfStream = [](size_t streamBytes) {
    std::string t;
    while (t.size() + 2 + 100 < streamBytes) t += "k=" + std::string(97, 'v') + "\n";
    t += "k=" + std::string(streamBytes - t.size() - 2 - 3, 'w') + "\n";
    return t;
  };
  struct Case {
    const char* what;
    uint16_t product;
    std::string text;
    int32_t result;
  };
  const Case cases[] = {
      {"dialect 2, zero byte", kType2, std::string("a=1\nb=\0\n", 8), -2},
      {"dialect 2, 0x07", kType2, "a=1\nb=\x07x\n", -2},
      {"dialect 2, 0x08", kType2, "a=\x08\n", -2},
      {"dialect 2, in a ';' line that never travels", kType2, ";\x07\na=1\n", 1},
      {"dialect 3, zero byte", kType3, std::string("a=\0\n", 4), -2},
      {"dialect 3, 0x07", kType3, "\x07\n", -2},
      {"dialect 3, 0x08", kType3, "[A\x08]\n", -2},
      {"dialect 3, 10,000-byte stream", kType3, textOfStream(10000), 1},
      {"dialect 3, 10,001-byte stream", kType3, textOfStream(10001), -2},
      {"UsbType 0, 10,001-byte stream", kType0, textOfStream(10001), -2},
  };
  for (const Case& c : cases) {
    FreshBench();
    PlugWithText(c.product, "[OLD]\nk=1\n");
    ASSERT_GT(InitDevices(), 0);
    const auto before = Mem().text;
    WriteFile(Path("in.ini"), c.text);
    EXPECT_EQ(zyrakWriteEEPROMUSB(Path("in.ini").c_str(), 0), c.result) << c.what;
    if (c.result < 0) {
      EXPECT_TRUE(Received(0).empty()) << c.what;
      EXPECT_EQ(Mem().text, before) << c.what;
    } else {
      ASSERT_EQ(zyrakReadEEPROMUSB(Path("out.ini").c_str(), 0), 1) << c.what;
    }
  }
}

// The writers stop at the first packet that does not go out or, in dialect
// 3, is not answered: one time-out at most, and -1.
TEST_F(Text, WritersStopAtTheFirstUnansweredPacket) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "key" + std::to_string(i) + "=value\n";
  struct Case {
    const char* what;
    uint16_t product;
    sim::Fault fault;
    int32_t(ZYRAK_CALL* write)(const char*, int32_t);
    size_t packets;  // text packets that reached the instrument
  };
  const Case cases[] = {
      {"dialect 3, silent", kType3, sim::Fault::Silent, zyrakWriteEEPROMUSB, 1},
      {"dialect 3, stalled", kType3, sim::Fault::Stall, zyrakWriteEEPROMUSB, 0},
      {"dialect 3, unplugged", kType3, sim::Fault::Unplugged, zyrakWriteEEPROMUSB, 0},
      {"dialect 3 writer on a UsbType 2 instrument", kType2, sim::Fault::None, zyrakWriteEEPROMUSB3, 1},
      {"dialect 2, silent: the IDs never come", kType2, sim::Fault::Silent, zyrakWriteEEPROMUSB, 0},
      {"dialect 2, stalled", kType2, sim::Fault::Stall, zyrakWriteEEPROMUSB, 0},
  };
  for (const Case& c : cases) {
    FreshBench();
    PlugOne(c.product);
    ASSERT_GT(InitDevices(), 0);
    WriteFile(Path("in.ini"), text);
    Inst(0).SetFault(c.fault);
    const double t0 = clock->NowMs();
    EXPECT_EQ(c.write(Path("in.ini").c_str(), 0), -1) << c.what;
    EXPECT_EQ(Received(0, op::kEepromPageWrite).size(), c.packets) << c.what;
    EXPECT_TRUE(Received(0, op::kSetChannelNo).empty()) << c.what;
    EXPECT_LE(clock->NowMs() - t0, 10000.0 + 400 + 50) << c.what;
    EXPECT_EQ(Mem().textWrites, 0u) << c.what;
  }
}

// The cable pulled half-way through a dialect-2 text: the rest is not sent
// and neither are the device number and IDs that follow a text.
TEST_F(Text, Dialect2CutShortSendsNothingMore) {
  FaultAfterDriver& cut = FaultLater();
  PlugOne(kType2);
  ASSERT_GT(InitDevices(), 0);
  std::string text;
  for (int i = 0; i < 60; ++i) text += "key" + std::to_string(i) + "=value\n";
  WriteFile(Path("in.ini"), text);
  cut.Arm(2 + 4, sim::Fault::Unplugged);  // the IDs' request and answer, then 4 text packets
  EXPECT_EQ(zyrakWriteEEPROMUSB(Path("in.ini").c_str(), 0), -1);
  EXPECT_EQ(Received(0, op::kEepromPageWrite).size(), 4u);
  EXPECT_TRUE(Received(0, op::kSetChannelNo).empty());
  EXPECT_TRUE(Received(0, op::kWriteRegisters).empty());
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
