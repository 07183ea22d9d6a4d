// A USB bus of emulated devices in a umockdev testbed: bus 1 with its root
// hub, and devices plugged into root-hub ports. Each device gets a sysfs
// entry (descriptors, bus and device numbers, the "N:" line that makes its
// node /dev/bus/usb/001/DDD appear) and its ioctl handler, attached before
// the device is added. Addresses count up with every plug, as a host
// controller hands them out, so a replugged device comes back renumbered.
//
// The program must run under umockdev-wrapper (the preload library redirects
// /sys and /dev into the testbed).
#pragma once

#include <umockdev.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UsbfsDevice.h"

namespace usbfs {

class EmulatedBus {
 public:
  EmulatedBus();
  ~EmulatedBus();
  EmulatedBus(const EmulatedBus&) = delete;
  EmulatedBus& operator=(const EmulatedBus&) = delete;

  // Plugs a device into root-hub port `port` (1..). The bus owns it until it
  // is unplugged.
  UsbfsDevice& Plug(int port, DeviceIdentity id, InstrumentModel model);
  // Takes the device in `port` off the bus the way the kernel does: its
  // in-flight requests end with -ESHUTDOWN, later ones with ENODEV, and once
  // the USB library has reaped what was in flight a "remove" event follows.
  void Unplug(int port);
  // Unplugs `port` `ms` milliseconds after its device started waiting on a
  // bulk read (bounded: gives up waiting for the read after 10 s).
  void UnplugDuringRead(int port, std::chrono::milliseconds ms);
  UsbfsDevice& At(int port) { return *ports_.at(port).device; }
  bool Occupied(int port) const { return ports_.count(port) != 0; }

 private:
  struct Plugged {
    std::unique_ptr<UsbfsDevice> device;
    std::string syspath;
    std::string node;
  };
  UMockdevTestbed* bed_;
  std::map<int, Plugged> ports_;
  // Unplugged devices keep answering ENODEV on the nodes still open (as
  // the kernel does for a stale file), until the bus goes.
  std::vector<Plugged> departed_;
  int nextAddress_ = 2;  // 1 is the root hub
};

// Whether this process runs inside umockdev's preload environment.
bool InMockEnvironment();

}  // namespace usbfs
