// An interface index keeps naming the physical device it was counted for.
#include "platform/libusb/DeviceSlots.h"

#include <gtest/gtest.h>

namespace zyrak::libusb {
namespace {

SeenDevice At(uint8_t port, uint16_t product = 0x2EB0) {
  SeenDevice d;
  d.where.bus = 1;
  d.where.ports = {port};
  d.vendor = 0x7A2E;
  d.product = product;
  d.release = 0x0100;
  return d;
}

TEST(DeviceSlotsTest, NewDevicesAreNumberedInBusOrder) {
  DeviceSlots slots;
  const std::vector<SeenDevice> bus = {At(3), At(1), At(2)};
  EXPECT_EQ(slots.Update(bus), 3u);
  EXPECT_EQ(slots.Locate(0, bus), 1u);
  EXPECT_EQ(slots.Locate(1, bus), 2u);
  EXPECT_EQ(slots.Locate(2, bus), 0u);
  EXPECT_FALSE(slots.Locate(3, bus));
}

TEST(DeviceSlotsTest, ADepartedDeviceLeavesItsIndexEmptyNeverTakenByTheNextOne) {
  DeviceSlots slots;
  slots.Update({At(1), At(2)});
  // The first instrument leaves: index 0 must not become the second one.
  const std::vector<SeenDevice> after = {At(2)};
  EXPECT_EQ(slots.Update(after), 2u);
  EXPECT_FALSE(slots.Locate(0, after));
  EXPECT_EQ(slots.Locate(1, after), 0u);
  // It comes back in its port (at a new address): its index again.
  SeenDevice back = At(1);
  const std::vector<SeenDevice> again = {At(2), back};
  EXPECT_EQ(slots.Update(again), 2u);
  EXPECT_EQ(slots.Locate(0, again), 1u);
}

TEST(DeviceSlotsTest, AnotherDeviceInTheSamePortGetsANewIndex) {
  DeviceSlots slots;
  slots.Update({At(1, 0x2EB0)});
  const std::vector<SeenDevice> swapped = {At(1, 0x2ED0)};
  EXPECT_EQ(slots.Update(swapped), 2u);
  EXPECT_FALSE(slots.Locate(0, swapped));
  EXPECT_EQ(slots.Locate(1, swapped), 0u);
}

TEST(DeviceSlotsTest, ADifferentSerialRetiresTheIndexAndTheNewcomerGetsItsOwn) {
  DeviceSlots slots;
  const std::vector<SeenDevice> bus = {At(1)};
  slots.Update(bus);
  EXPECT_TRUE(slots.CheckSerial(0, "A100"));
  EXPECT_TRUE(slots.CheckSerial(0, "A100"));
  // Same model swapped into the same port: only the serial tells.
  EXPECT_FALSE(slots.CheckSerial(0, "B200"));
  EXPECT_FALSE(slots.Locate(0, bus));
  EXPECT_EQ(slots.Update(bus), 2u);
  EXPECT_EQ(slots.Locate(1, bus), 0u);
  EXPECT_TRUE(slots.CheckSerial(1, "B200"));
  EXPECT_FALSE(slots.CheckSerial(7, "B200"));
}

}  // namespace
}  // namespace zyrak::libusb
