/*
 * Defines the standard bus and the identity and model for each port, and runs each scenario around
 * them. SetUp makes a fresh bus and library. Plugging comes before UseUsb, which installs the fast
 * clock and switches the library to libusb. TearDown closes devices and resets the library, then
 * checks each still-plugged instrument for unknown opcodes, and drops the bus last.
 */
#include "UsbfsBench.h"

#include <algorithm>

#include "ScaledClock.h"
#include "api/TheLibrary.h"
#include "core/Library.h"
#include "zyrakusb.h"

namespace usbfs {

const std::vector<Plan>& StandardBus() {
  // Instrument channels 0..5 follow port order. The foreign device and the two non-instrument
  // products have usbType -1 and channel -1.
  static const std::vector<Plan> plans = {
      {1, kMaker, 0x2ED0, 3, "ZK3-0001", "Zyrak ZK3 one", false, false, 0},
      {2, kOtherMaker, 0x2ED0, -1, "OTHER-1", "Someone else's device", false, false, -1},
      {3, kMaker, 0x2EC3, 2, "ZK2-0001", "Zyrak ZK2 one", true, true, 1},
      {4, kMaker, 0x2EDF, -1, "ZKX-0001", "Zyrak accessory", false, false, -1},
      {5, kMaker, 0x2EB0, 0, "ZK0-0001", "Zyrak ZK0 one", false, false, 2},
      {6, kMaker, 0x2EDE, 3, "ZK3-0002", "Zyrak ZK3 two", true, true, 3},
      {7, kMaker, 0x2ECF, 2, "ZK2-0002", "Zyrak ZK2 two", false, false, 4},
      {8, kMaker, 0x2E9F, -1, "ZKX-0002", "Zyrak loader", false, false, -1},
      {9, kMaker, 0x2EB4, 0, "ZK0-0002", "Zyrak ZK0 two", true, false, 5},
  };
  return plans;
}

std::string ParameterText(bool reversedAxis) {
  // A reversed axis lists the pixels as the instrument counts them, from the far end.
  const int a = reversedAxis ? kPixels - 1 - kDeadB : kDeadA;
  const int b = reversedAxis ? kPixels - 1 - kDeadA : kDeadB;
  return std::string("[COMMON]\nxaxis_data_reverse=") + (reversedAxis ? "1" : "0") +
         "\nlnmode=0\ncoefs_a0=350.5\n[SPECTROMETER]\nspectrometer_type=5\n[BAD PIXEL]\nbad_pixel_num=2\npixel_0=" +
         std::to_string(a) + "\npixel_1=" + std::to_string(b) + "\n";
}

// Each port's frames start at their own value: port 1 at 0x1000, port 9 at 0x5000.
uint16_t FrameBase(int port) { return static_cast<uint16_t>(0x0800 * (port + 1)); }

InstrumentModel ModelFor(const Plan& p) {
  // A device that is no instrument still gets a dialect-3 model, so any packet sent to it is
  // recorded.
  return InstrumentModel(p.usbType < 0 ? 3 : p.usbType, ParameterText(p.reversedAxis), FrameBase(p.port),
                         {kDeadA, kDeadB});
}

DeviceIdentity IdentityFor(const Plan& p) {
  DeviceIdentity id;
  id.vendor = p.vendor;
  id.product = p.product;
  id.manufacturer = "Zyrak";
  id.productName = p.name;
  id.serial = p.serial;
  id.inListedFirst = p.inListedFirst;
  id.bulkIn = p.inListedFirst ? 0x81 : 0x86;
  id.bulkOut = p.inListedFirst ? 0x01 : 0x02;
  return id;
}

void UsbfsBench::SetUp() {
  ASSERT_TRUE(InMockEnvironment()) << "the usbfs scenarios run under umockdev-wrapper (ctest starts them so)";
  bus = std::make_unique<EmulatedBus>();
  zyrak::ResetLibrary();
}

void UsbfsBench::TearDown() {
  CloseDevices();
  zyrak::ResetLibrary();  // the libusb context goes before the bus it watched
  // Only occupied ports are checked, because At fails on a port that is no longer plugged.
  for (int port : everPlugged) {
    if (bus->Occupied(port)) {
      EXPECT_EQ(Unknown(port), std::vector<uint8_t>{}) << "opcodes the instrument in port " << port << " does not know";
    }
  }
  bus.reset();
}

void UsbfsBench::PlugPlan(const Plan& p) {
  bus->Plug(p.port, IdentityFor(p), ModelFor(p));
  // A replugged port is recorded only once.
  if (std::find(everPlugged.begin(), everPlugged.end(), p.port) == everPlugged.end()) everPlugged.push_back(p.port);
}

void UsbfsBench::PlugStandardBus() {
  for (const Plan& p : StandardBus()) PlugPlan(p);
  UseUsb();
}

void UsbfsBench::UseUsb() {
  // With factor 10, a nominal 400 ms wait lasts 40 ms.
  zyrak::TheLibrary().clock = std::make_shared<ScaledClock>(10);
  ASSERT_EQ(zyrakUseUsb(), 1);
}

std::vector<uint8_t> UsbfsBench::Unknown(int port) {
  return bus->At(port).WithModel([](InstrumentModel& m) { return m.UnknownOpcodes(); });
}

std::vector<Bytes> UsbfsBench::Packets(int port) {
  return bus->At(port).WithModel([](InstrumentModel& m) { return m.Packets(); });
}

void UsbfsBench::Ready(int ch, int inputMode) {
  ASSERT_EQ(zyrakTestUSB(1, kPixels, inputMode, ch, 0), 1) << "channel " << ch;
  ASSERT_EQ(zyrakSetTimeUSB(2, ch), 2);  // 2 ms: frames come at once
}

}  // namespace usbfs
