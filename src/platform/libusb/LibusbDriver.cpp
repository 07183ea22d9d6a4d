#include "platform/libusb/LibusbDriver.h"

#include <libusb.h>

#include <chrono>
#include <cstdio>

#include "platform/Completion.h"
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

}  // namespace

LibusbDriver::LibusbDriver(libusb_context* ctx) : ctx_(ctx) {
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
  stop_ = true;
  libusb_interrupt_event_handler(ctx_);
  events_.join();
  libusb_exit(ctx_);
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
  return static_cast<int>(list.Instruments().size());
}

Handle LibusbDriver::Open(const Guid& cls, int index) {
  if (cls != kInstrumentClass || index < 0) return kInvalidHandle;
  libusb::DeviceList list(ctx_);
  if (static_cast<size_t>(index) >= list.Instruments().size()) return kInvalidHandle;
  libusb_device* device = list.Instruments()[static_cast<size_t>(index)];

  std::lock_guard<std::mutex> lock(mutex_);
  const Handle handle = nextHandle_;
  // A device already open through another handle is shared: its interface
  // can be claimed only once.
  for (const auto& [h, dev] : open_) {
    if (libusb_get_device(dev->Handle()) != device) continue;
    dev->Attach(handle);
    open_.emplace(handle, dev);
    ++nextHandle_;
    return handle;
  }
  libusb_device_handle* uh = nullptr;
  int rc = libusb_open(device, &uh);
  if (rc == LIBUSB_SUCCESS) {
    libusb_set_auto_detach_kernel_driver(uh, 1);  // NOT_SUPPORTED off Linux: nothing to detach
    rc = libusb_claim_interface(uh, 0);
    if (rc != LIBUSB_SUCCESS) libusb_close(uh);
  }
  if (rc != LIBUSB_SUCCESS) {
    if (rc == LIBUSB_ERROR_ACCESS) HintAccess();
    return kInvalidHandle;
  }
  auto dev = std::make_shared<OpenDevice>(uh);
  dev->Attach(handle);
  open_.emplace(handle, std::move(dev));
  ++nextHandle_;
  return handle;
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
      dev->CancelAndWait(in[0]);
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
