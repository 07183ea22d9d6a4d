/*
 * Emulates a device node's usbfs ioctls. Each request arrives through the handle-ioctl signal, and
 * Handle dispatches it under the mutex. Control and bulk OUT URBs complete at once. Bulk IN URBs
 * wait in waiting_ until Progress gets bytes from the model. Every completion goes to done_, from
 * which Reap hands it back. Progress runs on each ioctl and on each ReadInFlight call, so a frame
 * that becomes due is delivered at the library's next poll.
 */
#include "UsbfsDevice.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace usbfs {

namespace {

constexpr uint8_t kGetDescriptor = 6;

usbdevfs_urb* UrbOf(UMockdevIoctlData* d) { return reinterpret_cast<usbdevfs_urb*>(d->data); }

}  // namespace

UsbfsDevice::UsbfsDevice(DeviceIdentity id, InstrumentModel model)
    : id_(std::move(id)), model_(std::move(model)), handler_(umockdev_ioctl_base_new()) {
  // The device pointer is the signal's user data, so the destructor disconnects before anything is
  // freed.
  g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&UsbfsDevice::OnIoctl), this);
}

UsbfsDevice::~UsbfsDevice() {
  g_signal_handlers_disconnect_by_data(handler_, this);
  std::lock_guard<std::mutex> lock(mutex_);
  // Both queues hold references that are dropped here.
  for (Urb& u : waiting_) Release(u);
  for (Urb& u : done_) Release(u);
  g_object_unref(handler_);
}

void UsbfsDevice::Release(Urb& u) {
  if (u.buffer != nullptr) g_object_unref(u.buffer);
  if (u.urb != nullptr) g_object_unref(u.urb);
  u = {};
}

gboolean UsbfsDevice::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
  static_cast<UsbfsDevice*>(self)->Handle(client);
  return TRUE;
}

void UsbfsDevice::Handle(UMockdevIoctlClient* client) {
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  long result = 0;
  int err = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Requests are counted before any check, so those rejected after an unplug are counted too.
    ++counts_[_IOC_NR(request) & 0xFF];
    Progress();
    const bool reap = request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY;
    // After an unplug, only reaps succeed, and only while completions remain, so the library can
    // still collect the -ESHUTDOWN URBs. Everything else fails with ENODEV.
    if (gone_ && !(reap && !done_.empty())) {
      result = -1;
      err = ENODEV;
    } else if (request == USBDEVFS_GET_CAPABILITIES) {
      GError* e = nullptr;
      UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(uint32_t), &e);
      if (caps == nullptr) {
        g_clear_error(&e);
        result = -1;
        err = EFAULT;
      } else {
        const uint32_t v = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                           USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
        std::memcpy(caps->data, &v, sizeof v);
        g_object_unref(caps);
      }
    } else if (request == USBDEVFS_GETDRIVER || request == USBDEVFS_IOCTL) {
      result = -1;
      err = ENODATA;  // no kernel driver holds the interface, so none is disconnected
    } else if (request == USBDEVFS_CLAIMINTERFACE || request == USBDEVFS_RELEASEINTERFACE ||
               request == USBDEVFS_RESET || request == USBDEVFS_SETINTERFACE || request == USBDEVFS_CLEAR_HALT ||
               request == USBDEVFS_SETCONFIGURATION) {
      result = 0;
    } else if (request == USBDEVFS_SUBMITURB) {
      result = Submit(arg, err);
    } else if (reap) {
      result = Reap(arg, err);
    } else if (request == USBDEVFS_DISCARDURB) {
      result = Discard(arg, err);
    } else {
      result = -1;
      err = ENOTTY;
    }
  }
  umockdev_ioctl_client_complete(client, result, err);
}

long UsbfsDevice::Submit(UMockdevIoctlData* arg, int& err) {
  GError* e = nullptr;
  Urb u;
  u.urb = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), &e);
  if (u.urb == nullptr) {
    g_clear_error(&e);
    err = EFAULT;
    return -1;
  }
  usbdevfs_urb* urb = UrbOf(u.urb);
  if (urb->buffer_length < 0) {
    Release(u);
    err = EINVAL;
    return -1;
  }
  // The URB's buffer field points into the caller's memory, and it is resolved for buffer_length
  // bytes so that data can be read from it and written to it.
  u.buffer = umockdev_ioctl_data_resolve(u.urb, offsetof(usbdevfs_urb, buffer),
                                         static_cast<gsize>(urb->buffer_length), &e);
  if (u.buffer == nullptr) {
    g_clear_error(&e);
    Release(u);
    err = EFAULT;
    return -1;
  }
  urb = UrbOf(u.urb);
  if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
    Control(u);
  } else if (urb->type != USBDEVFS_URB_TYPE_BULK) {
    Release(u);
    err = EINVAL;
    return -1;
  } else if ((urb->endpoint & 0x80) == 0) {
    if (urb->endpoint != id_.bulkOut) {
      Release(u);
      err = ENOENT;  // no such endpoint
      return -1;
    }
    // An OUT URB completes at once with its full length, after the whole buffer has gone to the
    // model.
    model_.Receive(u.buffer->data, static_cast<size_t>(urb->buffer_length), Clock::now());
    Finish(u, 0, urb->buffer_length);
  } else {
    if (urb->endpoint != id_.bulkIn) {
      Release(u);
      err = ENOENT;
      return -1;
    }
    // An IN URB waits, and it is filled right away if the model already has data.
    waiting_.push_back(u);
    Progress();
  }
  return 0;
}

void UsbfsDevice::Control(Urb& u) {
  usbdevfs_urb* urb = UrbOf(u.urb);
  const uint8_t* setup = u.buffer->data;
  if (urb->buffer_length < 8) {
    Finish(u, -EPIPE, 0);
    return;
  }
  const uint8_t requestType = setup[0], request = setup[1];
  // Setup bytes 2 and 3 are the low and high bytes of wValue: the descriptor index and the
  // descriptor type.
  const uint8_t index = setup[2], type = setup[3];
  const uint16_t length = Le16(&setup[6]);
  if (requestType != 0x80 || request != kGetDescriptor) {
    // Vendor requests are taken and not answered with data; the model does
    // not act on them.
    Finish(u, (requestType & 0x80) != 0 ? -EPIPE : 0, 0);
    return;
  }
  Bytes d = type == 1 ? DeviceDescriptor(id_) : type == 2 ? ConfigurationDescriptor(id_)
                      : type == 3 ? StringDescriptor(id_, index) : Bytes{};
  if (d.empty()) {
    Finish(u, -EPIPE, 0);  // a stall, as a device answers a descriptor it lacks
    return;
  }
  // Data follows the 8-byte setup packet and is capped by the descriptor size, wLength and the
  // room left. A 9-byte request for the 32-byte configuration gets 9 bytes.
  const size_t n = std::min<size_t>({d.size(), length, static_cast<size_t>(urb->buffer_length - 8)});
  std::memcpy(u.buffer->data + 8, d.data(), n);
  Finish(u, 0, static_cast<int>(n));
}

void UsbfsDevice::Progress() {
  if (gone_) return;
  const auto now = Clock::now();
  while (!waiting_.empty()) {
    Urb& u = waiting_.front();
    // URBs are served in submission order, and the first one the model cannot fill stops the rest.
    const auto data = model_.Deliver(static_cast<size_t>(UrbOf(u.urb)->buffer_length), now);
    if (!data) return;
    std::memcpy(u.buffer->data, data->data(), data->size());
    Urb done = u;
    waiting_.pop_front();
    Finish(done, 0, static_cast<int>(data->size()));
  }
}

void UsbfsDevice::Finish(Urb u, int status, int actual) {
  usbdevfs_urb* urb = UrbOf(u.urb);
  urb->status = status;
  urb->actual_length = actual;
  done_.push_back(u);
}

long UsbfsDevice::Reap(UMockdevIoctlData* arg, int& err) {
  if (done_.empty()) {
    err = EAGAIN;  // REAPURB would block; the library polls with REAPURBNDELAY
    return -1;
  }
  GError* e = nullptr;
  UMockdevIoctlData* slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), &e);
  if (slot == nullptr) {
    g_clear_error(&e);
    err = EFAULT;
    return -1;
  }
  Urb u = done_.front();
  done_.pop_front();
  // The slot is set to point at the URB as it was submitted, and then the references are dropped.
  umockdev_ioctl_data_set_ptr(slot, 0, u.urb);
  g_object_unref(slot);
  Release(u);
  return 0;
}

long UsbfsDevice::Discard(UMockdevIoctlData* arg, int& err) {
  const gulong target = *reinterpret_cast<const gulong*>(arg->data);
  // The URB is found by the address the client submitted it from. Only a waiting URB can be
  // discarded, and it completes with -ENOENT, to be reaped like any other.
  auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Urb& u) { return u.urb->client_addr == target; });
  if (it == waiting_.end()) {
    err = EINVAL;  // already complete: it is reaped as it is
    return -1;
  }
  Urb u = *it;
  waiting_.erase(it);
  Finish(u, -ENOENT, 0);
  return 0;
}

void UsbfsDevice::Unplug() {
  std::lock_guard<std::mutex> lock(mutex_);
  gone_ = true;
  while (!waiting_.empty()) {
    Urb u = waiting_.front();
    waiting_.pop_front();
    // Every waiting URB moves to done_, so the library can still reap it after gone_ is set.
    Finish(u, -ESHUTDOWN, 0);
  }
}

bool UsbfsDevice::Settled() {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_.empty() && done_.empty();
}

bool UsbfsDevice::ReadInFlight() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Progress runs first, so a read the model can now answer does not count as in flight.
  Progress();
  return !waiting_.empty();
}

int UsbfsDevice::Requests(uint8_t number) {
  std::lock_guard<std::mutex> lock(mutex_);
  return counts_[number];
}

}  // namespace usbfs
