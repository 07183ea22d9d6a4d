// The one Library object: every table and scalar the library keeps for the
// life of the process (channel rows, shared packets, the EEPROM image, colour
// state, identification project) and the platform pieces it runs on (driver,
// clock, Ui, private temp directory). Nothing else in the library is global.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "color/ColorState.h"
#include "core/AcquireState.h"
#include "core/ChannelRow.h"
#include "core/ControlState.h"
#include "core/EepromState.h"
#include "core/LibraryLocks.h"
#include "ident/IdentState.h"
#include "platform/Clock.h"
#include "platform/KernelDriver.h"
#include "platform/TempDir.h"
#include "platform/Ui.h"

namespace zyrak {

class Library {
 public:
  Library();
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // ---- platform (declared first: destroyed last, after the devices) ----
  std::shared_ptr<Clock> clock;
  std::unique_ptr<KernelDriver> driver;  // chosen at first discovery unless set
  Ui ui;
  TempDir tempDir;

  // Makes the driver on first use. The exports' layer installs the choice
  // (environment, libusb or the simulated bench); without one the library
  // runs on a driver with no devices.
  std::function<std::unique_ptr<KernelDriver>()> chooseDriver;
  // The driver, chosen on first use.
  KernelDriver& Driver();
  // Installs a driver (tests, zyrakUseSimulator); drops every device first.
  void SetDriver(std::unique_ptr<KernelDriver> d);
  Clock& GetClock() { return *clock; }

  // The channel's own command packet, allocated on first use: a command sent
  // before the channel was readied still has a packet to travel in.
  Packet& CommandPacket(int32_t ch);

  // Ends the asynchronous read worker of one channel (all for ch < 0): no
  // worker may outlive the buffers and device it uses.
  void EndWorkers(int32_t ch);
  // Lets the channel's worker finish (see AsyncWorker::Settle) before
  // something else reads the channel's pipe.
  void SettleWorker(int32_t ch);

  // The channel locks and the tables lock; the export frame takes them.
  LibraryLocks locks;

  // ---- process-wide scalars ----
  // Those a read (which holds only its own channel's lock) may touch are
  // atomic; the others change only under the tables lock or every lock.
  int32_t initFlag = 0;
  int32_t devicesPresent = 0;
  int32_t deviceCount = 0;
  int32_t laserDeviceIndex = -1;
  int32_t lastStatus = 1;
  std::atomic<int32_t> timeoutMargin{5000};
  static constexpr int32_t kTimeoutConstant = 5000;
  int32_t serialBusy = 0;
  std::atomic<int32_t> disableFlag{0};

  // Values of the channel readied last.
  std::atomic<uint32_t> lastPixelCount{0};
  std::atomic<int32_t> lastTimingMode{0};
  std::atomic<int32_t> lastInputMode{0};

  // IDs the last ReadChannelIds found.
  uint16_t enumeratedVendorId = 0;
  uint16_t enumeratedProductId = 0;

  Packet sharedPacket{};
  Packet laserPacket{};

  // The 65,600-byte EEPROM image; empty when discarded.
  std::vector<uint8_t> eepromImage;

  std::unique_ptr<CUsbDevice> probeDevice;
  std::array<ChannelRow, kChannelCount> channels;

  acquire::AcquireState acquire;
  control::ControlState control;
  eeprom::EepromState eeprom;
  color::ColorState color;
  ident::IdentState ident;
};

// The row of a channel inside the table.
inline ChannelRow& RowOf(Library& lib, int32_t ch) { return lib.channels[static_cast<size_t>(ch)]; }

// The wire dialect of a channel inside the table.
inline const Dialect& DialectOf(const Library& lib, int32_t ch) {
  return DialectOf(lib.channels[static_cast<size_t>(ch)]);
}

}  // namespace zyrak
