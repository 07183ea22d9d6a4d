// Gated mode, offset time, lamp and the binary InGaAs forms: bytes per
// dialect, the lamp's pacing on the clock and the integration time it sets.
#include <gtest/gtest.h>

#include <vector>

#include "FrontEndFixture.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using FrontEndBinary = FrontEndFixture;

TEST_F(FrontEndBinary, GatedModeTakesEachDialectsByteOrder) {
  const struct {
    uint16_t productId;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {kType3, {0x16, 0x00, 0x00, 0x01, 0x02}},
      {kType0, {0x16, 0x00, 0x00, 0x01, 0x02}},
      {kType2, {0x16, 0x02, 0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.productId);
    FreshBench();
    Ready(c.productId);
    // 258 is 0x0102: the first two dialects send two zero bytes and then the value high byte
    // first, while kType2 sends it low byte first.
    EXPECT_EQ(zyrakGatedMode(258, 0), 1);
    // zyrakSetDelayTime sends the very same packet as zyrakGatedMode, as the comparison of packet
    // 1 with packet 0 checks.
    EXPECT_EQ(zyrakSetDelayTime(258, 0), 1);
    ASSERT_EQ(Received(0).size(), 2u);
    EXPECT_EQ(Head(Received(0)[0], c.bytes.size()), c.bytes);
    EXPECT_EQ(Received(0)[1], Received(0)[0]);
    EXPECT_EQ(Fw().state.frontEnd.gatedValue, 258);
  }
}

TEST_F(FrontEndBinary, OffsetTimeGoesToRegisterElevenAndReadsBack) {
  Ready(kType3);
  EXPECT_EQ(zyrakSetOffsetTime(7, 0), 1);
  ASSERT_EQ(Received(0).size(), 1u);
  EXPECT_EQ(Head(Received(0)[0], 4), (std::vector<uint8_t>{0x0F, 11, 1, 7}));
  int32_t back = 0;
  zyrakGetOffsetTime(&back, 0);
  EXPECT_EQ(back, 7);
}

TEST_F(FrontEndBinary, LampSendsFourFixedWidthTextsHalfASecondApartThenSetsTheTime) {
  Ready(kType3);
  // The return is the integration time set: (10 + 100) * 50 + 20 = 5520, the same form as the (20
  // + 3000) * 10000 + 20 case below.
  EXPECT_EQ(zyrakSetLamp(1, 10, 100, 50, 0), 5520);
  ASSERT_EQ(Received(0).size(), 5u);
  const struct {
    uint8_t count;
    const char* text;
  } lamp[] = {{4, "M1\r\n"}, {5, "W10\r\n"}, {7, "V0100\r\n"}, {8, "Q00050\r\n"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Received(0)[i][0], 110);
    EXPECT_EQ(Received(0)[i][1], lamp[i].count);
    EXPECT_EQ(TextOf(Received(0)[i]), lamp[i].text);
  }
  EXPECT_EQ(Received(0)[4][0], 1);  // the integration time, high byte first on this dialect
  // 5520 is 0x1590, sent as the last two of four bytes after the opcode.
  EXPECT_EQ(Head(Received(0)[4], 5), (std::vector<uint8_t>{1, 0, 0, 0x15, 0x90}));
  // Three 500 ms waits separate the four texts.
  EXPECT_EQ(Sleeps(), (std::vector<uint32_t>{500, 500, 500}));
  const sim::FrontEndState& s = Fw().state.frontEnd;
  EXPECT_EQ(s.lampMode, 1);
  EXPECT_EQ(s.lampW, 10);
  EXPECT_EQ(s.lampV, 100);
  EXPECT_EQ(s.lampQ, 50);
}

TEST_F(FrontEndBinary, LampValuesOutOfRangeAnswerMinusNinetyNine) {
  Ready(kType3);
  // Each row breaks one bound: mode 0 to 2, W 10 to 20, V 1 to 3000 or Q 1 to 10000.
  const int32_t bad[][4] = {{3, 10, 1, 1}, {-1, 10, 1, 1}, {0, 9, 1, 1}, {0, 21, 1, 1},
                            {0, 10, 0, 1}, {0, 10, 3001, 1}, {0, 10, 1, 0}, {0, 10, 1, 10001}};
  for (const auto& b : bad) EXPECT_EQ(zyrakSetLamp(b[0], b[1], b[2], b[3], 0), -99);
  EXPECT_EQ(zyrakSetLamp(2, 20, 3000, 10000, 0), (20 + 3000) * 10000 + 20);
  EXPECT_EQ(Received(0).size(), 5u);  // only the last call sent anything
  // Valid values on channel 40 answer -55.
  EXPECT_EQ(zyrakSetLamp(0, 10, 1, 1, 40), -55);
}

TEST_F(FrontEndBinary, InGaAsModeOnOtherModelsIsOneBinaryPacketWithoutWaitOrSerialBusy) {
  Ready(kType3, 0);
  lib->serialBusy = 0;
  EXPECT_EQ(zyrakSetInGaAsMode(258, 0), 1);  // no range check on this form
  ASSERT_EQ(Received(0).size(), 1u);
  // 258 goes low byte first in this form, as 0x02 then 0x01.
  EXPECT_EQ(Head(Received(0)[0], 4), (std::vector<uint8_t>{18, 0x02, 0x01, 0}));
  EXPECT_TRUE(Sleeps().empty());
  EXPECT_TRUE(Fw().state.asciiCommands.empty());  // the instrument did not take it for text
  int32_t mode = 0;
  EXPECT_EQ(zyrakGetInGaAsMode(&mode, 0), 1);
  // The read sends opcode 19, and the instrument returns the 258 just set.
  EXPECT_EQ(Received(0)[1][0], 19);
  EXPECT_EQ(mode, 258);
  EXPECT_TRUE(Sleeps().empty());
}

}  // namespace
}  // namespace zyrak::testing
