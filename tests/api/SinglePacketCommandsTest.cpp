// The single-packet commands: bytes on the wire and what the exports return.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "SimBench.h"
#include "sim/SimFirmware.h"
#include "usb/ByteOrder.h"
#include "platform/IoctlCodes.h"
#include "platform/RequestBlock.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using Commands = SimBench;

// The return value is whatever lib->lastStatus held before the call: forcing it to 1 and then 0
// gives 1 and then 0. Each last packet begins with the command's opcode.
TEST_F(Commands, EachSendsItsOpcodeAndReturnsLastStatus) {
  struct Case {
    const char* name;
    std::function<int32_t()> call;
    uint8_t opcode;
  };
  const Case cases[] = {
      {"zyrakSoftReset", [] { return zyrakSoftReset(0); }, 70},
      {"zyrakSoftResetQX720", [] { return zyrakSoftResetQX720(0); }, 70},
      {"zyrakSoftClearQX720", [] { return zyrakSoftClearQX720(0); }, 71},
      {"zyrakStopReadData", [] { return zyrakStopReadData(0); }, 88},
      {"zyrakSetDigitalPotential", [] { return zyrakSetDigitalPotential(3, 9, 0); }, 60},
  };
  PlugOne();
  ASSERT_EQ(InitDevices(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lib->lastStatus = 1;
    EXPECT_EQ(c.call(), 1);
    lib->lastStatus = 0;  // as after an external status query that answered 0
    EXPECT_EQ(c.call(), 0);
    ASSERT_FALSE(Received(0).empty());
    EXPECT_EQ(Received(0).back()[0], c.opcode);
  }
  // The last packet comes from zyrakSetDigitalPotential(3, 9), whose arguments follow the opcode
  // in bytes 1 and 2.
  EXPECT_EQ(Received(0).back()[1], 3);
  EXPECT_EQ(Received(0).back()[2], 9);
  EXPECT_TRUE(Inst(0).Firmware().unknownOpcodes.empty());
}

TEST_F(Commands, SoftResetByControlRequestCarriesThePacket) {
  PlugOne();
  ASSERT_EQ(InitDevices(), 1);
  sim->ClearRequests();
  EXPECT_EQ(zyrakSoftReset_CEnP(0), 1);
  EXPECT_EQ(zyrakSoftResetQX720_CEnP(0), 1);
  // Both control-request resets reach the firmware, and each is counted once.
  EXPECT_EQ(Inst(0).Firmware().state.softResets, 2u);

  const auto& req = sim->Requests().back();
  ASSERT_EQ(req.code, ioctl::kControlTransfer);
  // The request block is followed by the 64-byte command packet.
  ASSERT_EQ(req.in.size(), kRequestBlockSize + 64);
  // Vendor request to the device, host to device, 0x46, value and index 0,
  // 64 bytes, a 10 s time-out, data behind the 38-byte block.
  const std::array<uint8_t, 14> head = {0x40, 0x46, 0, 0, 0, 0, 64, 0, 10, 0, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), req.in.begin()));
  // The data's offset (38, the block's size) and its length (64), both little-endian; byte 38 is
  // therefore the opcode 70.
  EXPECT_EQ(GetLe32(&req.in[30]), 38u);
  EXPECT_EQ(GetLe32(&req.in[34]), 64u);
  EXPECT_EQ(req.in[38], 70);
}

// The first instrument gets opcode 59 through the library's shared packet. The second takes the
// control-request path, opened first with the 400 ms wait, and sends nothing on the bulk pipe.
TEST_F(Commands, StopIntegrationBySharedPacketOrByControlRequestOnType2) {
  Plug({Instrument(0x2ED0), Instrument(0x2EC5)});
  ASSERT_EQ(InitDevices(), 1);
  EXPECT_EQ(zyrakStopIntegration(0), 1);
  EXPECT_EQ(Received(0).back()[0], 59);
  EXPECT_EQ(lib->sharedPacket[0], 59);

  sim->ClearRequests();
  clock->ClearSleeps();
  EXPECT_EQ(zyrakStopIntegration(1), 1);
  EXPECT_TRUE(Received(1).empty());  // no packet on the bulk pipe
  EXPECT_EQ(Inst(1).Firmware().state.stopIntegrations, 1u);
  EXPECT_EQ(clock->Sleeps(), std::vector<uint32_t>{400});  // opened first
  const auto& req = sim->Requests().back();
  ASSERT_EQ(req.code, ioctl::kControlTransfer);
  const RequestBlock rb = RequestBlock::ReadFrom(req.in.data());
  EXPECT_EQ(rb.bmRequestType, 0xC0);
  EXPECT_EQ(rb.bRequest, 6);
  EXPECT_EQ(rb.wValue, 1);
  EXPECT_EQ(rb.wIndex, 0);
  EXPECT_EQ(rb.wLength, 10);
}

TEST_F(Commands, WarmUpAnswer) {
  PlugOne();
  EXPECT_EQ(zyrakWarmUpDone(0), 1);
  // The export returns the firmware's warm-up state: 1 while it is set, 0 once it is cleared.
  Inst(0).Firmware().state.warmedUp = false;
  EXPECT_EQ(zyrakWarmUpDone(0), 0);
}

TEST_F(Commands, LaserStatusQueryLeavesItsAnswerInThePacket) {
  PlugOne();
  Inst(0).Firmware().state.ledLaserValue = 0x1234;
  Inst(0).Firmware().state.keySwitchValue = 0xABCD;
  // Each query returns its firmware value. Afterwards the command buffer holds 0x12 at byte 4 and
  // 0xAB at byte 6, so the second query left the first's byte in place.
  EXPECT_EQ(zyrakLedLaser(0), 0x1234);
  EXPECT_EQ(zyrakKeySwitch(0), 0xABCD);
  const Packet& p = *lib->channels[0].commandBuffer;
  EXPECT_EQ(p[4], 0x12);
  EXPECT_EQ(p[6], 0xAB);
  EXPECT_EQ(Received(0).back()[0], 40);
}

TEST_F(Commands, LaserCommandCopiesTwentyFourBytesAndReportsARefusal) {
  PlugOne();
  std::array<uint8_t, 32> answer;
  answer.fill(0xEE);
  // Command 3 is echoed in packet byte 1 and answer byte 0. Only 24 bytes are copied, so
  // answer[24] keeps its 0xEE fill.
  EXPECT_EQ(zyrakLaserCommand(3, answer.data(), 0), 1);
  EXPECT_EQ(Received(0).back()[1], 3);
  EXPECT_EQ(answer[0], 3);
  EXPECT_EQ(answer[4], 1);
  EXPECT_EQ(answer[18], 3);  // fourth group
  EXPECT_EQ(answer[24], 0xEE);  // nothing past 24 bytes
  // Command 200 is refused through the acknowledge byte, and the export returns -1.
  EXPECT_EQ(zyrakLaserCommand(200, answer.data(), 0), -1);  // acknowledge byte 0
}

}  // namespace
}  // namespace zyrak::testing
