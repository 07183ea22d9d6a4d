// The export frame where an export used to run without it or hid a failure
// behind it: the pulse count (which once skipped the entry steps) and the
// board ADC read of instruments without the board.
#include <gtest/gtest.h>

#include "SimBench.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using ExportFrame = SimBench;

TEST_F(ExportFrame, PulseCountRunsTheEntrySteps) {
  // Nothing on the bus: a failure, not a time computed for no instrument.
  EXPECT_EQ(zyrakSetPulseNo(3, 0), -1);
  EXPECT_EQ(GetInitFlag(), 0);

  PlugOne();
  ASSERT_EQ(zyrakTestUSB(0, 512, 0, 0, 0), 1);
  const size_t sent = Received(0).size();
  for (int32_t ch : {-1, 32, 99}) {
    SCOPED_TRACE(ch);
    EXPECT_EQ(zyrakSetPulseNo(3, ch), -55);
  }
  EXPECT_EQ(Received(0).size(), sent);
  EXPECT_EQ(lib->channels[0].integrationTime, 35);

  const int32_t t = zyrakSetPulseNo(3, 0);
  EXPECT_GT(t, 0);
  EXPECT_EQ(lib->channels[0].integrationTime, t);
  EXPECT_EQ(Received(0).size(), sent + 2);  // the pulse program, then the time
}

// Without the board the ADC read is analog input 3; an instrument that does
// not answer fails the read instead of reporting success over untouched values.
TEST_F(ExportFrame, BoardAdcReadOnAnInstrumentWithoutTheBoardReportsNoAnswer) {
  PlugOne(0x2ED0);
  ASSERT_EQ(zyrakTestUSB(0, 512, 0, 0, 0), 1);
  uint32_t raw = 7;
  double value = 7.5;
  ASSERT_EQ(zyrakGetADCLC(3, &raw, &value, 0), 1);
  Inst(0).SetFault(sim::Fault::Silent);
  raw = 7;
  value = 7.5;
  EXPECT_EQ(zyrakGetADCLC(3, &raw, &value, 0), -1);
  EXPECT_EQ(zyrakGetADCLC_2(1, &raw, &value, 0), -1);
  EXPECT_EQ(raw, 7u);
  EXPECT_EQ(value, 7.5);
}

}  // namespace
}  // namespace zyrak::testing
