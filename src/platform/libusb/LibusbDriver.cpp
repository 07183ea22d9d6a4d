#include "platform/libusb/LibusbDriver.h"

#include <libusb.h>

#include <chrono>
#include <cstdio>
#include <set>

#include "platform/Completion.h"
#include "platform/InstrumentClass.h"
#include "platform/IoctlCodes.h"
#include "platform/LittleEndian.h"
#include "platform/RequestBlock.h"
#include "platform/libusb/LibusbEnumerate.h"
#include "platform/libusb/LibusbTransfer.h"
#include "platform/libusb/RequestMapping.h"

namespace zyrak {

using libusb::OpenDevice;

namespace {

IoResult Finish(Overlapped& done, uint32_t bytes, uint32_t error = syserr::kNone) {
  CompleteRequest(done, bytes, error);
  if (error != syserr::kNone) return {IoStatus::Failed, bytes, error};
  return {IoStatus::Done, bytes, 0};
}

IoResult Put32(MutableByteView out, uint32_t v, Overlapped& done) {
  if (out.size() < 4) return Finish(done, 0, syserr::kInvalidParameter);
  PutLe32(out.data(), v);
  return Finish(done, 4);
}

IoResult Put8(MutableByteView out, uint8_t v, Overlapped& done) {
  if (out.empty()) return Finish(done, 0, syserr::kInvalidParameter);
  out[0] = v;
  return Finish(done, 1);
}

// The product string descriptor is the device's name here; "" when it has none.
IoResult PutProductName(libusb_device_handle* h, MutableByteView out, Overlapped& done) {
  unsigned char text[256] = {};
  libusb_device_descriptor dd{};
  if (libusb_get_device_descriptor(libusb_get_device(h), &dd) == LIBUSB_SUCCESS && dd.iProduct != 0) {
    if (libusb_get_string_descriptor_ascii(h, dd.iProduct, text, sizeof text) < 0) text[0] = 0;
  }
  text[sizeof text - 1] = 0;
  libusb::PutName(reinterpret_cast<const char*>(text), out);
  return Finish(done, static_cast<uint32_t>(out.size()));
}

int LIBUSB_CALL OnDeviceLeft(libusb_context*, libusb_device* device, libusb_hotplug_event, void* driver) {
  static_cast<LibusbDriver*>(driver)->DeviceLeft(device);
  return 0;  // stay registered
}

}  // namespace

LibusbDriver::LibusbDriver(libusb_context* ctx) : ctx_(ctx) {
  if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0) {
    libusb_hotplug_callback_handle cb = 0;
    if (libusb_hotplug_register_callback(ctx_, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, LIBUSB_HOTPLUG_NO_FLAGS,
                                         kInstrumentVendorId, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                         OnDeviceLeft, this, &cb) == LIBUSB_SUCCESS)
      hotplug_ = cb;
  }
  events_ = std::thread([this] {
    while (!stop_) {
      timeval tv{1, 0};
      const int rc = libusb_handle_events_timeout_completed(ctx_, &tv, nullptr);
      // A broken context would otherwise spin this thread at full speed.
      if (rc < 0 && rc != LIBUSB_ERROR_INTERRUPTED && rc != LIBUSB_ERROR_TIMEOUT)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
}

LibusbDriver::~LibusbDriver() {
  std::map<Handle, std::shared_ptr<OpenDevice>> open;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open.swap(open_);
  }
  open.clear();  // cancels and waits for every transfer while events still flow
  if (hotplug_ != 0) libusb_hotplug_deregister_callback(ctx_, hotplug_);
  stop_ = true;
  libusb_interrupt_event_handler(ctx_);
  events_.join();
  libusb_exit(ctx_);
}

void LibusbDriver::DeviceLeft(libusb_device* device) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::set<libusb::OpenDevice*> marked;
  for (const auto& [h, dev] : open_) {
    if (libusb_get_device(dev->Handle()) != device || !marked.insert(dev.get()).second) continue;
    dev->MarkGone();
    std::fprintf(stderr, "zyrakusb: the instrument on USB bus %u, address %u was unplugged; its channel fails until "
                 "it is back and discovered again\n",
                 static_cast<unsigned>(libusb_get_bus_number(device)), static_cast<unsigned>(libusb_get_device_address(device)));
  }
}

void LibusbDriver::HintAccess() {
  if (hinted_.exchange(true)) return;
  std::fprintf(stderr,
               "zyrakusb: no permission to open the instrument's USB device; install "
               "60-zyrakusb.rules into /etc/udev/rules.d, reload udev and replug it "
               "(docs/linux-setup.md)\n");
}

int LibusbDriver::CountInterfaces(const Guid& cls) {
  if (cls != kInstrumentClass) return 0;
  libusb::DeviceList list(ctx_);
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(slots_.Update(list.Seen()));
}

Handle LibusbDriver::Open(const Guid& cls, int index) {
  if (cls != kInstrumentClass || index < 0) return kInvalidHandle;
  libusb::DeviceList list(ctx_);
  libusb_device* device = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the device this index was counted for: gone means gone, never the
    // instrument that moved up into its place.
    const auto at = slots_.Locate(static_cast<size_t>(index), list.Seen());
    if (!at) return kInvalidHandle;
    device = list.Instruments()[*at];
    if (const Handle shared = ShareOpenLocked(device); shared != kInvalidHandle) return shared;
  }
  // Opening, claiming and reading the serial number wait for libusb's event
  // handling (libusb_open and libusb_close take its lock, the string read is
  // a transfer the event thread completes), and the event thread may at that
  // moment be delivering a departure, which takes the table's lock: so none
  // of them runs under it.
  libusb_device_handle* uh = nullptr;
  int rc = libusb_open(device, &uh);
  bool claimed = false;
  std::optional<std::string> serial;
  if (rc == LIBUSB_SUCCESS) {
    libusb_set_auto_detach_kernel_driver(uh, 1);  // NOT_SUPPORTED off Linux: nothing to detach
    rc = libusb_claim_interface(uh, 0);
    claimed = rc == LIBUSB_SUCCESS;
    if (claimed) serial = ReadSerial(uh);
    if (claimed && !serial) rc = LIBUSB_ERROR_NOT_FOUND;  // unreadable: no proof it is the same instrument
  }
  Handle handle = kInvalidHandle;
  if (rc == LIBUSB_ERROR_BUSY) {
    // Claimed meanwhile, perhaps through this driver by another thread.
    std::lock_guard<std::mutex> lock(mutex_);
    handle = ShareOpenLocked(device);
  }
  if (rc == LIBUSB_SUCCESS) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!slots_.CheckSerial(static_cast<size_t>(index), *serial)) {
      rc = LIBUSB_ERROR_NOT_FOUND;
    } else if (Handle shared = ShareOpenLocked(device); shared != kInvalidHandle) {
      handle = shared;  // another thread opened it meanwhile: this second claim goes
    } else {
      handle = nextHandle_++;
      auto dev = std::make_shared<OpenDevice>(uh);
      dev->Attach(handle);
      open_.emplace(handle, std::move(dev));
      return handle;
    }
  }
  if (uh != nullptr) {
    if (claimed) libusb_release_interface(uh, 0);
    libusb_close(uh);
  }
  if (rc == LIBUSB_ERROR_ACCESS) HintAccess();
  return handle;
}

Handle LibusbDriver::ShareOpenLocked(libusb_device* device) {
  // A device already open through another handle is shared: its interface
  // can be claimed only once.
  for (const auto& [h, dev] : open_) {
    if (libusb_get_device(dev->Handle()) != device) continue;
    const Handle handle = nextHandle_++;
    dev->Attach(handle);
    open_.emplace(handle, dev);
    return handle;
  }
  return kInvalidHandle;
}

std::optional<std::string> LibusbDriver::ReadSerial(libusb_device_handle* uh) {
  libusb_device_descriptor dd{};
  if (libusb_get_device_descriptor(libusb_get_device(uh), &dd) != LIBUSB_SUCCESS) return std::nullopt;
  unsigned char text[256] = {};
  if (dd.iSerialNumber != 0 && libusb_get_string_descriptor_ascii(uh, dd.iSerialNumber, text, sizeof text) < 0)
    return std::nullopt;
  text[sizeof text - 1] = 0;
  return std::string(reinterpret_cast<const char*>(text));
}

void LibusbDriver::Close(Handle h) {
  std::shared_ptr<OpenDevice> dev;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = open_.find(h);
    if (it == open_.end()) return;
    dev = std::move(it->second);
    open_.erase(it);
  }
  dev->Detach(h);
  dev->CancelAndWait(-1, h);
  // The device closes with its last reference: another handle to it, or a
  // request still running on another thread, keeps it open until then.
}

std::shared_ptr<OpenDevice> LibusbDriver::Find(Handle h) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = open_.find(h);
  return it == open_.end() ? nullptr : it->second;
}

IoResult LibusbDriver::Control(Handle h, uint32_t code, ByteView in, MutableByteView out, Overlapped& done) {
  const std::shared_ptr<OpenDevice> dev = Find(h);
  if (!dev) return Finish(done, 0, syserr::kInvalidHandle);
  libusb_device_handle* uh = dev->Handle();
  switch (code) {
    case ioctl::kGetDriverVersion: {
      const libusb_version* v = libusb_get_version();
      return Put32(out, libusb::VersionWord(v->major, v->minor, v->micro), done);
    }
    case ioctl::kGetUsbdiVersion: return Put32(out, 0, done);
    case ioctl::kGetAltInterface: return Put8(out, 0, done);
    case ioctl::kGetAddress: return Put8(out, libusb_get_device_address(libusb_get_device(uh)), done);
    case ioctl::kGetDeviceName:
    case ioctl::kGetFriendlyName: return PutProductName(uh, out, done);
    case ioctl::kGetSpeed: return Put32(out, libusb::SpeedCode(libusb_get_device_speed(libusb_get_device(uh))), done);
    case ioctl::kCyclePort:
      // Nothing may be in flight across a reset; the device may come back at
      // a new address, after which this handle only reports it gone.
      dev->CancelAndWait(-1);
      return Finish(done, 0, libusb::SystemError(libusb_reset_device(uh)));
    case ioctl::kAbortPipe:
      if (in.empty()) return Finish(done, 0, syserr::kInvalidParameter);
      // A cancel the device never answered: its transfer is failed, and so
      // is the abort, so nobody takes a vanished device for a quiet one.
      if (!dev->CancelAndWait(in[0])) return Finish(done, 0, syserr::kDeviceNotConnected);
      return Finish(done, 0);
    case ioctl::kControlTransfer: return ControlTransfer(*dev, in, out, done);
    case ioctl::kBufferedTransfer: return DataTransfer(*dev, h, true, in, out, done);
    case ioctl::kDirectTransfer: return DataTransfer(*dev, h, false, in, out, done);
    default: return Finish(done, 0, syserr::kInvalidParameter);
  }
}

IoResult LibusbDriver::ControlTransfer(OpenDevice& dev, ByteView in, MutableByteView out, Overlapped& done) {
  const auto s = libusb::ParseControl(in, out);
  if (!s) return Finish(done, 0, syserr::kInvalidParameter);
  // libusb only reads the data stage of a host-to-device request (it copies
  // it into its own setup buffer), so handing it `in` is safe.
  uint8_t* data = s->toHost ? out.data() + kRequestBlockSize : const_cast<uint8_t*>(in.data() + kRequestBlockSize);
  const int rc = libusb_control_transfer(dev.Handle(), s->requestType, s->request, s->value, s->index, data, s->length,
                                         s->timeoutMs);
  if (rc >= 0) return Finish(done, libusb::BytesReported(kRequestBlockSize, rc));
  if (rc == LIBUSB_ERROR_PIPE) PutLe32(out.data() + kRequestBlockUsbdStatus, kUsbdStatusStall);
  return Finish(done, kRequestBlockSize, libusb::SystemError(rc));
}

IoResult LibusbDriver::DataTransfer(OpenDevice& dev, Handle h, bool buffered, ByteView in, MutableByteView out, Overlapped& done) {
  const auto r = libusb::ParseData(buffered, in, out);
  if (!r) return Finish(done, 0, syserr::kInvalidParameter);
  return dev.Submit(h, *r, done);
}

std::unique_ptr<KernelDriver> MakeLibusbDriver() {
  libusb_context* ctx = nullptr;
  if (libusb_init(&ctx) != LIBUSB_SUCCESS) return nullptr;
  return std::make_unique<LibusbDriver>(ctx);
}

}  // namespace zyrak
