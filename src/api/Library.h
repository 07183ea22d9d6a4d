// The one Library object: every table and scalar the library keeps for the
// life of the process (channel rows, shared packets, the EEPROM image, colour
// state, identification project) and the platform pieces it runs on (driver,
// clock, Ui, private temp directory). Nothing else in the library is global.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "acquire/AcquireState.h"
#include "color/ColorState.h"
#include "control/ControlState.h"
#include "eeprom/EepromState.h"
#include "ident/IdentState.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/KernelDriver.h"
#include "platform/TempDir.h"
#include "platform/Ui.h"

namespace zyrak {

class CUsbDevice;

inline constexpr int kChannelCount = 32;
inline constexpr int kPacketSize = 64;
using Packet = std::array<uint8_t, kPacketSize>;

// Bookkeeping of the bulk reads of one channel (also used by the asynchronous
// read thread).
struct TransferRecord {
  int32_t channel = 0;
  int32_t trigger = 0;
  uint32_t requested = 0;
  uint32_t received = 0;
  int32_t status = 0;
  std::unique_ptr<Event> done;  // manual reset, made when the channel is readied
};

struct ChannelRow {
  ChannelRow();
  ~ChannelRow();
  ChannelRow(const ChannelRow&) = delete;
  ChannelRow& operator=(const ChannelRow&) = delete;

  std::unique_ptr<CUsbDevice> device;
  uint8_t deviceIndex = 157;  // read as a signed byte: -99 until discovery
  uint8_t deviceOpened = 0;
  int32_t usbType = 0;

  // Allocated by readying (zyrakTestUSB), freed by zyrakCloseUSB.
  std::unique_ptr<Packet> commandBuffer;
  std::unique_ptr<Packet> startPacket;
  std::vector<uint8_t> frameBuffer;  // empty = not allocated
  std::vector<uint8_t> mode7Buffer;
  std::vector<uint8_t> spareBlock;

  uint32_t pixelCount = 0;
  uint32_t frameBytes = 0;
  int32_t inputMode = 0;
  int32_t timingMode = 0;
  int32_t channelReady = 0;
  uint32_t frameCount = 1;
  int32_t readTrigger = 0;
  uint32_t readAttempts = 0;
  int32_t integrationTime = 35;
  int32_t timingsCount = 2;
  uint32_t triggerTimeout = 0;
  int32_t badPixelFix = 1;
  std::array<uint32_t, 64> badPixelList{};  // [0] = count, then ascending indices
  int32_t xAxisReversed = 0;
  int32_t timeBase = 200;
  int32_t timeBaseUnit = 1;
  int32_t detectorCode = 17;
  int32_t lowNoiseEnabled = 0;
  int32_t lowNoiseMode = 0;
  double lowNoiseRatio = 1.0;
  int32_t lowNoiseParam1 = 32;
  int32_t lowNoiseParam2 = 44;
  int32_t lowNoiseParam3 = 200;

  // Identity blocks, allocated by discovery for every assigned channel.
  std::unique_ptr<std::array<uint8_t, 7>> deviceIdBlock;
  std::unique_ptr<std::array<uint8_t, 11>> hardwareCodeBlock;
  std::unique_ptr<std::array<uint8_t, 64>> laserBlock;

  TransferRecord transfer;
};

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

  // The driver, choosing it on first use: ZYRAK_SIMULATOR unset means real
  // instruments (libusb), "1" the default bench, anything else a bench file.
  KernelDriver& Driver();
  // Installs a driver (tests, zyrakUseSimulator); drops every device first.
  void SetDriver(std::unique_ptr<KernelDriver> d);
  Clock& GetClock() { return *clock; }

  // The channel's own command packet, allocated on first use: a command sent
  // before the channel was readied still has a packet to travel in.
  Packet& CommandPacket(int32_t ch);

  // ---- process-wide scalars ----
  int32_t initFlag = 0;
  int32_t devicesPresent = 0;
  int32_t deviceCount = 0;
  int32_t laserDeviceIndex = -1;
  int32_t lastStatus = 1;
  int32_t timeoutMargin = 5000;
  static constexpr int32_t kTimeoutConstant = 5000;
  int32_t serialBusy = 0;
  int32_t disableFlag = 0;

  // Values of the channel readied last.
  uint32_t lastPixelCount = 0;
  int32_t lastTimingMode = 0;
  int32_t lastInputMode = 0;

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

// The process's Library.
Library& TheLibrary();
// Replaces it with a fresh one (tests; nothing in the library calls this).
Library& ResetLibrary();

inline bool ValidChannel(int32_t ch) { return ch >= 0 && ch < kChannelCount; }

}  // namespace zyrak
