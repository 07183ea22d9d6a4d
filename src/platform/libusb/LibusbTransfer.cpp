#include "platform/libusb/LibusbTransfer.h"

#include <climits>
#include <cstring>
#include <vector>

#include "platform/Completion.h"
#include "platform/Event.h"
#include "platform/LittleEndian.h"
#include "platform/RequestBlock.h"

namespace zyrak::libusb {

struct PendingTransfer {
  OpenDevice* device = nullptr;
  uint64_t id = 0;
  zyrak::Handle owner = kInvalidHandle;
  libusb_transfer* transfer = nullptr;
  Overlapped* done = nullptr;
  uint8_t endpoint = 0;
  uint32_t offset = 0;
  uint8_t* usbdStatus = nullptr;
  std::vector<uint8_t> copy;  // OUT data whose `in` buffer may not outlive the call
};

namespace {

size_t Slot(uint8_t endpoint) { return (endpoint & 0x0Fu) | ((endpoint & 0x80u) >> 3); }

}  // namespace

OpenDevice::OpenDevice(libusb_device_handle* h) : handle_(h) {
  types_.fill(LIBUSB_TRANSFER_TYPE_BULK);
  libusb_config_descriptor* cfg = nullptr;
  if (libusb_get_active_config_descriptor(libusb_get_device(h), &cfg) != LIBUSB_SUCCESS) return;
  if (cfg->bNumInterfaces > 0 && cfg->interface[0].num_altsetting > 0) {
    const libusb_interface_descriptor& alt = cfg->interface[0].altsetting[0];
    for (int i = 0; i < alt.bNumEndpoints; ++i) {
      const libusb_endpoint_descriptor& e = alt.endpoint[i];
      types_[Slot(e.bEndpointAddress)] = e.bmAttributes & 0x3u;
    }
  }
  libusb_free_config_descriptor(cfg);
}

OpenDevice::~OpenDevice() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    owners_.clear();
  }
  CancelAndWait(-1);
  libusb_release_interface(handle_, 0);
  libusb_close(handle_);
}

uint8_t OpenDevice::TransferType(uint8_t endpoint) const { return types_[Slot(endpoint)]; }

void OpenDevice::Attach(zyrak::Handle owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  owners_.insert(owner);
}

void OpenDevice::Detach(zyrak::Handle owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  owners_.erase(owner);
}

IoResult OpenDevice::Submit(zyrak::Handle owner, const DataRequest& r, Overlapped& done) {
  auto fail = [&](uint32_t error) -> IoResult {
    CompleteRequest(done, r.offset, error);
    return {IoStatus::Failed, r.offset, error};
  };
  const uint8_t type = TransferType(r.endpoint);
  if (type != LIBUSB_TRANSFER_TYPE_BULK && type != LIBUSB_TRANSFER_TYPE_INTERRUPT)
    return fail(syserr::kInvalidParameter);  // control and isochronous pipes take no data requests

  auto p = std::make_unique<PendingTransfer>();
  p->device = this;
  p->done = &done;
  p->owner = owner;
  p->endpoint = r.endpoint;
  p->offset = r.offset;
  p->usbdStatus = r.usbdStatus;
  uint8_t* data = r.buffer.data();
  size_t length = r.buffer.size();
  if (r.buffer.empty() && !r.copyFrom.empty()) {
    p->copy.assign(r.copyFrom.begin(), r.copyFrom.end());
    data = p->copy.data();
    length = p->copy.size();
  }
  p->transfer = libusb_alloc_transfer(0);
  if (p->transfer == nullptr) return fail(syserr::kGenFailure);
  if (type == LIBUSB_TRANSFER_TYPE_INTERRUPT)
    libusb_fill_interrupt_transfer(p->transfer, handle_, r.endpoint, data, static_cast<int>(length), OnComplete, p.get(), 0);
  else
    libusb_fill_bulk_transfer(p->transfer, handle_, r.endpoint, data, static_cast<int>(length), OnComplete, p.get(), 0);

  // Registered and submitted under the lock: an abort or close arriving
  // meanwhile must either not see the transfer or find it truly in flight, or
  // it would wait for a callback that never comes. A closed handle starts
  // nothing, so its close leaves nothing behind.
  std::unique_lock<std::mutex> lock(mutex_);
  const bool open = owners_.count(owner) != 0;
  const int rc = open ? libusb_submit_transfer(p->transfer) : LIBUSB_ERROR_OTHER;
  if (rc != LIBUSB_SUCCESS) {
    lock.unlock();
    libusb_free_transfer(p->transfer);
    return fail(open ? SystemError(rc) : syserr::kInvalidHandle);
  }
  p->id = ++submitted_;
  pending_.emplace(p->id, p.get());
  p.release();
  return {IoStatus::Pending, 0, syserr::kIoPending};
}

void LIBUSB_CALL OpenDevice::OnComplete(libusb_transfer* t) {
  std::unique_ptr<PendingTransfer> p(static_cast<PendingTransfer*>(t->user_data));
  OpenDevice& dev = *p->device;
  const uint32_t error = SystemErrorForStatus(t->status);
  if (t->status == LIBUSB_TRANSFER_STALL && p->usbdStatus != nullptr) PutLe32(p->usbdStatus, kUsbdStatusStall);
  CompleteRequest(*p->done, BytesReported(p->offset, t->actual_length), error);

  std::lock_guard<std::mutex> lock(dev.mutex_);
  dev.pending_.erase(p->id);
  libusb_free_transfer(t);
  dev.settled_.notify_all();
}

void OpenDevice::CancelAndWait(int endpoint, zyrak::Handle owner) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto matches = [&](const PendingTransfer* p) {
    return (endpoint < 0 || p->endpoint == endpoint) && (owner == kInvalidHandle || p->owner == owner);
  };
  std::vector<uint64_t> cancelled;
  for (const auto& [id, p] : pending_) {
    if (!matches(p)) continue;
    // NOT_FOUND means it is already finishing: its callback still comes.
    libusb_cancel_transfer(p->transfer);
    cancelled.push_back(id);
  }
  // Only the transfers cancelled here are waited for (by number, not address:
  // a record's memory may be reused by a transfer another thread submits
  // meanwhile, which is not this abort's business).
  settled_.wait(lock, [&] {
    for (uint64_t id : cancelled)
      if (pending_.count(id) != 0) return false;
    return true;
  });
}

}  // namespace zyrak::libusb
