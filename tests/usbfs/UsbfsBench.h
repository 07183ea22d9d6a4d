// A bus of emulated instruments for the scenarios: instruments of every
// dialect among foreign devices, each with its own parameter text, serial
// number and frame pattern, and a fresh library talking to them through
// libusb (zyrakUseUsb) on a fast clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EmulatedBus.h"

namespace usbfs {

// Product IDs, vendor IDs and the dialect each product stands for, as the
// instruments' makers assign them.
inline constexpr uint16_t kMaker = 0x7A2E;
inline constexpr uint16_t kOtherMaker = 0x1234;
inline constexpr uint16_t kPixels = 2048;

// Pixels 2036 and 2037 are a dead pair on every instrument here; the
// parameter texts list them (one of them counted from the far end, with its
// x axis marked reversed), so the host repairs them only with the right text.
inline constexpr int kDeadA = 2036;
inline constexpr int kDeadB = 2037;

struct Plan {
  int port;
  uint16_t vendor;
  uint16_t product;
  int usbType;         // the dialect, -1 for a device that is no instrument
  const char* serial;
  const char* name;
  bool inListedFirst;
  bool reversedAxis;   // its parameter text counts pixels from the far end
  int channel;         // the channel discovery must give it, -1 none
};

// Ports 1..10: instruments of dialects 3, 2 and 0, twice each, between a
// foreign vendor's device and two of the maker's products just outside the
// instrument range.
const std::vector<Plan>& StandardBus();

std::string ParameterText(bool reversedAxis);
uint16_t FrameBase(int port);
InstrumentModel ModelFor(const Plan& p);
DeviceIdentity IdentityFor(const Plan& p);

class UsbfsBench : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Plugs every device of the standard bus and points the library at libusb.
  void PlugStandardBus();
  void PlugPlan(const Plan& p);
  void UseUsb();
  // Opcodes the instrument in `port` did not know.
  std::vector<uint8_t> Unknown(int port);
  // Packets the instrument in `port` received.
  std::vector<Bytes> Packets(int port);
  // Readies channel ch for reads of kPixels pixels in input mode m.
  void Ready(int ch, int inputMode = 1);

  std::unique_ptr<EmulatedBus> bus;
  std::vector<int> everPlugged;
};

}  // namespace usbfs
