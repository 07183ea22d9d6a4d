#include "platform/libusb/LibusbTransfer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/Completion.h"
#include "platform/Event.h"
#include "platform/LittleEndian.h"
#include "platform/RequestBlock.h"

namespace zyrak::libusb {

struct PendingTransfer {
  std::shared_ptr<TransferLedger> ledger;
  uint64_t id = 0;
  libusb_transfer* transfer = nullptr;
  uint32_t offset = 0;
  uint8_t* usbdStatus = nullptr;
  // IN data lands here first and is copied to `dest` on completion, so a
  // transfer given up on never writes into a buffer its requester freed.
  MutableByteView dest;
  std::vector<uint8_t> data;  // the bounce buffer, or OUT data whose `in` may not outlive the call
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
    std::lock_guard<std::mutex> lock(ownersMutex_);
    owners_.clear();
  }
  // A transfer still in flight after the bounded wait is dropped by
  // libusb_close without a callback; it and its buffer are then leaked,
  // which is the price of never hanging on a vanished device.
  CancelAndWait(-1);
  libusb_release_interface(handle_, 0);
  libusb_close(handle_);
}

uint8_t OpenDevice::TransferType(uint8_t endpoint) const { return types_[Slot(endpoint)]; }

void OpenDevice::Attach(zyrak::Handle owner) {
  std::lock_guard<std::mutex> lock(ownersMutex_);
  owners_.insert(owner);
}

void OpenDevice::Detach(zyrak::Handle owner) {
  std::lock_guard<std::mutex> lock(ownersMutex_);
  owners_.erase(owner);
}

IoResult OpenDevice::Submit(zyrak::Handle owner, const DataRequest& r, Overlapped& done) {
  auto fail = [&](uint32_t error) -> IoResult {
    CompleteRequest(done, r.offset, error);
    return {IoStatus::Failed, r.offset, error};
  };
  if (gone_) return fail(syserr::kDeviceNotConnected);  // no time-out wait for a device that left
  const uint8_t type = TransferType(r.endpoint);
  if (type != LIBUSB_TRANSFER_TYPE_BULK && type != LIBUSB_TRANSFER_TYPE_INTERRUPT)
    return fail(syserr::kInvalidParameter);  // control and isochronous pipes take no data requests

  auto p = std::make_unique<PendingTransfer>();
  p->ledger = ledger_;
  p->offset = r.offset;
  p->usbdStatus = r.usbdStatus;
  if (r.toHost()) {
    p->dest = r.buffer;
    p->data.resize(r.buffer.size());
  } else if (r.buffer.empty()) {
    p->data.assign(r.copyFrom.begin(), r.copyFrom.end());
  } else {
    p->data.assign(r.buffer.begin(), r.buffer.end());
  }
  p->transfer = libusb_alloc_transfer(0);
  if (p->transfer == nullptr) return fail(syserr::kGenFailure);
  const int length = static_cast<int>(p->data.size());
  if (type == LIBUSB_TRANSFER_TYPE_INTERRUPT)
    libusb_fill_interrupt_transfer(p->transfer, handle_, r.endpoint, p->data.data(), length, OnComplete, p.get(), 0);
  else
    libusb_fill_bulk_transfer(p->transfer, handle_, r.endpoint, p->data.data(), length, OnComplete, p.get(), 0);

  bool open = false;
  {
    std::lock_guard<std::mutex> lock(ownersMutex_);
    open = owners_.count(owner) != 0;
  }
  if (!open) {
    // A closed handle starts nothing, so its close leaves nothing behind.
    libusb_free_transfer(p->transfer);
    return fail(syserr::kInvalidHandle);
  }
  // Registered and submitted under the ledger's lock: an abort or close
  // arriving meanwhile must either not see the transfer or find it truly in
  // flight. The number is given before the submit: a transfer the device
  // takes at once completes on the event thread, which reads it, while this
  // thread may still be inside libusb_submit_transfer.
  auto lock = ledger_->Lock();
  p->id = ledger_->AddLocked({r.endpoint, owner, &done, p->transfer});
  const int rc = libusb_submit_transfer(p->transfer);
  if (rc != LIBUSB_SUCCESS) {
    ledger_->ForgetLocked(p->id);
    lock.unlock();
    libusb_free_transfer(p->transfer);
    return fail(SystemError(rc));
  }
  p.release();
  return {IoStatus::Pending, 0, syserr::kIoPending};
}

void LIBUSB_CALL OpenDevice::OnComplete(libusb_transfer* t) {
  std::unique_ptr<PendingTransfer> p(static_cast<PendingTransfer*>(t->user_data));
  p->ledger->Finish(p->id, [&](Overlapped& done) {
    const size_t moved = t->actual_length > 0 ? static_cast<size_t>(t->actual_length) : 0;
    if (!p->dest.empty() && moved > 0) std::memcpy(p->dest.data(), p->data.data(), std::min(moved, p->dest.size()));
    if (t->status == LIBUSB_TRANSFER_STALL && p->usbdStatus != nullptr) PutLe32(p->usbdStatus, kUsbdStatusStall);
    CompleteRequest(done, BytesReported(p->offset, t->actual_length), SystemErrorForStatus(t->status));
  });
  libusb_free_transfer(t);
}

void OpenDevice::MarkGone() {
  gone_ = true;
  // Only cancelled: this runs on the event thread, which must go on to
  // deliver the callbacks, so it never waits for them.
  ledger_->CancelAndWait([](const TransferLedger::Entry&) { return true; },
                         [](void* t) { libusb_cancel_transfer(static_cast<libusb_transfer*>(t)); },
                         std::chrono::milliseconds(0), syserr::kDeviceNotConnected);
}

bool OpenDevice::CancelAndWait(int endpoint, zyrak::Handle owner) {
  return ledger_->CancelAndWait(
      [&](const TransferLedger::Entry& e) {
        return (endpoint < 0 || e.endpoint == endpoint) && (owner == kInvalidHandle || e.owner == owner);
      },
      // NOT_FOUND means it is already finishing: its callback still comes.
      [](void* t) { libusb_cancel_transfer(static_cast<libusb_transfer*>(t)); }, kCancelWait,
      syserr::kDeviceNotConnected);
}

}  // namespace zyrak::libusb
