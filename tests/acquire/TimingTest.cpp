// Integration time, timings, time base and unit: bytes on the wire in every
// dialect, what the channel keeps, and what the instrument answers.
#include <string>

#include "AcquireFixture.h"
#include "acquire/ReadPath.h"
#include "usb/Opcodes.h"

namespace zyrak::testing {
namespace {

using ByteList = std::vector<uint8_t>;

std::string WrappedText(const sim::Packet& p) { return std::string(reinterpret_cast<const char*>(&p[2]), p[1] + 1u); }

class TimingTest : public AcquireFixture {};

TEST_F(TimingTest, IntegrationTimeInEachBinaryDialectAndBack) {
  struct Case {
    uint16_t product;
    int32_t mode;
    ByteList bytes;
  };
  const Case cases[] = {
      {kType3, 1, {0x01, 0x00, 0x00, 0x00, 0x64}},  // UsbType 3: high byte first
      {kType2, 0, {0x01, 0x64, 0x00, 0x00, 0x00}},  // UsbType 2: low byte first
      {kType0, 0, {0x01, 0x00, 0x00, 0x00, 0x64}},  // UsbType 0 counts as "not 2"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    FreshBench();
    Ready(c.product, c.mode);
    EXPECT_EQ(zyrakSetTimeUSB(100, 0), 100);
    EXPECT_EQ(Row().integrationTime, 100);
    ASSERT_EQ(Received(0, op::kSetIntegrationTime).size(), 1u);
    EXPECT_EQ(Head(Received(0, op::kSetIntegrationTime)[0], 5), c.bytes);
    int32_t t = 0;
    EXPECT_EQ(zyrakGetTimeUSB(&t, 0), 1);
    EXPECT_EQ(t, 100);  // the answer comes back high byte first
  }
}

TEST_F(TimingTest, TextDialectSendsTheCommandTwiceAndQueriesOnOpcode32) {
  Ready(kType2, 11);
  EXPECT_EQ(zyrakSetTimeUSB(100, 0), 100);
  const auto text = Received(0, op::kAsciiCommand);
  ASSERT_EQ(text.size(), 2u);
  for (const auto& p : text) {
    EXPECT_EQ(p[1], 7);
    EXPECT_EQ(WrappedText(p), "I00100\r\n");
  }
  EXPECT_TRUE(Received(0, op::kSetIntegrationTime).empty());
  int32_t t = 0;
  EXPECT_EQ(zyrakGetTimeUSB(&t, 0), 1);
  EXPECT_EQ(t, 100);
  const auto q = Received(0, op::kGetIntegrationTime);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0][1], 3);
  EXPECT_EQ(WrappedText(q[0]), "?I\r\n");
}

TEST_F(TimingTest, InputMode17QueriesInTextThoughItSetsInBinary) {
  Ready(kType2, 17);
  EXPECT_EQ(zyrakSetTimeUSB(250, 0), 250);
  EXPECT_EQ(Head(Received(0, op::kSetIntegrationTime).at(0), 5), (ByteList{0x01, 0xFA, 0x00, 0x00, 0x00}));
  int32_t t = 0;
  EXPECT_EQ(zyrakGetTimeUSB(&t, 0), 1);
  EXPECT_EQ(t, 250);
  EXPECT_EQ(WrappedText(Received(0, op::kGetIntegrationTime).at(0)), "?I\r\n");
}

TEST_F(TimingTest, TimingsPerDialect) {
  // UsbType 2 binary: opcode 6 with the first value LE and the second's low byte.
  Ready(kType2, 0);
  EXPECT_EQ(zyrakSetTimingsUSB(0x0102, 3, 0), 0x0102);
  EXPECT_EQ(Head(Received(0, op::kSetTimings).at(0), 4), (ByteList{0x06, 0x02, 0x01, 0x03}));
  EXPECT_EQ(Row().timingsCount, 3);
  EXPECT_EQ(Row().triggerTimeout, 15u * 0x0102);
  // A second value below 1 keeps the count.
  EXPECT_EQ(zyrakSetTimingsUSB(10, 0, 0), 10);
  EXPECT_EQ(Row().timingsCount, 3);
  EXPECT_EQ(Row().triggerTimeout, 150u);

  FreshBench();
  Ready(kType2, 13);
  zyrakSetTimingsUSB(4, 2, 0);
  EXPECT_EQ(WrappedText(Received(0, op::kAsciiCommand).at(0)), "x00002\r\n");

  // UsbType 3 sends nothing but keeps both values.
  FreshBench();
  Ready(kType3, 1);
  const size_t before = Received(0).size();
  EXPECT_EQ(zyrakSetTimingsUSB(10, 5, 0), 10);
  EXPECT_EQ(Received(0).size(), before);
  EXPECT_EQ(Row().timingsCount, 5);
  EXPECT_EQ(Row().triggerTimeout, 150u);
}

TEST_F(TimingTest, TimeBaseSetsTheLibraryWideMargin) {
  Ready(kType3, 1);
  zyrakSetTimeUSB(200, 0);
  EXPECT_EQ(zyrakSetTimeBaseUSB(3, 0), 3);
  EXPECT_EQ(lib->timeoutMargin, 6200);
  EXPECT_EQ(Head(Received(0, op::kSetTimeBase).at(0), 3), (ByteList{0x1F, 0x03, 0x00}));
  // Not recomputed when the integration time changes afterwards.
  zyrakSetTimeUSB(10, 0);
  EXPECT_EQ(lib->timeoutMargin, 6200);
  EXPECT_EQ(Detector().timeBase, 3);
}

TEST_F(TimingTest, TimeBase0UnitAndModelParameters) {
  Ready(kType3, 1);
  EXPECT_EQ(zyrakSetTimeBase0USB(0x1234, 0), 0x1234);
  EXPECT_EQ(Head(Received(0, op::kSetTimeBase0).at(0), 3), (ByteList{0x65, 0x34, 0x12}));
  EXPECT_EQ(zyrakSetTimeUnitUSB(0x0102, 0), 0x0102);
  EXPECT_EQ(Head(Received(0, op::kSetTimeUnit).at(0), 3), (ByteList{0x21, 0x02, 0x01}));
  // The unit comes back low byte first (the integration time high byte first).
  int32_t unit = 0;
  EXPECT_EQ(zyrakGetTimeUnitUSB(&unit, 0), 0x0102);
  EXPECT_EQ(unit, 0x0102);
  EXPECT_EQ(zyrakSetQX340Para(7, 0x0304, 0x0506, 0), 1);
  EXPECT_EQ(Head(Received(0, op::kSetQX340Para).at(0), 6), (ByteList{0x66, 7, 0x04, 0x03, 0x06, 0x05}));
}

TEST_F(TimingTest, GetTimeBaseReportsTheChannelsValues) {
  Ready(kType3, 1);
  int32_t base = 0, unit = 0;
  EXPECT_EQ(zyrakGetTimeBaseUSB(&base, &unit, 0), Row().timeBase);
  EXPECT_EQ(base, Row().timeBase);
  EXPECT_EQ(unit, Row().timeBaseUnit);
  EXPECT_EQ(zyrakGetTimeBaseUSB(nullptr, &unit, 0), -1);
}

TEST_F(TimingTest, QueriesWhoseAnswerNeverComesFail) {
  Ready(kType3, 1);
  Inst(0).SetFault(sim::Fault::Silent);
  int32_t t = 12345, unit = 12345;
  EXPECT_EQ(zyrakGetTimeUSB(&t, 0), -1);
  EXPECT_EQ(t, 12345);
  EXPECT_EQ(zyrakGetTimeUnitUSB(&unit, 0), -1);
  EXPECT_EQ(unit, 12345);
  // Setters do not look at the transfer: the stored value changes all the same.
  EXPECT_EQ(zyrakSetTimeUSB(77, 0), 77);
  EXPECT_EQ(Row().integrationTime, 77);
}

TEST_F(TimingTest, EntryFrame) {
  // No instrument: discovery runs, finds nothing, -1.
  EXPECT_EQ(zyrakSetTimeUSB(100, 0), -1);
  int32_t v = 0;
  EXPECT_EQ(zyrakGetTimeUSB(&v, 0), -1);
  PlugOne();
  for (int32_t ch : {-1, 32}) {
    EXPECT_EQ(zyrakSetTimeUSB(100, ch), -55);
    EXPECT_EQ(zyrakSetTimingsUSB(1, 1, ch), -55);
    EXPECT_EQ(zyrakSetTimeBaseUSB(1, ch), -55);
    EXPECT_EQ(zyrakGetTimeUnitUSB(&v, ch), -55);
    EXPECT_EQ(zyrakGetTimeBaseUSB(&v, &v, ch), -55);
  }
  EXPECT_EQ(zyrakGetTimeUSB(nullptr, 0), -1);
  EXPECT_EQ(zyrakGetTimeUnitUSB(nullptr, 0), -1);
}

TEST_F(TimingTest, ReadTimersRunOnTheLibraryClock) {
  clock->Sleep(1500);
  acquire::StartTimer(*lib);
  clock->Sleep(250);
  acquire::StopTimer(*lib);
  EXPECT_DOUBLE_EQ(lib->acquire.readStartTime, 1.5);
  EXPECT_DOUBLE_EQ(lib->acquire.readEndTime, 1.75);
  EXPECT_FLOAT_EQ(lib->acquire.readElapsedMs, 250.0f);
}

}  // namespace
}  // namespace zyrak::testing
