// The text wrapper for instruments that speak the ASCII dialect.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "SimBench.h"
#include "core/Discovery.h"
#include "core/ChannelIo.h"

namespace zyrak::testing {
namespace {

// The length byte is one less than the text, so it indexes the last character: "I00100\r\n" has 8
// characters at bytes 2 to 9 and gives 7. With fullLength the byte holds the whole length instead,
// 6 for "sag5\r\n". One zero byte ends the text.
TEST(AsciiWrapper, LengthByteIndexesTheFinalLineFeed) {
  Packet p;
  p.fill(0xEE);
  BuildAsciiPacket(p.data(), 18, "I00100\r\n");
  EXPECT_EQ(p[0], 18);
  EXPECT_EQ(p[1], 7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&p[2]), 8), "I00100\r\n");
  EXPECT_EQ(p[10], 0);
  EXPECT_EQ(p[11], 0xEE);  // the rest of the packet is left as it was

  BuildAsciiPacket(p.data(), 18, "sag5\r\n", /*fullLength=*/true);
  EXPECT_EQ(p[1], 6);
}

// With the zero kept at byte 63, 61 characters fit in bytes 2 to 62, so the length byte reads 60.
TEST(AsciiWrapper, OverlongTextIsCutToThePacket) {
  Packet p{};
  BuildAsciiPacket(p.data(), 18, std::string(100, 'x'));
  EXPECT_EQ(p[1], 60);
  EXPECT_EQ(p[63], 0);
}

// The packet is filled with '9' so a missing terminator would show as extra digits. Texts shorter
// than five characters get their own zero. "1234567" stops at 12345 because byte 6 is overwritten
// with zero, and "12a" stops at the letter.
TEST(AsciiWrapper, DecimalAnswerParsesFromByteOneUpToByteSix) {
  const struct {
    const char* text;  // bytes from position 1
    int32_t value;
  } cases[] = {{"12345", 12345}, {"12a", 12}, {"1234567", 12345}, {" -42", -42}, {"abc", 0}, {"", 0}};
  for (const auto& c : cases) {
    Packet p;
    p.fill('9');
    p[0] = 19;
    std::memcpy(&p[1], c.text, std::strlen(c.text));
    if (std::strlen(c.text) < 5) p[1 + std::strlen(c.text)] = 0;
    EXPECT_EQ(DecimalAnswer(p.data()), c.value) << c.text;
    EXPECT_EQ(p[6], 0);
  }
}

using AsciiChannel = SimBench;

TEST_F(AsciiChannel, QueryRoundTripThroughTheInstrument) {
  PlugOne(0x2EC1);
  ASSERT_EQ(RunDiscovery(*lib), 1);
  Inst(0).Firmware().state.asciiAnswers["?ST"] = "12345";
  EXPECT_EQ(QueryAscii(*lib, 0, "?ST\r\n"), 12345);
  EXPECT_TRUE(SendAscii(*lib, 0, "U1\r\n"));
  const auto& cmds = Inst(0).Firmware().state.asciiCommands;
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0], "?ST\r\n");
  EXPECT_EQ(cmds[1], "U1\r\n");
  // The second packet sent is "U1\r\n", 4 characters, so its length byte is 3.
  EXPECT_EQ(Received(0)[1][1], 3);
}

}  // namespace
}  // namespace zyrak::testing
