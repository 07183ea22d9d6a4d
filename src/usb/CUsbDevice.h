// One USB device of the instruments' interface class, opened by its index in
// the driver's list. Reads the descriptors at open and builds the endpoint
// objects; the library then talks through ControlEndPt, BulkInEndPt and
// BulkOutEndPt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/KernelDriver.h"
#include "usb/Descriptors.h"
#include "usb/EndPoint.h"
#include "usb/RequestKeeper.h"

namespace zyrak {

class Clock;

class CUsbDevice {
 public:
  // The library always constructs with the open flag set: the object comes up
  // open at index 0 (when there is one).
  CUsbDevice(KernelDriver& driver, Clock& clock, const Guid& cls, bool open = true);
  ~CUsbDevice();
  CUsbDevice(const CUsbDevice&) = delete;
  CUsbDevice& operator=(const CUsbDevice&) = delete;

  // Present interfaces of the class (stored, too).
  uint8_t CountDevices();
  bool Open(uint8_t index);
  void Close();
  bool CyclePort();
  bool IsOpen() const { return handle_ != kInvalidHandle; }
  uint8_t DeviceCount() const { return devices_; }

  CCyControlEndPoint* ControlEndPt = nullptr;
  CCyIsocEndPoint* IsocInEndPt = nullptr;
  CCyIsocEndPoint* IsocOutEndPt = nullptr;
  CCyBulkEndPoint* BulkInEndPt = nullptr;
  CCyBulkEndPoint* BulkOutEndPt = nullptr;
  CCyInterruptEndPoint* InterruptInEndPt = nullptr;
  CCyInterruptEndPoint* InterruptOutEndPt = nullptr;

  uint32_t LastError = 0;
  char DeviceName[256] = {};
  char FriendlyName[256] = {};
  std::string DevPath;
  std::string Manufacturer;
  std::string Product;
  std::string SerialNumber;
  uint16_t VendorID = 0;
  uint16_t ProductID = 0;
  uint16_t BcdUSB = 0;
  uint8_t USBAddress = 0;
  uint32_t DriverVersion = 0;
  uint32_t USBDIVersion = 0;
  bool bHighSpeed = false;
  bool bSuperSpeed = false;

 private:
  // One synchronous I/O control request; true when it returned exactly
  // out.size() bytes. A request that does not come back in time is
  // cancelled; its record stays with the device until the driver completes it.
  bool IoControl(uint32_t code, ByteView in, MutableByteView out);
  // A standard GET_DESCRIPTOR on endpoint 0; the bytes read (empty on failure).
  std::vector<uint8_t> GetDescriptor(uint8_t type, uint8_t index, uint16_t langId, uint16_t length);
  void ReadStrings(const DeviceDescriptor& d);
  bool SelectSetting(const InterfaceDescriptor& iface);
  void ClearEndpoints();

  KernelDriver& driver_;
  Clock& clock_;
  Guid class_;
  Handle handle_ = kInvalidHandle;
  uint8_t devices_ = 0;
  std::vector<ConfigurationDescriptor> configs_;
  std::vector<std::unique_ptr<CCyUSBEndPoint>> endpoints_;
  RequestKeeper requests_;  // the device's own requests (versions, names, port cycle)
};

}  // namespace zyrak
