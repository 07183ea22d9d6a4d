// Discovery, the entry frame and the table-only exports, end to end through
// the simulated bench.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SimBench.h"
#include "core/Discovery.h"
#include "usb/CUsbDevice.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using Discovery = SimBench;

// zyrakWarmUpDone runs discovery itself when nothing has been found. With no instrument it answers
// -1 and leaves InitFlag at 0, so the call after PlugOne searches again instead of keeping the
// empty result.
TEST_F(Discovery, NoInstrumentGivesMinusOneAndRetriesDiscoveryNextCall) {
  EXPECT_EQ(zyrakWarmUpDone(0), -1);
  EXPECT_EQ(GetInitFlag(), 0);
  EXPECT_EQ(GetDeviceCount(), 0);

  // Plugged in later: the next call discovers it, because InitFlag stayed 0.
  PlugOne();
  EXPECT_EQ(zyrakWarmUpDone(0), 1);
  EXPECT_EQ(GetInitFlag(), 1);
}

TEST_F(Discovery, ChannelsFollowDriverOrderAndUsbTypeFollowsProductId) {
  struct Row {
    uint16_t vid, pid;
    int channel;  // -1: takes no channel
    int usbType;
  };
  // Rows are added in this order, so a row's position is its driver index. Foreign and
  // out-of-range rows still use up an index, which is why channel 1 (0x2ECF) sits at driver index
  // 2 and channel 5 (0x2EA8) at driver index 6.
  const Row rows[] = {
      {0x7A2E, 0x1234, -1, 0},  // not one of ours
      {0x7A2E, 0x2EC0, 0, 2}, {0x7A2E, 0x2ECF, 1, 2}, {0x7A2E, 0x2ED0, 2, 3}, {0x7A2E, 0x2EDE, 3, 3},
      {0x7A2E, 0x2EB0, 4, 0}, {0x7A2E, 0x2EA8, 5, 2},  // first laser controller
      {0x7A2E, 0x2EDF, -1, 0},                         // just past the range
      {0x04B4, 0x2ED0, -1, 0},                         // right product, foreign vendor
      {0x7A2E, 0x2EA0, 6, 2},                          // second laser controller
  };
  for (const Row& r : rows) sim->Add(Instrument(r.pid, r.vid));

  ASSERT_EQ(InitDevices(), 1);
  // Seven of the ten rows are ours: the ones whose channel is 0 or more.
  EXPECT_EQ(GetDeviceCount(), 7);
  int driverIndex = 0;
  for (const Row& r : rows) {
    if (r.channel >= 0) {
      SCOPED_TRACE(r.pid);
      int32_t type = -1;
      ASSERT_EQ(GetUSBType(&type, r.channel), 1);
      EXPECT_EQ(type, r.usbType);
      EXPECT_EQ(GetProductID(r.channel), r.pid);
      EXPECT_EQ(GetVenderID(r.channel), 0x7A2E);
      EXPECT_EQ(lib->channels[static_cast<size_t>(r.channel)].link.index, driverIndex);
    }
    // Counted for every row, taken or not, so it keeps the driver's numbering.
    ++driverIndex;
  }
  EXPECT_EQ(GetLaserChannel(), 6);  // the driver index of 0x2EA8, the first one found
  char name[33] = {};
  ASSERT_EQ(GetDeviceName(2, name), 1);
  // 11984 is 0x2ED0 in decimal, the product id in channel 2's row.
  EXPECT_STREQ(name, "bench 11984");
}

// Discovery counts as done even when every device is foreign. InitFlag goes to 1, and the
// per-channel call and the laser channel lookup then answer -1.
TEST_F(Discovery, DevicesOfTheClassButNoneOfOursLeaveInitialisedAndAbsent) {
  Plug({Instrument(0x1234), Instrument(0x2ED0, 0x1111)});
  EXPECT_EQ(InitDevices(), 1);
  EXPECT_EQ(GetInitFlag(), 1);
  EXPECT_EQ(zyrakWarmUpDone(0), -1);
  EXPECT_EQ(GetLaserChannel(), -1);
}

// -1 and 32 lie on either side of the channel numbers. Each listed export answers -55 for both,
// here without InitDevices having run.
TEST_F(Discovery, BadChannelIsMinus55FromEveryExportThatTestsIt) {
  PlugOne();
  uint8_t answer[24];
  int32_t type = 0;
  for (int32_t ch : {-1, 32}) {
    SCOPED_TRACE(ch);
    EXPECT_EQ(GetUSBType(&type, ch), -55);
    EXPECT_EQ(zyrakSetFixBadPixel(1, ch), -55);
    EXPECT_EQ(zyrakWarmUpDone(ch), -55);
    EXPECT_EQ(zyrakLaserCommand(1, answer, ch), -55);
    EXPECT_EQ(zyrakLedLaser(ch), -55);
    EXPECT_EQ(zyrakKeySwitch(ch), -55);
    EXPECT_EQ(zyrakSetDigitalPotential(0, 0, ch), -55);
    EXPECT_EQ(zyrakSoftReset(ch), -55);
    EXPECT_EQ(zyrakSoftReset_CEnP(ch), -55);
    EXPECT_EQ(zyrakSoftClearQX720(ch), -55);
    EXPECT_EQ(zyrakStopReadData(ch), -55);
    EXPECT_EQ(zyrakStopIntegration(ch), -55);
    EXPECT_EQ(zyrakCloseUSB(ch), -55);
    EXPECT_EQ(zyrakTestUSB(1, 1024, 0, ch, 0), -55);
    EXPECT_EQ(OpenDevice(ch), -55);
    EXPECT_EQ(ReconnectDevice(ch), -55);
    EXPECT_EQ(GetProductID(ch), -55);
    EXPECT_EQ(GetVenderID(ch), -55);
  }
}

// The reset and stop exports answer -1 and do not discover on their own. Only after
// zyrakWarmUpDone has found the instrument does the same reset succeed.
TEST_F(Discovery, ResetFamilyDoesNotDiscoverByItself) {
  PlugOne();
  EXPECT_EQ(zyrakSoftReset(0), -1);
  EXPECT_EQ(zyrakStopIntegration(0), -1);
  EXPECT_EQ(GetInitFlag(), 0);
  EXPECT_EQ(zyrakWarmUpDone(0), 1);  // runs discovery
  EXPECT_EQ(zyrakSoftReset(0), 1);
}

TEST_F(Discovery, FixedResultExports) {
  char reserved[12], version[12];
  // Filled with 0x55 so the all-zero check below proves the export wrote all 12 bytes.
  std::memset(reserved, 0x55, sizeof reserved);
  PlugOne();
  EXPECT_EQ(zyrakGetVersionUSB(reserved, version), -1);  // nothing discovered yet
  ASSERT_EQ(InitDevices(), 1);
  ASSERT_EQ(zyrakGetVersionUSB(reserved, version), 1);
  EXPECT_EQ(std::string(reserved, 12), std::string(12, '\0'));
  EXPECT_EQ(std::string(version, 12), std::string("4.8.0.37\0\0\0\0", 12));
  EXPECT_EQ(zyrakGetVersionUSB(nullptr, version), -1);

  // These answer 1 whatever the arguments, even for channel -5.
  EXPECT_EQ(zyrakCheckConnection(-5), 1);
  EXPECT_EQ(zyrakReadHardUSB(1, 2), 1);
  EXPECT_EQ(zyrakWriteHardUSB(1, 2), 1);
  EXPECT_EQ(zyrakDataReadXe(1, 2, 3, 4, 5), 1);

  // Channel 3 has no instrument, yet both calls succeed. The value 2 is accepted but not stored,
  // so the row keeps the 0 from the first call.
  EXPECT_EQ(zyrakSetFixBadPixel(0, 3), 1);
  EXPECT_EQ(zyrakSetFixBadPixel(2, 3), 1);  // ignored
  EXPECT_EQ(lib->channels[3].badPixelFix, 0);
}

// Each null pointer is answered with -1 instead of being read or written through.
TEST_F(Discovery, NullPointersAndEmptyRowsAreRefusedNotDereferenced) {
  PlugOne();
  ASSERT_EQ(InitDevices(), 1);
  EXPECT_EQ(GetUSBType(nullptr, 0), -1);
  EXPECT_EQ(GetDeviceName(0, nullptr), -1);
  EXPECT_EQ(zyrakLaserCommand(1, nullptr, 0), -1);
  EXPECT_EQ(SearchChannel(nullptr), -1);
  char name[32];
  EXPECT_EQ(GetDeviceName(5, name), -1);  // no instrument in row 5
  EXPECT_EQ(GetProductID(5), -1);
}

// The 0x1234 device takes driver index 0 but no channel, so 0x2ED0 and 0x2ED1 become channels 0
// and 1 at driver indices 1 and 2.
TEST_F(Discovery, SearchChannelMatchesTheFirstSixIdBytesAndSkipsEmptyRows) {
  Plug({Instrument(0x1234), Instrument(0x2ED0), Instrument(0x2ED1)});
  ASSERT_EQ(InitDevices(), 1);
  std::memcpy(lib->channels[1].deviceIdBlock->data(), "ABCDEFx", 7);
  EXPECT_EQ(SearchChannel("ABCDEF"), 2);  // the driver index of channel 1
  // ABCDEG differs from the stored block in its sixth byte. The seventh byte, x, plays no part in
  // the match, as the first search shows.
  EXPECT_EQ(SearchChannel("ABCDEG"), -1);
}

// Without discovery, opening and reconnecting answer 0 and do not start discovery themselves,
// unlike zyrakWarmUpDone.
TEST_F(Discovery, OpenAndReconnectWithoutDiscoveryDoNothing) {
  PlugOne();
  EXPECT_EQ(OpenDevice(0), 0);
  EXPECT_EQ(ReconnectDevice(0), 0);
  EXPECT_EQ(GetDeviceCount(), 0);
  EXPECT_EQ(GetInitFlag(), 0);
}

TEST_F(Discovery, CloseDevicesDropsDevicesButKeepsTheCounts) {
  Plug({Instrument(0x2ED0), Instrument(0x2EC1)});
  ASSERT_EQ(InitDevices(), 1);
  EXPECT_EQ(CloseDevices(), 1);
  EXPECT_EQ(GetDeviceCount(), 0);  // no probe device any more
  // deviceCount and devicesPresent keep their values from discovery even though the device handles
  // and channel 0's id block are gone.
  EXPECT_EQ(lib->deviceCount, 2);
  EXPECT_EQ(lib->devicesPresent, 1);
  EXPECT_EQ(lib->channels[0].deviceIdBlock, nullptr);
  // Commands now have no device to travel over and fail, saying so.
  EXPECT_EQ(zyrakWarmUpDone(0), -1);
  EXPECT_EQ(zyrakGetTransferOutcome(0), 4);  // no device
}

}  // namespace
}  // namespace zyrak::testing
