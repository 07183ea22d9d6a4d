/*
 * Wraps one USB device reached through a kernel driver. Open picks an interface of the class by
 * index, reads the device, string and configuration descriptors over endpoint 0, then builds
 * endpoint objects for the first interface of the first configuration. Endpoint 0 is made first
 * because every descriptor read in GetDescriptor goes through ControlEndPt. IoControl sends the
 * device's own driver requests through requests_, using the open handle. Close resets the handle,
 * the endpoints, the configurations and the stored count, and Open calls it first.
 */
#include "usb/CUsbDevice.h"

#include <cstdio>
#include <cstring>

#include "platform/Clock.h"
#include "usb/ByteOrder.h"
#include "platform/IoctlCodes.h"

namespace zyrak {

namespace {
// Both values are milliseconds. The descriptor one is set on endpoint 0 only while a descriptor is
// read; the other bounds each request run through requests_.
constexpr uint32_t kDescriptorTimeoutMs = 5000;
constexpr uint32_t kIoctlTimeoutMs = 5000;
}  // namespace

// A constructor cannot return the result of this open, so a failure shows only through IsOpen,
// LastError or the cleared IDs.
CUsbDevice::CUsbDevice(KernelDriver& driver, Clock& clock, const Guid& cls, bool open)
    : driver_(driver), clock_(clock), class_(cls) {
  if (open) Open(0);
}

// Closing here releases the driver handle and destroys the endpoint objects, which each hold a
// copy of it.
CUsbDevice::~CUsbDevice() { Close(); }

uint8_t CUsbDevice::CountDevices() {
  const int n = driver_.CountInterfaces(class_);
  // Clamps the driver's int into uint8_t: a count of -1 becomes 0 and 300 becomes 255.
  devices_ = static_cast<uint8_t>(n < 0 ? 0 : (n > 255 ? 255 : n));
  return devices_;
}

bool CUsbDevice::IoControl(uint32_t code, ByteView in, MutableByteView out) {
  // With no open handle nothing is sent, and LastError says why.
  if (handle_ == kInvalidHandle) {
    LastError = syserr::kInvalidHandle;
    return false;
  }
  // A request that times out is cancelled and kept until the driver gives it
  // back: its record and buffers must outlive any late completion.
  const IoResult r = requests_.Run(driver_, clock_, handle_, code, in, out, kIoctlTimeoutMs);
  if (r.status != IoStatus::Done) {
    LastError = r.error;
    return false;
  }
  // A request that completes with fewer bytes than out holds still returns false, and LastError is
  // left as it was. With an empty out, as in the port cycle, any completed request passes.
  return r.bytes == out.size();
}

std::vector<uint8_t> CUsbDevice::GetDescriptor(uint8_t type, uint8_t index, uint16_t langId, uint16_t length) {
  // Starts at the requested length and is cut afterwards to the bytes actually read, so a short
  // descriptor comes back short.
  std::vector<uint8_t> buf(length, 0);
  if (ControlEndPt == nullptr) return {};
  CCyControlEndPoint& ep = *ControlEndPt;
  // With Target 0, ReqType 0 and Direction 1, BlockFor builds bmRequestType 0x80: a standard
  // device-to-host request.
  ep.Target = 0;
  ep.ReqType = 0;
  ep.Direction = 1;
  ep.ReqCode = desc::kGetDescriptor;
  // The type goes in the high byte of wValue and the index in the low byte, so type 2 at index 1
  // gives 0x0201.
  ep.Value = static_cast<uint16_t>((type << 8) | index);
  ep.Index = langId;
  // The endpoint's own time-out is restored after the read, so the descriptor time-out does not
  // carry into later transfers.
  const uint32_t saved = ep.TimeOut;
  ep.TimeOut = kDescriptorTimeoutMs;
  int32_t len = length;
  const bool ok = ep.TransferData(buf.data(), len);
  ep.TimeOut = saved;
  // Leave the endpoint as a vendor request to the device with zero value and
  // index, which is what the library's own control requests expect after open.
  ep.ReqType = 2;
  ep.Direction = 0;
  ep.ReqCode = 0;
  ep.Value = 0;
  ep.Index = 0;
  if (!ok) return {};
  // len now holds the bytes the transfer moved, which is never more than requested.
  buf.resize(static_cast<size_t>(len));
  return buf;
}

void CUsbDevice::ReadStrings(const DeviceDescriptor& d) {
  const auto lang = GetDescriptor(desc::kString, 0, 0, 255);
  // String index 0 returns the language table, and its first ID is in bytes 2-3, little-endian.
  // When the table is shorter than 4 bytes, 0x0409 is used.
  const uint16_t langId = lang.size() >= 4 ? GetLe16(&lang[2]) : 0x0409;
  // Index 0 means the device has no such string, so no request is made. The 255-byte read covers
  // the largest length a one-byte bLength can state.
  auto str = [&](uint8_t i) { return i == 0 ? std::string() : ParseStringDescriptor(GetDescriptor(desc::kString, i, langId, 255)); };
  Manufacturer = str(d.iManufacturer);
  Product = str(d.iProduct);
  SerialNumber = str(d.iSerialNumber);
}

bool CUsbDevice::Open(uint8_t index) {
  // Drops the handle and endpoints of any earlier open, so the new device's objects never mix with
  // the old one's.
  Close();
  // A failed open must not leave the IDs of the device opened before.
  VendorID = ProductID = BcdUSB = 0;
  DeviceName[0] = FriendlyName[0] = '\0';
  if (index >= CountDevices()) return false;  // nothing beyond the count is touched

  handle_ = driver_.Open(class_, index);
  if (handle_ == kInvalidHandle) {
    LastError = syserr::kDeviceNotConnected;
    return false;
  }
  char path[64];
  // DevPath is the driver name, '#' and the index, e.g. "name#1". snprintf cuts it to 63
  // characters.
  std::snprintf(path, sizeof path, "%s#%u", driver_.Name().c_str(), static_cast<unsigned>(index));
  DevPath = path;

  // Endpoint 0 first, with a packet size good enough to read the device descriptor.
  endpoints_.push_back(std::make_unique<CCyControlEndPoint>(driver_, clock_, handle_, 64));
  // The element just pushed was made as a CCyControlEndPoint, so the downcast matches. endpoints_
  // keeps ownership; ControlEndPt only points into it.
  ControlEndPt = static_cast<CCyControlEndPoint*>(endpoints_.back().get());

  // The device descriptor is 18 bytes. The parser rejects anything shorter, and that includes the
  // empty result of a failed read.
  const auto dd = ParseDeviceDescriptor(GetDescriptor(desc::kDevice, 0, 0, 18));
  if (!dd) {
    Close();
    return false;
  }
  VendorID = dd->idVendor;
  ProductID = dd->idProduct;
  BcdUSB = dd->bcdUSB;
  // Replaces the provisional 64 with the packet size the device reports for endpoint 0.
  ControlEndPt->MaxPktSize = dd->bMaxPacketSize0;
  ReadStrings(*dd);
  // For a USB 3.x device, e.g. bcdUSB 0x0320, the first 5 bytes of the BOS descriptor are read and
  // discarded.
  if ((BcdUSB >> 8) == 3) (void)GetDescriptor(desc::kBos, 0, 0, 5);

  uint8_t addr = 0;
  // Each query below fills its field only when exactly the requested size came back. Otherwise the
  // field keeps its earlier value.
  if (IoControl(ioctl::kGetAddress, {}, MutableByteView(&addr, 1))) USBAddress = addr;
  uint8_t name[256] = {};
  // The last byte is forced to zero, so the field stays terminated even when the driver fills all
  // 256 bytes.
  if (IoControl(ioctl::kGetDeviceName, {}, MutableByteView(name, sizeof name))) {
    std::memcpy(DeviceName, name, sizeof DeviceName);
    DeviceName[255] = '\0';
  }
  if (IoControl(ioctl::kGetFriendlyName, {}, MutableByteView(name, sizeof name))) {
    std::memcpy(FriendlyName, name, sizeof FriendlyName);
    FriendlyName[255] = '\0';
  }
  uint8_t v[4] = {};
  if (IoControl(ioctl::kGetDriverVersion, {}, MutableByteView(v, 4))) DriverVersion = GetLe32(v);
  if (IoControl(ioctl::kGetUsbdiVersion, {}, MutableByteView(v, 4))) USBDIVersion = GetLe32(v);
  if (IoControl(ioctl::kGetSpeed, {}, MutableByteView(v, 4))) {
    const uint32_t speed = GetLe32(v);
    // At most one flag is set; any other speed value clears both.
    bHighSpeed = speed == ioctl::kSpeedHigh;
    bSuperSpeed = speed == ioctl::kSpeedSuper;
  }

  // Companions are parsed unless the major version is 2: 0x0200 and 0x0210 skip them, 0x0300 reads
  // them.
  const bool companions = (BcdUSB >> 8) != 2;
  for (uint8_t c = 0; c < dd->bNumConfigurations; ++c) {
    // Each configuration is read twice. The 9-byte header gives wTotalLength in bytes 2-3, and the
    // second read fetches that many bytes. A short header skips the configuration.
    const auto head = GetDescriptor(desc::kConfiguration, c, 0, 9);
    if (head.size() < 9) continue;
    const auto full = GetDescriptor(desc::kConfiguration, c, 0, GetLe16(&head[2]));
    if (auto cfg = ParseConfigurationDescriptor(full, companions)) configs_.push_back(std::move(*cfg));
  }
  // Only the first interface of the first configuration is used, so when either list is empty the
  // object is closed and Open fails.
  if (configs_.empty() || configs_[0].interfaces.empty()) {
    Close();
    return false;
  }
  return SelectSetting(configs_[0].interfaces[0]);
}

// Makes one object per endpoint from the transfer type in bits 0-1 of bmAttributes. The first IN
// and first OUT of each type become the public pointers; later ones live only in endpoints_.
bool CUsbDevice::SelectSetting(const InterfaceDescriptor& iface) {
  for (const EndpointDescriptor& e : iface.endpoints) {
    // Bit 7 of the address is the direction: 0x81 is IN, 0x01 is OUT.
    const bool in = (e.bEndpointAddress & 0x80) != 0;
    std::unique_ptr<CCyUSBEndPoint> ep;
    switch (e.bmAttributes & 0x3) {
      case 1: {
        auto p = std::make_unique<CCyIsocEndPoint>(driver_, clock_, handle_, e);
        if (in && IsocInEndPt == nullptr) IsocInEndPt = p.get();
        if (!in && IsocOutEndPt == nullptr) IsocOutEndPt = p.get();
        ep = std::move(p);
        break;
      }
      case 2: {
        auto p = std::make_unique<CCyBulkEndPoint>(driver_, clock_, handle_, e);
        if (in && BulkInEndPt == nullptr) BulkInEndPt = p.get();
        if (!in && BulkOutEndPt == nullptr) BulkOutEndPt = p.get();
        ep = std::move(p);
        break;
      }
      case 3: {
        auto p = std::make_unique<CCyInterruptEndPoint>(driver_, clock_, handle_, e);
        if (in && InterruptInEndPt == nullptr) InterruptInEndPt = p.get();
        if (!in && InterruptOutEndPt == nullptr) InterruptOutEndPt = p.get();
        ep = std::move(p);
        break;
      }
      default:
        // Type 0 (control) is skipped, so no second control endpoint object is made.
        continue;
    }
    // Data endpoints hand the caller's buffer straight to the driver instead of copying it through
    // a request block.
    ep->XferMode = CCyUSBEndPoint::kModeDirect;
    endpoints_.push_back(std::move(ep));
  }
  // Returns true even when no data endpoint was built; the bulk pointers are then null.
  return true;
}

void CUsbDevice::ClearEndpoints() {
  // The public pointers are cleared before their objects are destroyed.
  ControlEndPt = nullptr;
  IsocInEndPt = IsocOutEndPt = nullptr;
  BulkInEndPt = BulkOutEndPt = nullptr;
  InterruptInEndPt = InterruptOutEndPt = nullptr;
  endpoints_.clear();
}

void CUsbDevice::Close() {
  if (handle_ != kInvalidHandle) driver_.Close(handle_);
  handle_ = kInvalidHandle;
  ClearEndpoints();
  configs_.clear();
  // DeviceCount reports 0 until CountDevices runs again.
  devices_ = 0;
}

bool CUsbDevice::CyclePort() { return IoControl(ioctl::kCyclePort, {}, {}); }

}  // namespace zyrak
