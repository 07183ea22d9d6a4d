// What the simulated bench keeps of the requests it serves: nothing, for a
// bench an application chose (ZYRAK_SIMULATOR), however long it runs; every
// request and packet once a test switches recording on.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/Event.h"
#include "platform/InstrumentClass.h"
#include "platform/IoctlCodes.h"
#include "platform/RequestBlock.h"
#include "sim/SimDriver.h"

namespace zyrak::sim {
namespace {

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    handle = driver.Open(kInstrumentClass, 0);
    ASSERT_NE(handle, kInvalidHandle);
  }
  // One transfer on `endpoint` (a command packet out, or a frame in).
  void Transfer(uint8_t endpoint, std::vector<uint8_t> data) {
    std::array<uint8_t, kRequestBlockSize> block{};
    RequestBlock rb;
    rb.endpointAddress = endpoint;
    rb.WriteTo(block.data());
    Event ev(true);
    Overlapped ov;
    ov.event = &ev;
    EXPECT_EQ(driver.Control(handle, ioctl::kDirectTransfer, block, data, ov).status, IoStatus::Done);
  }
  // A read as the library makes it: start packet, frame; and an opcode the
  // firmware does not know.
  void ReadAndStray() {
    std::vector<uint8_t> start(64, 0);
    start[0] = 2;
    start[3] = 1;
    Transfer(kBulkOutAddress, start);
    Transfer(kBulkInAddress, std::vector<uint8_t>(2 * 2048));
    std::vector<uint8_t> stray(64, 0);
    stray[0] = 0xEE;
    Transfer(kBulkOutAddress, stray);
  }
  const SimFirmware& Firmware() { return driver.Instrument(0).Firmware(); }

  SimDriver driver{DefaultBench()};  // no clock: frames are ready at once
  Handle handle = kInvalidHandle;
};

TEST_F(Recording, AnApplicationsBenchKeepsNothingPerRequest) {
  for (int k = 0; k < 1000; ++k) ReadAndStray();
  EXPECT_TRUE(driver.Requests().empty());
  EXPECT_TRUE(Firmware().received.empty());
  EXPECT_EQ(Firmware().unknownOpcodes, std::vector<uint8_t>{0xEE});  // each opcode once
}

TEST_F(Recording, ATestsBenchKeepsEveryRequest) {
  driver.SetRecording(true);
  InstrumentConfig later;
  driver.Add(later);
  ReadAndStray();
  ReadAndStray();
  EXPECT_EQ(driver.Requests().size(), 6u);
  EXPECT_EQ(Firmware().received.size(), 4u);
  EXPECT_EQ(Firmware().unknownOpcodes, (std::vector<uint8_t>{0xEE, 0xEE}));
  EXPECT_TRUE(driver.Instrument(1).Firmware().recording);  // added after the switch
}

}  // namespace
}  // namespace zyrak::sim
