// The real transport on a machine without instruments: it must come up, find
// nothing, refuse what it cannot do and go down again without hanging.
#include "platform/libusb/LibusbDriver.h"

#include <gtest/gtest.h>

#include "platform/Event.h"
#include "platform/IoctlCodes.h"

namespace zyrak {
namespace {

class LibusbDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = MakeLibusbDriver();
    if (!driver_) GTEST_SKIP() << "libusb cannot be initialised here";
  }
  std::unique_ptr<KernelDriver> driver_;
};

TEST_F(LibusbDriverTest, FindsNoInstrumentsAndNoForeignClass) {
  constexpr Guid kOther = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(driver_->CountInterfaces(kOther), 0);
  const int n = driver_->CountInterfaces(kInstrumentClass);
  EXPECT_GE(n, 0);
  EXPECT_EQ(driver_->Open(kInstrumentClass, n), kInvalidHandle);  // one past the end
  EXPECT_EQ(driver_->Open(kInstrumentClass, -1), kInvalidHandle);
  EXPECT_EQ(driver_->Open(kOther, 0), kInvalidHandle);
  EXPECT_EQ(driver_->Name(), "libusb");
}

TEST_F(LibusbDriverTest, RequestsOnAnUnknownHandleFailAndStillSignal) {
  Event ev(false);
  Overlapped ov;
  ov.event = &ev;
  uint8_t out[4] = {};
  const IoResult r = driver_->Control(12345, ioctl::kGetDriverVersion, {}, MutableByteView(out, 4), ov);
  EXPECT_EQ(r.status, IoStatus::Failed);
  EXPECT_EQ(r.error, syserr::kInvalidHandle);
  EXPECT_TRUE(ov.complete);
  EXPECT_EQ(ov.error, syserr::kInvalidHandle);
  EXPECT_TRUE(ev.IsSet());
  driver_->Close(12345);  // closing what is not open is harmless
}

TEST(LibusbDriverLifetime, ComesUpAndGoesDownRepeatedly) {
  // Each driver starts and joins its own event thread.
  for (int i = 0; i < 5; ++i) {
    auto d = MakeLibusbDriver();
    if (!d) GTEST_SKIP() << "libusb cannot be initialised here";
    EXPECT_GE(d->CountInterfaces(kInstrumentClass), 0);
  }
}

}  // namespace
}  // namespace zyrak
