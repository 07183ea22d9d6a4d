/*
 * Builds an emulated USB bus on a umockdev testbed. The constructor adds a root hub from a text
 * sysfs record. Plug attaches a UsbfsDevice's ioctl handler to a fresh /dev node, then adds the
 * device's sysfs record under the hub and raises an "add" uevent. Unplug tells the device it is
 * gone, waits for it to settle, then raises "remove" and deletes the record. Unplugged devices
 * move to departed_ so their handlers stay attached until the destructor, which detaches every
 * handler before releasing the testbed.
 */
#include "EmulatedBus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace usbfs {

namespace {

// Two lowercase hex digits per byte: {0x12, 0xAB} becomes "12ab". The 3-byte buffer holds both
// digits and snprintf's terminator.
std::string Hex(const Bytes& b) {
  std::string s;
  char two[3];
  for (uint8_t v : b) {
    std::snprintf(two, sizeof two, "%02x", v);
    s += two;
  }
  return s;
}

// The address is padded to three digits on bus 001: address 5 gives "bus/usb/001/005".
std::string Node(int address) {
  char n[32];
  std::snprintf(n, sizeof n, "bus/usb/001/%03d", address);
  return n;
}

// One device in umockdev's text form: P path, N node, E properties, A
// attributes, H binary attributes in hex.
std::string SysfsText(const std::string& path, int address, const Bytes& descriptors, const char* speed) {
  // DEVNUM takes the padded form, while the devnum attribute below takes the plain number.
  char num[8];
  std::snprintf(num, sizeof num, "%03d", address);
  std::string t;
  t += "P: " + path + "\n";
  t += "N: " + Node(address) + "\n";
  t += "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n";
  t += "E: DEVNAME=/dev/" + Node(address) + "\n";
  t += "E: BUSNUM=001\nE: DEVNUM=" + std::string(num) + "\n";
  t += "A: busnum=1\nA: devnum=" + std::to_string(address) + "\n";
  t += "A: speed=" + std::string(speed) + "\nA: bConfigurationValue=1\nA: bNumConfigurations=1\n";
  t += "H: descriptors=" + Hex(descriptors) + "\n";
  return t;
}

// Every plugged device becomes a child of this path, "/1-" plus its port number.
constexpr const char* kRootHub = "/devices/pci0000:00/0000:00:14.0/usb1";

}  // namespace

bool InMockEnvironment() {
  // umockdev's own test answers only once a testbed exists; the preload
  // library in the environment is what redirects /sys and /dev.
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::strstr(preload, "libumockdev-preload") != nullptr;
}

// The hub's descriptor blob is its device descriptor followed by its configuration descriptor, as
// for plugged devices. A refusal frees the GError before throwing with its message.
EmulatedBus::EmulatedBus() : bed_(umockdev_testbed_new()) {
  DeviceIdentity hub;
  hub.vendor = 0x1D6B;  // the Linux root hub
  hub.product = 0x0002;
  Bytes d = DeviceDescriptor(hub);
  d[4] = 0x09;  // hub class
  const Bytes c = ConfigurationDescriptor(hub);
  d.insert(d.end(), c.begin(), c.end());
  GError* e = nullptr;
  if (!umockdev_testbed_add_from_string(bed_, SysfsText(kRootHub, 1, d, "480").c_str(), &e)) {
    const std::string why = e != nullptr ? e->message : "unknown";
    g_clear_error(&e);
    throw std::runtime_error("umockdev refused the root hub: " + why);
  }
}

EmulatedBus::~EmulatedBus() {
  // Devices still plugged are told first so their handlers can finish. Departed devices were
  // already told and only need detaching. bed_ is released last because the detaching uses it.
  for (auto& [port, p] : ports_) {
    p.device->Unplug();
    umockdev_testbed_detach_ioctl(bed_, ("/dev/" + p.node).c_str(), nullptr);
  }
  ports_.clear();
  for (Plugged& p : departed_) umockdev_testbed_detach_ioctl(bed_, ("/dev/" + p.node).c_str(), nullptr);
  departed_.clear();
  g_object_unref(bed_);
}

UsbfsDevice& EmulatedBus::Plug(int port, DeviceIdentity id, InstrumentModel model) {
  // Checked before an address is taken, so a busy port changes nothing.
  if (ports_.count(port) != 0) throw std::logic_error("port already in use");
  const int address = nextAddress_++;
  Plugged p;
  p.device = std::make_unique<UsbfsDevice>(id, std::move(model));
  p.node = Node(address);
  GError* e = nullptr;
  // The handler first: the node must answer from the moment it exists.
  if (!umockdev_testbed_attach_ioctl(bed_, ("/dev/" + p.node).c_str(), p.device->Handler(), &e)) {
    const std::string why = e != nullptr ? e->message : "unknown";
    g_clear_error(&e);
    throw std::runtime_error("umockdev refused the ioctl handler: " + why);
  }
  Bytes d = DeviceDescriptor(id);
  const Bytes c = ConfigurationDescriptor(id);
  d.insert(d.end(), c.begin(), c.end());
  p.syspath = std::string(kRootHub) + "/1-" + std::to_string(port);
  if (!umockdev_testbed_add_from_string(bed_, SysfsText(p.syspath, address, d, "480").c_str(), &e)) {
    const std::string why = e != nullptr ? e->message : "unknown";
    g_clear_error(&e);
    throw std::runtime_error("umockdev refused the device: " + why);
  }
  // The record is added without "/sys", but uevents and removal take the full sysfs path, so the
  // stored form carries the prefix for Unplug.
  p.syspath = "/sys" + p.syspath;
  umockdev_testbed_uevent(bed_, p.syspath.c_str(), "add");
  UsbfsDevice& dev = *p.device;
  // The reference stays valid after the move into the map, and after Unplug moves the entry to
  // departed_, because the device lives behind its unique_ptr.
  ports_.emplace(port, std::move(p));
  return dev;
}

void EmulatedBus::Unplug(int port) {
  auto it = ports_.find(port);
  if (it == ports_.end()) return;
  Plugged& p = it->second;
  p.device->Unplug();
  // The USB library must reap the -ESHUTDOWN completions before the device
  // goes, or it never completes them.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!p.device->Settled() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  umockdev_testbed_uevent(bed_, p.syspath.c_str(), "remove");
  umockdev_testbed_remove_device(bed_, p.syspath.c_str());
  // Kept rather than destroyed, so the node's handler stays attached until the destructor detaches
  // it.
  departed_.push_back(std::move(p));
  ports_.erase(it);
}

void EmulatedBus::UnplugDuringRead(int port, std::chrono::milliseconds ms) {
  UsbfsDevice& dev = At(port);
  // Waits up to 10 s for a read to be in flight, then the given delay. If no read ever starts, the
  // device is still unplugged after the 10 s.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!dev.ReadInFlight() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(ms);
  Unplug(port);
}

}  // namespace usbfs
