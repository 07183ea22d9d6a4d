// The kernel-driver transport on a system without the instruments' driver
// (Wine): discovery finds nothing and every request fails cleanly, with its
// completion record filled, instead of hanging or crashing.
#include <gtest/gtest.h>

#include "platform/Event.h"
#include "platform/IoctlCodes.h"
#include "platform/win32/KernelIoDriver.h"

namespace zyrak {
namespace {

TEST(KernelIoDriverTest, NoInstrumentClassPresentMeansNothingToOpen) {
  KernelIoDriver driver;
  EXPECT_EQ(driver.CountInterfaces(kInstrumentClass), 0);
  EXPECT_EQ(driver.Open(kInstrumentClass, 0), kInvalidHandle);
  EXPECT_EQ(driver.Open(kInstrumentClass, -1), kInvalidHandle);
  const Guid other = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(driver.CountInterfaces(other), 0);
  EXPECT_EQ(driver.Open(other, 0), kInvalidHandle);
  EXPECT_EQ(InterfacePath(kInstrumentClass, 0), "");
}

TEST(KernelIoDriverTest, RequestOnAHandleNeverOpenedFailsAndCompletes) {
  KernelIoDriver driver;
  Event event(true);
  Overlapped done{&event};
  uint8_t out[4] = {};
  const IoResult r = driver.Control(7, ioctl::kGetDriverVersion, {}, out, done);
  EXPECT_EQ(r.status, IoStatus::Failed);
  EXPECT_EQ(r.error, syserr::kInvalidHandle);
  EXPECT_TRUE(done.complete);
  EXPECT_EQ(done.error, syserr::kInvalidHandle);
  EXPECT_TRUE(event.IsSet());
  driver.Close(7);  // unknown: ignored
  driver.Cancel(7, done);
}

}  // namespace
}  // namespace zyrak
