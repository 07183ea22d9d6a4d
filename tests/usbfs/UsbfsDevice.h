// One emulated USB device behind umockdev: answers the usbfs ioctls a USB
// library makes on /dev/bus/usb/BBB/DDD (capabilities, claim and release,
// URB submit, reap and discard, reset) and passes bulk traffic to its
// InstrumentModel. Control URBs on endpoint 0 answer the standard descriptor
// requests. An unplug ends in-flight URBs with -ESHUTDOWN, as the kernel
// does, and every later request with ENODEV.
//
// umockdev calls the handler on its own worker thread; the test thread reads
// and changes the device through the locked accessors.
#pragma once

#include <umockdev.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "InstrumentModel.h"
#include "UsbDescriptors.h"

namespace usbfs {

class UsbfsDevice {
 public:
  UsbfsDevice(DeviceIdentity id, InstrumentModel model);
  ~UsbfsDevice();
  UsbfsDevice(const UsbfsDevice&) = delete;
  UsbfsDevice& operator=(const UsbfsDevice&) = delete;

  UMockdevIoctlBase* Handler() const { return handler_; }
  const DeviceIdentity& Identity() const { return id_; }

  // Runs `f` on the instrument under the device's lock.
  template <typename F>
  auto WithModel(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(model_);
  }
  // The device leaves the bus: what is in flight ends with -ESHUTDOWN.
  void Unplug();
  // No URB of this device is waiting for data any more, nor waiting to be reaped.
  bool Settled();
  // A bulk IN URB is waiting for data (a read or an answer is in progress).
  bool ReadInFlight();
  // The usbfs requests seen, by ioctl number (the low byte of the code).
  int Requests(uint8_t number);

 private:
  struct Urb {
    UMockdevIoctlData* urb = nullptr;     // owned reference
    UMockdevIoctlData* buffer = nullptr;  // owned reference
  };
  static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);
  void Handle(UMockdevIoctlClient* client);
  long Submit(UMockdevIoctlData* arg, int& err);
  long Reap(UMockdevIoctlData* arg, int& err);
  long Discard(UMockdevIoctlData* arg, int& err);
  void Control(Urb& u);
  void Progress();
  void Finish(Urb u, int status, int actual);
  static void Release(Urb& u);

  DeviceIdentity id_;
  InstrumentModel model_;
  UMockdevIoctlBase* handler_;
  std::mutex mutex_;
  bool gone_ = false;
  std::deque<Urb> waiting_;  // bulk IN, waiting for the instrument
  std::deque<Urb> done_;     // complete, waiting to be reaped
  int counts_[256] = {};
};

}  // namespace usbfs
