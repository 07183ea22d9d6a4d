// Readying a channel, the first-open wait, close and rediscovery.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "SimBench.h"
#include "core/Discovery.h"
#include "api/Readying.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using Readying = SimBench;

// Timing mode 1, 1,024 pixels, input mode 24: mode 24 doubles the count to 2,048 = 0x0800, which
// the packet carries low byte first as 0x00, 0x08 in bytes 1 and 2.
TEST_F(Readying, ConfigurationPacketByteForByte) {
  PlugOne();
  ASSERT_EQ(zyrakTestUSB(1, 1024, 24, 0, 0), 1);

  const ChannelRow& row = lib->channels[0];
  EXPECT_EQ(row.pixelCount, 2048u);
  // 12,288 bytes is three times the 4,096-byte frame, itself 2,048 pixels of two bytes.
  EXPECT_EQ(row.frameBuffer.size(), 12288u);
  EXPECT_EQ(row.frameBytes, 4096u);
  EXPECT_EQ(row.channelReady, 1);
  EXPECT_TRUE(row.transfer.done);

  // The configuration packet comes first; reading the stored parameters follows.
  ASSERT_FALSE(Received(0).empty());
  // All other bytes must be zero, since the comparison is against a value-initialized packet.
  sim::Packet expected{};
  expected[0] = 0x00;
  expected[1] = 0x00;
  expected[2] = 0x08;
  expected[3] = 0x01;
  expected[21] = 0x18;
  EXPECT_EQ(Received(0)[0], expected);
  EXPECT_EQ(Inst(0).Firmware().state.pixelCount, 2048u);
  EXPECT_EQ(Inst(0).Firmware().state.inputMode, 24);
}

TEST_F(Readying, WidePixelCountsUseBytes41And42) {
  PlugOne();
  // 0x123456 needs more than 16 bits and mode 4 does not double it: bytes 1 and 2 take the low two
  // bytes, byte 41 the next, and byte 42 stays 0.
  ASSERT_EQ(zyrakTestUSB(7, 0x123456, 4, 0, 0), 1);
  const sim::Packet& p = Received(0).front();
  EXPECT_EQ(p[1], 0x56);
  EXPECT_EQ(p[2], 0x34);
  EXPECT_EQ(p[3], 7);
  EXPECT_EQ(p[41], 0x12);
  EXPECT_EQ(p[42], 0x00);
}

TEST_F(Readying, PixelCountDoublesForTheWideInputModes) {
  for (int m = 0; m <= 30; ++m) {
    // Doubling modes are 7 to 10, 14 and 24 to 29; every other mode up to 30 keeps 512.
    const bool doubled = (m >= 7 && m <= 10) || m == 14 || (m >= 24 && m <= 29);
    EXPECT_EQ(PixelCountFor(512, m), doubled ? 1024u : 512u) << "input mode " << m;
  }
}

TEST_F(Readying, RefusesWildArgumentsInsteadOfAllocating) {
  PlugOne();
  // Pixel counts of zero, negative or near INT32_MAX give -2 before any buffer is sized; channel
  // 32 gives -55.
  EXPECT_EQ(zyrakTestUSB(1, 0, 0, 0, 0), -2);
  EXPECT_EQ(zyrakTestUSB(1, -5, 0, 0, 0), -2);
  EXPECT_EQ(zyrakTestUSB(1, 0x7FFFFFFF, 0, 0, 0), -2);
  EXPECT_EQ(zyrakTestUSB(1, 1024, 0, 32, 0), -55);
  EXPECT_EQ(zyrakTestUSB(7, 64, 0, 0, 0), 1);  // timing mode 7 with a small count
}

// The 400 ms wait comes with the first command on a channel only, then once more for the first
// command after ReconnectDevice has cycled the port.
TEST_F(Readying, FirstOpenWaits400MsOnceAndAgainAfterReconnect) {
  PlugOne();
  ASSERT_EQ(InitDevices(), 1);
  clock->ClearSleeps();
  EXPECT_EQ(zyrakSoftReset(0), 1);
  EXPECT_EQ(zyrakSoftClearQX720(0), 1);
  EXPECT_EQ(clock->Sleeps(), std::vector<uint32_t>{400});

  EXPECT_EQ(ReconnectDevice(0), 1);
  EXPECT_EQ(Inst(0).PortCycles(), 1u);
  EXPECT_EQ(zyrakStopReadData(0), 1);
  EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{400, 400}));
  EXPECT_EQ(Inst(0).Firmware().state.stopReads, 1u);
}

// OpenDevice opens without the wait, so two opens and a following command record no sleep.
TEST_F(Readying, OpenDeviceOpensWithoutWaiting) {
  PlugOne();
  ASSERT_EQ(InitDevices(), 1);
  clock->ClearSleeps();
  EXPECT_EQ(OpenDevice(0), 1);
  EXPECT_EQ(OpenDevice(0), 1);
  EXPECT_EQ(zyrakSoftReset(0), 1);
  EXPECT_TRUE(clock->Sleeps().empty());
}

// The init flag stays 1 until both readied channels are closed, and each close frees that
// channel's buffers. With instrument 0 unplugged, the next command rediscovers, and channel 0
// becomes the second instrument.
TEST_F(Readying, ClosingTheLastReadyChannelMakesTheNextCallRediscover) {
  Plug({Instrument(0x2ED0), Instrument(0x2EC2)});
  ASSERT_EQ(zyrakTestUSB(1, 256, 0, 0, 0), 1);
  ASSERT_EQ(zyrakTestUSB(1, 256, 0, 1, 0), 1);

  EXPECT_EQ(zyrakCloseUSB(0), 1);
  EXPECT_EQ(GetInitFlag(), 1);  // channel 1 is still ready
  EXPECT_TRUE(lib->channels[0].frameBuffer.empty());
  EXPECT_EQ(lib->channels[0].commandBuffer, nullptr);

  EXPECT_EQ(zyrakCloseUSB(1), 1);
  EXPECT_EQ(GetInitFlag(), 0);
  EXPECT_EQ(lib->probeDevice, nullptr);

  // The bus changed meanwhile: the next call sees the new order.
  Inst(0).Unplug();
  EXPECT_EQ(zyrakWarmUpDone(0), 1);
  EXPECT_EQ(GetInitFlag(), 1);
  EXPECT_EQ(GetProductID(0), 0x2EC2);
}

// Readying that did not reach the instrument is a failure, and leaves the
// channel unready: its reads are refused rather than run on a configuration
// and parameters the instrument never had.
TEST_F(Readying, FailsWhenTheConfigurationOrTheParametersDoNotComeThrough) {
  struct Case {
    const char* what;
    sim::Fault fault;
    int32_t outcome;  // zyrakGetTransferOutcome afterwards
  };
  // A stall keeps the configuration packet from going out; silence lets it out but the parameters
  // never come back, hence outcomes 2 and 1.
  const Case cases[] = {
      {"stalled: the configuration packet does not go out", sim::Fault::Stall, 2},
      {"silent: the parameter text never comes", sim::Fault::Silent, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshBench();
    PlugOne();
    ASSERT_EQ(InitDevices(), 1);
    Inst(0).SetFault(c.fault);
    EXPECT_EQ(zyrakTestUSB(1, 512, 1, 0, 0), -1);
    EXPECT_EQ(zyrakGetTransferOutcome(0), c.outcome);
    EXPECT_EQ(lib->channels[0].channelReady, 0);
    EXPECT_TRUE(lib->channels[0].frameBuffer.empty());
    Inst(0).SetFault(sim::Fault::None);
    std::vector<uint16_t> data(512);
    // Clearing the fault is not enough: reads stay refused until readying is repeated.
    EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), -1);  // never readied
    EXPECT_EQ(zyrakTestUSB(1, 512, 1, 0, 0), 1);         // the instrument is back
    EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), 512);
  }
}

TEST_F(Readying, CommandsBeforeReadyingGetAPacketOfTheirOwn) {
  PlugOne();
  // No zyrakTestUSB ran, yet the packet reaches the firmware and sets potentiometer 2.
  EXPECT_EQ(zyrakSetDigitalPotential(2, 0x7F, 0), 1);
  EXPECT_EQ(Inst(0).Firmware().state.potentiometers[2], 0x7F);
}

}  // namespace
}  // namespace zyrak::testing
