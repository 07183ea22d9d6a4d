// How a transfer ended: the endpoint layer's classification of what a driver
// reports, and the outcome each kind of trouble leaves on the channel, as an
// application asks for it.
#include <gtest/gtest.h>

#include "SimBench.h"
#include "core/ChannelIo.h"
#include "sim/SimInstrument.h"
#include "usb/TransferOutcome.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

TEST(TransferOutcomeTest, DriverReportsBecomeKinds) {
  using O = TransferOutcome;
  struct Case {
    const char* what;
    TransferReport report;
    O want;
  };
  const Case cases[] = {
      {"moved", {false, 0, 0, 0, 64, 64}, O::kDone},
      {"empty request", {false, 0, 0, 0, 0, 0}, O::kDone},
      {"completed without a byte", {false, 0, 0, 0, 64, 0}, O::kFailed},
      {"our wait ran out (the abort's error follows)", {true, syserr::kOperationAborted, 0, 0, 64, 0}, O::kTimedOut},
      {"the driver's own time-out (libusb)", {false, syserr::kSemTimeout, 0, 0, 64, 0}, O::kTimedOut},
      {"halted pipe in the request block", {false, syserr::kGenFailure, kUsbdStatusStall, 0, 64, 0}, O::kStalled},
      {"halted pipe, error alone", {false, syserr::kGenFailure, 0, 0, 64, 0}, O::kStalled},
      {"gone from the bus", {false, syserr::kDeviceNotConnected, 0, 0, 64, 0}, O::kUnplugged},
      {"closed handle", {false, syserr::kInvalidHandle, 0, 0, 64, 0}, O::kNoDevice},
      {"aborted from elsewhere", {false, syserr::kOperationAborted, 0, 0, 64, 0}, O::kFailed},
      {"bad request", {false, syserr::kInvalidParameter, 0, 0, 64, 0}, O::kFailed},
      {"other USBD status", {false, 0, 0xC0000011u, 0, 64, 64}, O::kFailed},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyTransfer(c.report), c.want) << c.what;
  EXPECT_STREQ(TransferOutcomeText(O::kStalled), "stalled");
}

using TransferOutcomes = SimBench;

// Each kind of trouble, as the export that asks for it reports it after a
// command failed.
TEST_F(TransferOutcomes, EachFaultIsNamedOnItsChannel) {
  PlugOne();
  ASSERT_EQ(zyrakTestUSB(0, 512, 1, 0, 0), 1);
  EXPECT_EQ(zyrakGetTransferOutcome(0), 0);
  EXPECT_EQ(zyrakGetTransferOutcome(5), 4);  // no instrument on that channel
  EXPECT_EQ(zyrakGetTransferOutcome(32), -55);

  Inst(0).SetFault(sim::Fault::Silent);
  EXPECT_EQ(zyrakWarmUpDone(0), -1);
  EXPECT_EQ(zyrakGetTransferOutcome(0), 1);

  Inst(0).SetFault(sim::Fault::Stall);
  EXPECT_EQ(zyrakLEDOn(0), -1);
  EXPECT_EQ(zyrakGetTransferOutcome(0), 2);

  Inst(0).SetFault(sim::Fault::None);
  EXPECT_EQ(zyrakLEDOn(0), 1);
  EXPECT_EQ(zyrakGetTransferOutcome(0), 0);

  Inst(0).Unplug();
  EXPECT_EQ(zyrakSetTimeUSB(100, 0), -1);
  EXPECT_EQ(zyrakGetTransferOutcome(0), 3);
  EXPECT_EQ(LastTransfer(*lib, 0), TransferOutcome::kUnplugged);
  // The reconnect drops the open device; reopening one that is gone fails.
  EXPECT_EQ(ReconnectDevice(0), -1);
  EXPECT_EQ(OpenDevice(0), -1);
  EXPECT_EQ(zyrakWarmUpDone(0), -1);
  EXPECT_EQ(zyrakGetTransferOutcome(0), 3);
}

// The bulk reads go straight to their endpoint and keep their outcome too.
TEST_F(TransferOutcomes, ReadsKeepTheirOutcome) {
  PlugOne();
  ASSERT_EQ(zyrakTestUSB(0, 512, 1, 0, 0), 1);
  std::vector<uint16_t> data(512);
  Inst(0).SetFault(sim::Fault::Silent);
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), -1);
  // The abort packets after each attempt go out; the frame is what failed.
  EXPECT_EQ(zyrakGetTransferOutcome(0), 1);
  EXPECT_EQ(zyrakDSPDataReadUSB(1, 0, 0, 0, data.data(), 0), -1);
  EXPECT_EQ(zyrakGetTransferOutcome(0), 1);
  Inst(0).SetFault(sim::Fault::Stall);
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), -1);
  EXPECT_EQ(zyrakGetTransferOutcome(0), 2);
}

}  // namespace
}  // namespace zyrak::testing
