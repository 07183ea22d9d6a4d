// Real instruments on Linux through libusb-1.0: the driver's I/O control
// requests mapped onto libusb. Control transfers run synchronously; bulk and
// interrupt transfers are asynchronous, completed by one event thread per
// driver, so time-out and abort behave as the endpoint layer expects.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/KernelDriver.h"
#include "platform/libusb/DeviceSlots.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

namespace zyrak {

namespace libusb {
class OpenDevice;
}

class LibusbDriver final : public KernelDriver {
 public:
  // Takes over an initialised context and starts its event thread.
  explicit LibusbDriver(libusb_context* ctx);
  ~LibusbDriver() override;
  LibusbDriver(const LibusbDriver&) = delete;
  LibusbDriver& operator=(const LibusbDriver&) = delete;

  int CountInterfaces(const Guid& cls) override;
  Handle Open(const Guid& cls, int index) override;
  void Close(Handle h) override;
  IoResult Control(Handle h, uint32_t code, ByteView in, MutableByteView out, Overlapped& done) override;
  std::string Name() const override { return "libusb"; }
  // Hot-plug notice (event thread): the open handles of a departed device fail at once.
  void DeviceLeft(libusb_device* device);

 private:
  std::shared_ptr<libusb::OpenDevice> Find(Handle h);
  IoResult ControlTransfer(libusb::OpenDevice& dev, ByteView in, MutableByteView out, Overlapped& done);
  IoResult DataTransfer(libusb::OpenDevice& dev, Handle h, bool buffered, ByteView in, MutableByteView out, Overlapped& done);
  void HintAccess();
  // A new handle to `device` when it is open already (mutex_ held), else invalid.
  Handle ShareOpenLocked(libusb_device* device);
  // The opened device's serial number ("" when it has none); none when unreadable.
  static std::optional<std::string> ReadSerial(libusb_device_handle* uh);

  libusb_context* ctx_;
  std::atomic<bool> stop_{false};
  std::thread events_;
  // Guards the handle table. Never held while waiting for libusb's event
  // handling (opening, closing, a synchronous transfer): the event thread
  // takes it to deliver a departure.
  std::mutex mutex_;
  // Shared so a request running on another thread keeps its device alive
  // while Close takes the handle out of the table.
  std::map<Handle, std::shared_ptr<libusb::OpenDevice>> open_;
  Handle nextHandle_ = 1;
  // Interface index -> physical device, for the life of the driver (guarded
  // by mutex_): an index never reaches another instrument than the one it
  // was counted for.
  libusb::DeviceSlots slots_;
  std::atomic<bool> hinted_{false};
  int hotplug_ = 0;  // the departure callback's handle, 0 where the platform has no hot-plug notice
};

// Null when libusb cannot be initialised.
std::unique_ptr<KernelDriver> MakeLibusbDriver();

}  // namespace zyrak
