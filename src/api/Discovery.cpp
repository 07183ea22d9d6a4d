/*
 * Fills the channel table from the driver's devices and prepares a channel for acquisition.
 * RunDiscovery clears every row, opens each device index through a probe device to read its IDs,
 * and gives each recognised instrument the next row with its own device object. initFlag then
 * marks the table built, and ReadyChannel and ReadChannelIds enumerate first while it is clear.
 * ReadyChannel sizes the row's buffers, sends the configure packet and loads stored parameters.
 * CloseChannel releases a row and, once none is ready, closes all devices and clears initFlag.
 */
#include "api/Discovery.h"

#include "acquire/AsyncRead.h"
#include "acquire/LowNoiseSwitch.h"
#include "api/Library.h"
#include "eeprom/ChannelParameters.h"
#include "usb/ByteOrder.h"
#include "usb/CUsbDevice.h"
#include "usb/CommandChannel.h"
#include "usb/Opcodes.h"

namespace zyrak {

bool IsInstrument(uint16_t vendorId, uint16_t productId) {
  return vendorId == kInstrumentVendorId && productId >= kFirstProductId && productId <= kLastProductId;
}

bool IsLaserController(uint16_t productId) { return productId == 0x2EA0 || productId == 0x2EA8; }

int32_t UsbTypeForProduct(uint16_t productId) {
  // The ranges do not overlap, so the order of the tests does not change the result; e.g. 0x2ED5
  // gives 3, 0x2EC3 gives 2, and any other product that is not a laser controller gives 0.
  if (productId >= 0x2ED0 && productId <= 0x2EDE) return 3;
  if (productId >= 0x2EC0 && productId <= 0x2ECF) return 2;
  if (IsLaserController(productId)) return 2;
  return 0;
}

int32_t RunDiscovery(Library& lib) {
  KernelDriver& driver = lib.Driver();
  Clock& clock = *lib.clock;
  for (ChannelRow& row : lib.channels) {
    row.deviceIndex = 0;
    row.deviceOpened = 0;
    row.frameCount = 1;
    if (row.device) row.device->Close();
    row.deviceIdBlock.reset();
    row.hardwareCodeBlock.reset();
    row.laserBlock.reset();
    row.usbType = 0;
  }
  lib.deviceCount = 0;
  lib.devicesPresent = 0;
  lib.laserDeviceIndex = -1;
  if (lib.probeDevice) lib.probeDevice->Close();

  lib.probeDevice = std::make_unique<CUsbDevice>(driver, clock, kInstrumentClass, true);
  const uint8_t count = lib.probeDevice->CountDevices();
  // With no devices, initFlag stays clear, so the next call that checks it enumerates again; with
  // devices but no instrument among them, the result is still 1 with devicesPresent 0.
  if (count == 0) return 0;

  for (uint8_t i = 0; i < count; ++i) {
    // A device that does not open cannot show its IDs and is passed over.
    if (!lib.probeDevice->Open(i)) continue;
    const uint16_t vid = lib.probeDevice->VendorID;
    const uint16_t pid = lib.probeDevice->ProductID;
    if (!IsInstrument(vid, pid)) continue;
    if (lib.deviceCount >= kChannelCount) break;  // the table has 32 rows

    ChannelRow& row = lib.channels[static_cast<size_t>(lib.deviceCount)];
    row.device = std::make_unique<CUsbDevice>(driver, clock, kInstrumentClass, false);
    row.device->Open(i);  // a device that fails to open here is still assigned
    row.deviceIdBlock = std::make_unique<std::array<uint8_t, 7>>();
    row.hardwareCodeBlock = std::make_unique<std::array<uint8_t, 11>>();
    row.laserBlock = std::make_unique<std::array<uint8_t, 64>>();
    row.usbType = UsbTypeForProduct(pid);
    // laserDeviceIndex keeps the driver index i of the first laser controller, not its row number.
    if (IsLaserController(pid) && lib.laserDeviceIndex == -1) lib.laserDeviceIndex = i;
    row.deviceIndex = i;
    ++lib.deviceCount;
    lib.devicesPresent = 1;
  }
  lib.eepromImage.clear();
  lib.initFlag = 1;
  return 1;
}

uint32_t PixelCountFor(int32_t pixels, int32_t m) {
  uint32_t n = static_cast<uint32_t>(pixels);
  // The listed input modes double the count, e.g. 2048 pixels in mode 8 gives 4096; every other
  // mode keeps 2048.
  if (m == 7 || m == 8 || m == 9 || m == 10) n *= 2;
  else if (m == 14 || m == 24 || m == 25 || m == 26) n *= 2;
  else if (m == 27 || m == 28 || m == 29) n *= 2;
  return n;
}

namespace {
// Far beyond any detector; keeps a wild argument from asking for gigabytes.
constexpr int32_t kMaxPixels = 1 << 22;
}  // namespace

int32_t ReadyChannel(Library& lib, int32_t t, int32_t p, int32_t m, int32_t ch) {
  if (lib.initFlag == 0) RunDiscovery(lib);
  if (lib.devicesPresent == 0) return -1;
  // The tests run in this order, so with no devices the answer is -1 even for a bad channel, and a
  // bad channel gives -55 before the pixel test's -2.
  if (!ValidChannel(ch)) return -55;
  if (p < 1 || p > kMaxPixels) return -2;

  // A pending asynchronous read writes into the buffers about to be replaced.
  acquire::EndAsyncRead(lib, ch);
  const uint32_t n = PixelCountFor(p, m);
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  row.pixelCount = n;
  row.timingMode = t;
  row.inputMode = m;
  lib.lastPixelCount = n;
  lib.lastTimingMode = t;
  lib.lastInputMode = m;

  row.commandBuffer = std::make_unique<Packet>();
  row.startPacket = std::make_unique<Packet>();
  row.frameBuffer.assign(6u * n, 0);
  row.mode7Buffer.clear();
  row.mode7Buffer.shrink_to_fit();
  if (t == 7) {
    // For timing mode 7 the extra buffer gets 4·k elements, where k is n/64 (n/128 in input mode
    // 4) less 20; e.g. n = 2048 in mode 0 gives k = 12 and 48 elements, and k ≤ 0 leaves it empty.
    const int64_t k = static_cast<int64_t>(m == 4 ? n / 128 : n / 64) - 20;
    row.mode7Buffer.assign(static_cast<size_t>(k > 0 ? 4 * k : 0), 0);
  }
  row.spareBlock.assign(128, 0);
  row.frameBytes = 2 * n;
  if (!row.transfer.done) row.transfer.done = std::make_unique<Event>(/*manualReset=*/true);

  uint8_t* pk = row.commandBuffer->data();
  pk[0] = op::kConfigure;
  // The count is split across the packet: the low 16 bits go to bytes 1–2, and bits 16–23 and
  // 24–31 go to bytes 41 and 42; e.g. n = 70000 puts 4464 in the low part and 1 in byte 41.
  PutLe16(pk + 1, n & 0xFFFF);
  pk[3] = static_cast<uint8_t>(t);
  PutLe16(pk + 21, static_cast<uint32_t>(m) & 0xFFFF);
  pk[41] = static_cast<uint8_t>(n >> 16);
  pk[42] = static_cast<uint8_t>(n >> 24);
  ExchangePacket(lib, ch, pk, kToInstrument);

  row.channelReady = 1;
  LoadChannelParameters(lib, ch);
  if (row.detectorCode == 74 || row.detectorCode == 68) SwitchLowNoiseMode(lib, row.lowNoiseEnabled == 1 ? 1 : 0, ch);
  return 1;
}

void CloseAllDevices(Library& lib) {
  acquire::EndAsyncRead(lib, -1);  // no worker may outlive the device it reads from
  for (ChannelRow& row : lib.channels) {
    row.device.reset();
    row.deviceIdBlock.reset();
    row.hardwareCodeBlock.reset();
    row.laserBlock.reset();
  }
  lib.probeDevice.reset();
  lib.eepromImage.clear();
  lib.eepromImage.shrink_to_fit();
  for (auto& t : lib.eeprom.deviceIdText) t.reset();
  for (auto& b : lib.eeprom.deviceIdBytes) b.reset();
}

int32_t CloseChannel(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return -55;
  acquire::EndAsyncRead(lib, ch);
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  row.commandBuffer.reset();
  row.startPacket.reset();
  row.frameBuffer = {};
  row.mode7Buffer = {};
  row.spareBlock = {};
  row.transfer.done.reset();
  row.channelReady = 0;
  for (const ChannelRow& r : lib.channels)
    if (r.channelReady == 1) return 1;
  CloseAllDevices(lib);
  lib.initFlag = 0;
  return 1;
}

int32_t ReadChannelIds(Library& lib, int32_t ch) {
  // Without a probe device the answer is 0 and no discovery runs; for a found row, the vendor and
  // product IDs are kept in the library and the product ID is returned.
  if (!lib.probeDevice) return 0;
  if (lib.initFlag == 0) RunDiscovery(lib);
  if (!ValidChannel(ch)) return 0;
  const CUsbDevice* dev = lib.channels[static_cast<size_t>(ch)].device.get();
  if (dev == nullptr) return 0;
  lib.enumeratedVendorId = dev->VendorID;
  lib.enumeratedProductId = dev->ProductID;
  return dev->ProductID;
}

}  // namespace zyrak
