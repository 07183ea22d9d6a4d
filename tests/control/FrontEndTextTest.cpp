// The text exports of the detector front end: packets, waits, ranges,
// SerialBusy and what the instrument remembers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FrontEndFixture.h"
#include "sim/SimInstrument.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using FrontEndText = FrontEndFixture;

// Outputs for the lambdas below, which capture nothing and so can only reach namespace-scope
// variables.
uint32_t u32;
int32_t i32;

// One export call and what it must cause: the opcode, the byte-1 count, the text and the exact
// waits.
struct TextCase {
  const char* name;
  int32_t inputMode;
  std::function<int32_t()> call;
  uint8_t opcode;
  // Byte 1 is not always the text length: "sag1\r\n" has 6 characters and count 6, but "?sao\r\n"
  // has 6 and count 5.
  uint8_t count;
  const char* text;
  // Waits are compared in order and exactly; an empty list means no wait at all.
  std::vector<uint32_t> sleeps;
};

TEST_F(FrontEndText, EachExportSendsItsTextWithItsCountAndWaits) {
  const TextCase cases[] = {
      {"gain 1", 0, [] { return zyrakSetGain(1, 0); }, 18, 6, "sag1\r\n", {500, 100}},
      {"gain 64", 0, [] { return zyrakSetGain(64, 0); }, 18, 7, "sag64\r\n", {500, 100}},
      {"offset 512", 0, [] { return zyrakSetOffset(512, 0); }, 18, 7, "sao512\r\n", {500}},
      {"get gain", 0, [] { return zyrakGetGain(&u32, 0); }, 19, 6, "?sag\r\n", {500}},
      {"get offset", 0, [] { return zyrakGetOffset(&u32, 0); }, 19, 5, "?sao\r\n", {500}},
      {"A gain", 0, [] { return zyrakSetABGain(0, 5, 0); }, 18, 6, "saga5\r\n", {100}},
      {"B gain", 0, [] { return zyrakSetABGain(1, 1023, 0); }, 18, 9, "sagb1023\r\n", {100}},
      {"get B gain", 0, [] { return zyrakGetABGain(1, &u32, 0); }, 19, 6, "?sagb\r\n", {250}},
      {"A offset", 0, [] { return zyrakSetABOffset(0, 7, 0); }, 18, 6, "saoa7\r\n", {100}},
      {"B offset", 0, [] { return zyrakSetABOffset(1, 70, 0); }, 18, 7, "saob70\r\n", {100}},
      {"get A offset", 0, [] { return zyrakGetABOffset(0, &u32, 0); }, 19, 6, "?saoa\r\n", {250}},
      {"InGaAs mode", 13, [] { return zyrakSetInGaAsMode(1, 0); }, 18, 5, "sdo1\r\n", {250}},
      {"get InGaAs mode", 15, [] { return zyrakGetInGaAsMode(&i32, 0); }, 19, 5, "?sdo\r\n", {100}},
      {"pass-through query", 0, [] { return zyrakSendRs232Command("?x\r\n", &i32, 0); }, 19, 4, "?x\r\n", {100}},
      {"pass-through command", 0, [] { return zyrakSendRs232Command("x00100\r\n", &i32, 0); }, 18, 7,
       "x00100\r\n", {100}},
      {"read u", 0, [] { return zyrakReadValue(0, &i32, 0); }, 19, 3, "?u\r\n", {}},
      {"read I", 0, [] { return zyrakReadValue(2, &i32, 0); }, 19, 3, "?I\r\n", {}},
      {"write x", 0, [] { return zyrakWriteValue(1, 42, 0); }, 18, 7, "x00042\r\n", {}},
      {"write I negative", 0, [] { return zyrakWriteValue(2, -5, 0); }, 18, 7, "I-0005\r\n", {}},
  };
  Ready(kType3);
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The InGaAs cases use input modes 13 and 15, under which the text form is sent; with mode 0
    // the binary form goes out instead.
    lib->channels[0].inputMode = c.inputMode;
    // Forget clears the waits and received packets, so each case sees only its own.
    Forget();
    EXPECT_GE(c.call(), 1);
    ASSERT_EQ(Received(0).size(), 1u);
    const sim::Packet& p = Received(0)[0];
    EXPECT_EQ(p[0], c.opcode);
    EXPECT_EQ(p[1], c.count);
    EXPECT_EQ(TextOf(p), c.text);
    EXPECT_EQ(Sleeps(), c.sleeps);
    // Each export leaves serialBusy at 0 once it returns.
    EXPECT_EQ(lib->serialBusy, 0);
  }
}

TEST_F(FrontEndText, InstrumentRemembersWhatTheTextsSet) {
  // kType2 with input mode 13 makes zyrakSetInGaAsMode take its text form, so the instrument can
  // store the mode.
  Ready(kType2, 13);
  EXPECT_EQ(zyrakSetGain(12, 0), 1);
  EXPECT_EQ(zyrakSetOffset(300, 0), 1);
  EXPECT_EQ(zyrakSetABGain(1, 900, 0), 1);
  EXPECT_EQ(zyrakSetABOffset(0, 33, 0), 1);
  EXPECT_EQ(zyrakSetInGaAsMode(1, 0), 1);
  EXPECT_EQ(zyrakWriteValue(0, 250, 0), 1);
  uint32_t gain = 0, offset = 0, ab = 0, abOffset = 0;
  int32_t mode = 0, value = 0, answer = 0;
  EXPECT_EQ(zyrakGetGain(&gain, 0), 1);
  EXPECT_EQ(zyrakGetOffset(&offset, 0), 1);
  EXPECT_EQ(zyrakGetABGain(1, &ab, 0), 1);
  EXPECT_EQ(zyrakGetABOffset(0, &abOffset, 0), 1);
  EXPECT_EQ(zyrakGetInGaAsMode(&mode, 0), 1);
  EXPECT_EQ(zyrakReadValue(0, &value, 0), 1);
  // The pass-through query reads back, through "?saoa", the A offset of 33 set above.
  EXPECT_EQ(zyrakSendRs232Command("?saoa\r\n", &answer, 0), 1);
  EXPECT_EQ(gain, 12u);
  EXPECT_EQ(offset, 300u);
  EXPECT_EQ(ab, 900u);
  EXPECT_EQ(abOffset, 33u);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(value, 250);
  EXPECT_EQ(answer, 33);
}

TEST_F(FrontEndText, ValuesOutOfRangeAreRefusedBeforeAnythingHappens) {
  const struct {
    const char* name;
    std::function<int32_t(int32_t)> call;  // channel
    int32_t code;
  } cases[] = {
      {"gain 0", [](int32_t ch) { return zyrakSetGain(0, ch); }, -2},
      {"gain 65", [](int32_t ch) { return zyrakSetGain(65, ch); }, -2},
      {"offset 0", [](int32_t ch) { return zyrakSetOffset(0, ch); }, -2},
      {"offset 513", [](int32_t ch) { return zyrakSetOffset(513, ch); }, -2},
      {"A gain 1024", [](int32_t ch) { return zyrakSetABGain(0, 1024, ch); }, -2},
      {"B gain 0", [](int32_t ch) { return zyrakSetABGain(1, 0, ch); }, -2},
      {"bad selector still checks the gain", [](int32_t ch) { return zyrakSetABGain(2, 0, ch); }, -2},
      {"A offset 1024", [](int32_t ch) { return zyrakSetABOffset(0, 1024, ch); }, -2},
      {"read selector 3", [](int32_t ch) { return zyrakReadValue(3, &i32, ch); }, -3},
      {"read selector -1", [](int32_t ch) { return zyrakReadValue(-1, &i32, ch); }, -3},
      {"write selector 3", [](int32_t ch) { return zyrakWriteValue(3, 1, ch); }, -3},
      {"text of 62 characters", [](int32_t ch) { return zyrakSendRs232Command(std::string(62, 'a').c_str(), &i32, ch); }, -2},
      {"empty text", [](int32_t ch) { return zyrakSendRs232Command("", &i32, ch); }, -2},
      {"no text", [](int32_t ch) { return zyrakSendRs232Command(nullptr, &i32, ch); }, -1},
      {"query without answer", [](int32_t ch) { return zyrakSendRs232Command("?u\r\n", nullptr, ch); }, -1},
      {"no gain output", [](int32_t ch) { return zyrakGetGain(nullptr, ch); }, -1},
  };
  Ready(kType3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    // The range checks come before the channel check.
    EXPECT_EQ(c.call(0), c.code);
    // Channel 99 would answer -55 if it were checked first; the same code on both calls shows the
    // value check comes before it.
    EXPECT_EQ(c.call(99), c.code);
    // Neither refused call may send a packet or wait.
    EXPECT_TRUE(Received(0).empty());
    EXPECT_TRUE(Sleeps().empty());
  }
}

TEST_F(FrontEndText, InGaAsModeIsCheckedOnlyOnTheInGaAsModels) {
  Ready(kType3, 14);
  // Under input mode 14 the value 2 is refused; under mode 0 the binary form accepts 258 without a
  // check.
  EXPECT_EQ(zyrakSetInGaAsMode(2, 0), -2);
  EXPECT_TRUE(Received(0).empty());
  EXPECT_EQ(zyrakSetInGaAsMode(2, 40), -55);  // the channel first: its model decides
}

TEST_F(FrontEndText, PassThroughTextOf61CharactersFitsThePacket) {
  Ready(kType3);
  // 59 letters plus CR LF make 61 characters; byte 1 then holds 60 and the last byte of the
  // 64-byte packet stays 0, while the 62-character text above is refused with -2.
  const std::string text = std::string(59, 'a') + "\r\n";
  EXPECT_EQ(zyrakSendRs232Command(text.c_str(), nullptr, 0), 1);
  ASSERT_EQ(Received(0).size(), 1u);
  EXPECT_EQ(Received(0)[0][1], 60);
  EXPECT_EQ(TextOf(Received(0)[0]), text);
  EXPECT_EQ(Received(0)[0][63], 0);
}

TEST_F(FrontEndText, ABSelectorOtherThanAOrBWaitsAndSendsNothing) {
  Ready(kType3);
  // lastStatus is preset to 7, so the return of 7 shows that a bad selector answers the stored
  // status.
  lib->lastStatus = 7;
  uint32_t gain = 99;
  EXPECT_EQ(zyrakSetABGain(2, 5, 0), 7);
  // Only the 100 ms wait runs; no packet goes out.
  EXPECT_EQ(Sleeps(), std::vector<uint32_t>{100});
  // A bad selector leaves the output untouched.
  EXPECT_EQ(zyrakGetABOffset(-1, &gain, 0), 7);
  EXPECT_EQ(gain, 99u);
  EXPECT_TRUE(Received(0).empty());
}

TEST_F(FrontEndText, SerialBusyRefusesEveryTextExportButWriteValue) {
  Ready(kType3);
  lib->serialBusy = 1;
  const std::function<int32_t()> busy[] = {
      [] { return zyrakSetGain(5, 0); },
      [] { return zyrakSetOffset(5, 0); },
      [] { return zyrakGetGain(&u32, 0); },
      [] { return zyrakGetOffset(&u32, 0); },
      [] { return zyrakSetABGain(0, 5, 0); },
      [] { return zyrakGetABGain(0, &u32, 0); },
      [] { return zyrakSetABOffset(0, 5, 0); },
      [] { return zyrakGetABOffset(0, &u32, 0); },
      [] { return zyrakSetInGaAsMode(0, 0); },
      [] { return zyrakGetInGaAsMode(&i32, 0); },
      [] { return zyrakSendRs232Command("?u\r\n", &i32, 0); },
      [] { return zyrakReadValue(0, &i32, 0); },
      // Even an out-of-range value: the busy test comes first.
      [] { return zyrakSetGain(0, 0); },
  };
  // Each call gives -99, nothing is sent, and the flag stays at 1.
  for (const auto& call : busy) EXPECT_EQ(call(), -99);
  EXPECT_TRUE(Received(0).empty());
  EXPECT_EQ(lib->serialBusy, 1);

  // zyrakWriteValue ignores the busy flag and leaves it set.
  EXPECT_EQ(zyrakWriteValue(0, 1, 0), 1);
  EXPECT_EQ(lib->serialBusy, 1);
  EXPECT_EQ(zyrakWriteValue(0, 1, 32), -55);  // a bad channel drops the flag
  EXPECT_EQ(lib->serialBusy, 0);
}

TEST_F(FrontEndText, BadChannelIsFoundAfterTheWaitAndDropsSerialBusy) {
  Ready(kType3);
  // Channels 32 and -1 are both out of range; each export first does its wait (500 ms and then 250
  // ms) and only then answers -55.
  EXPECT_EQ(zyrakSetGain(5, 32), -55);
  EXPECT_EQ(zyrakGetABGain(0, &u32, -1), -55);
  EXPECT_EQ(Sleeps(), (std::vector<uint32_t>{500, 250}));
  EXPECT_EQ(lib->serialBusy, 0);
  EXPECT_TRUE(Received(0).empty());
}

TEST_F(FrontEndText, WithoutInstrumentsEveryExportAnswersMinusOne) {
  EXPECT_EQ(zyrakSetGain(5, 0), -1);
  EXPECT_EQ(zyrakReadValue(0, &i32, 0), -1);
  EXPECT_EQ(zyrakWriteValue(0, 1, 0), -1);
  EXPECT_EQ(zyrakGatedMode(1, 0), -1);
  EXPECT_EQ(zyrakSetLamp(1, 10, 100, 50, 0), -1);
  // With no instrument plugged, each export answers -1, and initFlag stays 0.
  EXPECT_EQ(lib->initFlag, 0);
}

TEST_F(FrontEndText, SilentInstrumentQueriesFailWithinTheirTimeOut) {
  Ready(kType3);
  // The silent instrument answers nothing, so each query has to give up on its own time-out.
  Inst(0).SetFault(sim::Fault::Silent);
  const std::function<int32_t()> queries[] = {
      [] { return zyrakGetGain(&u32, 0); },
      [] { return zyrakGetABOffset(1, &u32, 0); },
      [] { return zyrakSendRs232Command("?x\r\n", &i32, 0); },
      [] { return zyrakReadValue(1, &i32, 0); },
  };
  // Seeded, so the checks after the loop show that no output was written.
  u32 = 77;
  i32 = 77;
  for (const auto& q : queries) {
    const double start = clock->NowMs();
    EXPECT_EQ(q(), -1);
    // Its wait, then the bulk-in time-out of 10 s, and no more.
    EXPECT_LE(clock->NowMs() - start, 500 + 10000 + 1);
    // A failed query still clears serialBusy.
    EXPECT_EQ(lib->serialBusy, 0);
  }
  // The stale packet (the query itself) was not taken for an answer.
  EXPECT_EQ(u32, 77u);
  EXPECT_EQ(i32, 77);
  // And the next exchange is not refused as busy.
  EXPECT_EQ(zyrakSetGain(3, 0), 1);
}

}  // namespace
}  // namespace zyrak::testing
