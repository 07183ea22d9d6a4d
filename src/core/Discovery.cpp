#include "core/Discovery.h"

#include "core/Library.h"
#include "usb/CUsbDevice.h"

namespace zyrak {

bool IsInstrument(uint16_t vendorId, uint16_t productId) {
  return vendorId == kInstrumentVendorId && productId >= kFirstProductId && productId <= kLastProductId;
}

bool IsLaserController(uint16_t productId) { return productId == 0x2EA0 || productId == 0x2EA8; }

int32_t UsbTypeForProduct(uint16_t productId) {
  if (productId >= 0x2ED0 && productId <= 0x2EDE) return 3;
  if (productId >= 0x2EC0 && productId <= 0x2ECF) return 2;
  if (IsLaserController(productId)) return 2;
  return 0;
}

namespace {

// The values readying loads from the instrument's parameter text, back to
// what the row held when the library started.
void ForgetInstrumentParameters(ChannelRow& row, size_t index) {
  const ChannelRow fresh;
  row.badPixelList = fresh.badPixelList;
  row.xAxisReversed = fresh.xAxisReversed;
  row.timeBase = fresh.timeBase;
  row.timeBaseUnit = InitialTimeBaseUnit(index);
  row.detectorCode = fresh.detectorCode;
  row.lowNoiseEnabled = fresh.lowNoiseEnabled;
}

}  // namespace

int32_t RunDiscovery(Library& lib) {
  lib.EndWorkers(-1);  // every device below is closed and reopened
  KernelDriver& driver = lib.Driver();
  Clock& clock = *lib.clock;
  for (size_t i = 0; i < lib.channels.size(); ++i) {
    ChannelRow& row = lib.channels[i];
    row.link.index = 0;
    row.link.opened = 0;
    row.frameCount = 1;
    if (row.link.device) row.link.device->Close();
    row.deviceIdBlock.reset();
    row.hardwareCodeBlock.reset();
    row.laserBlock.reset();
    row.usbType = 0;
    ForgetInstrumentParameters(row, i);
  }
  // What was loaded from a channel's instrument belongs to that instrument:
  // after rediscovery the channel may be another one, so everything is read
  // again from whichever instrument it is now.
  lib.eeprom.badPixelsLoaded.fill(0);
  lib.eeprom.timeBaseLoaded.fill(0);
  // The defect bitmap is read again when low-noise mode is next switched on
  // (readying does); the buffer stays, sized as a read in flight expects.
  for (acquire::LowNoiseChannel& ln : lib.acquire.lowNoise) ln.bitmapLoaded = 0;
  lib.deviceCount = 0;
  lib.devicesPresent = 0;
  lib.laserDeviceIndex = -1;
  if (lib.probeDevice) lib.probeDevice->Close();

  lib.probeDevice = std::make_unique<CUsbDevice>(driver, clock, kInstrumentClass, true);
  const uint8_t count = lib.probeDevice->CountDevices();
  if (count == 0) return 0;

  for (uint8_t i = 0; i < count; ++i) {
    // A device that does not open cannot show its IDs and is passed over.
    if (!lib.probeDevice->Open(i)) continue;
    const uint16_t vid = lib.probeDevice->VendorID;
    const uint16_t pid = lib.probeDevice->ProductID;
    if (!IsInstrument(vid, pid)) continue;
    if (lib.deviceCount >= kChannelCount) break;  // the table has 32 rows

    ChannelRow& row = lib.channels[static_cast<size_t>(lib.deviceCount)];
    row.link.device = std::make_unique<CUsbDevice>(driver, clock, kInstrumentClass, false);
    row.link.device->Open(i);  // a device that fails to open here is still assigned
    row.deviceIdBlock = std::make_unique<std::array<uint8_t, 7>>();
    row.hardwareCodeBlock = std::make_unique<std::array<uint8_t, 11>>();
    row.laserBlock = std::make_unique<std::array<uint8_t, 64>>();
    row.usbType = UsbTypeForProduct(pid);
    if (IsLaserController(pid) && lib.laserDeviceIndex == -1) lib.laserDeviceIndex = i;
    row.link.index = i;
    ++lib.deviceCount;
    lib.devicesPresent = 1;
  }
  lib.eepromImage.clear();
  lib.initFlag = 1;
  return 1;
}

uint32_t PixelCountFor(int32_t pixels, int32_t m) {
  uint32_t n = static_cast<uint32_t>(pixels);
  if (m == 7 || m == 8 || m == 9 || m == 10) n *= 2;
  else if (m == 14 || m == 24 || m == 25 || m == 26) n *= 2;
  else if (m == 27 || m == 28 || m == 29) n *= 2;
  return n;
}

void CloseAllDevices(Library& lib) {
  lib.EndWorkers(-1);  // no worker may outlive the device it reads from
  for (ChannelRow& row : lib.channels) {
    row.link.device.reset();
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

int32_t ReadChannelIds(Library& lib, int32_t ch) {
  if (!lib.probeDevice) return 0;
  if (lib.initFlag == 0) RunDiscovery(lib);
  if (!ValidChannel(ch)) return 0;
  const CUsbDevice* dev = lib.channels[static_cast<size_t>(ch)].link.device.get();
  if (dev == nullptr) return 0;
  lib.enumeratedVendorId = dev->VendorID;
  lib.enumeratedProductId = dev->ProductID;
  return dev->ProductID;
}

}  // namespace zyrak
