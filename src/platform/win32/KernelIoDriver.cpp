#include "KernelIoDriver.h"

#include <setupapi.h>

#include <vector>

#include "platform/Completion.h"
#include "platform/SystemDriver.h"

namespace zyrak {

namespace {

GUID ToWindows(const Guid& g) {
  GUID w{};
  w.Data1 = g.data1;
  w.Data2 = g.data2;
  w.Data3 = g.data3;
  for (int i = 0; i < 8; ++i) w.Data4[i] = g.data4[i];
  return w;
}

}  // namespace

struct KernelIoDriver::PendingRequest {
  OVERLAPPED ov{};
  HANDLE file = INVALID_HANDLE_VALUE;
  HANDLE wait = nullptr;
  Overlapped* done = nullptr;
  KernelIoDriver* driver = nullptr;
};

std::string InterfacePath(const Guid& cls, int index) {
  const GUID guid = ToWindows(cls);
  HDEVINFO set = SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return {};
  std::string path;
  SP_DEVICE_INTERFACE_DATA iface{};
  iface.cbSize = sizeof iface;
  if (index >= 0 && SetupDiEnumDeviceInterfaces(set, nullptr, &guid, static_cast<DWORD>(index), &iface)) {
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailA(set, &iface, nullptr, 0, &size, nullptr);
    if (size >= sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) {
      std::vector<uint8_t> buffer(size);
      auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
      detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
      if (SetupDiGetDeviceInterfaceDetailA(set, &iface, detail, size, nullptr, nullptr)) path = detail->DevicePath;
    }
  }
  SetupDiDestroyDeviceInfoList(set);
  return path;
}

// Counted one by one until the system reports no more items.
int KernelIoDriver::CountInterfaces(const Guid& cls) {
  if (cls != kInstrumentClass) return 0;
  const GUID guid = ToWindows(cls);
  HDEVINFO set = SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  SP_DEVICE_INTERFACE_DATA iface{};
  iface.cbSize = sizeof iface;
  while (SetupDiEnumDeviceInterfaces(set, nullptr, &guid, static_cast<DWORD>(count), &iface)) ++count;
  SetupDiDestroyDeviceInfoList(set);
  return count;
}

Handle KernelIoDriver::Open(const Guid& cls, int index) {
  if (cls != kInstrumentClass) return kInvalidHandle;
  const std::string path = InterfacePath(cls, index);
  if (path.empty()) return kInvalidHandle;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kInvalidHandle;
  std::lock_guard<std::mutex> lock(mutex_);
  const Handle h = next_++;
  open_[h] = file;
  return h;
}

// Every pending request of the handle is cancelled and has completed (as
// aborted) before the handle goes, so none reads a closed handle's result.
void KernelIoDriver::Close(Handle h) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = open_.find(h);
  if (it == open_.end()) return;
  HANDLE file = it->second;
  open_.erase(it);
  CancelIoEx(file, nullptr);
  requestsFinished_.wait(lock, [&] {
    for (const auto& [record, request] : pending_)
      if (request->file == file) return false;
    return true;
  });
  lock.unlock();
  CloseHandle(file);
}

KernelIoDriver::~KernelIoDriver() {
  std::vector<Handle> handles;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [h, file] : open_) handles.push_back(h);
  }
  for (Handle h : handles) Close(h);
}

HANDLE KernelIoDriver::Lookup(Handle h) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = open_.find(h);
  return it == open_.end() ? INVALID_HANDLE_VALUE : it->second;
}

// Notified under the lock: a Close woken by it cannot return, and its
// driver cannot be destroyed, while the notification is still running.
void KernelIoDriver::RequestDone(PendingRequest* request) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.erase(request->done);
  requestsFinished_.notify_all();
}

namespace {

// Runs on a thread of the system's pool once the request's event is set.
void CALLBACK RequestCompleted(void* context, BOOLEAN) {
  auto* request = static_cast<KernelIoDriver::PendingRequest*>(context);
  DWORD bytes = 0;
  const DWORD error = GetOverlappedResult(request->file, &request->ov, &bytes, FALSE) ? 0 : GetLastError();
  Overlapped* done = request->done;
  // Takes the driver's lock, so the registration that set `wait` is over;
  // after it the handle may be closed and the driver gone.
  request->driver->RequestDone(request);
  UnregisterWaitEx(request->wait, nullptr);  // from the callback itself: does not wait
  CloseHandle(request->ov.hEvent);
  delete request;
  CompleteRequest(*done, bytes, error);
}

}  // namespace

IoResult KernelIoDriver::Control(Handle h, uint32_t code, ByteView in, MutableByteView out, Overlapped& done) {
  HANDLE file = Lookup(h);
  if (file == INVALID_HANDLE_VALUE) {
    CompleteRequest(done, 0, syserr::kInvalidHandle);
    return {IoStatus::Failed, 0, syserr::kInvalidHandle};
  }
  auto* request = new PendingRequest;
  request->ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  request->file = file;
  request->done = &done;
  request->driver = this;
  // The in-buffer is only read; DeviceIoControl's prototype is not const.
  void* inData = const_cast<uint8_t*>(in.data());
  DWORD bytes = 0;
  if (request->ov.hEvent != nullptr &&
      DeviceIoControl(file, code, inData, static_cast<DWORD>(in.size()), out.data(), static_cast<DWORD>(out.size()),
                      &bytes, &request->ov)) {
    GetOverlappedResult(file, &request->ov, &bytes, FALSE);
    CloseHandle(request->ov.hEvent);
    delete request;
    CompleteRequest(done, bytes, syserr::kNone);
    return {IoStatus::Done, bytes, syserr::kNone};
  }
  const DWORD error = GetLastError();
  if (error != ERROR_IO_PENDING) {
    if (request->ov.hEvent != nullptr) CloseHandle(request->ov.hEvent);
    delete request;
    CompleteRequest(done, 0, error);
    return {IoStatus::Failed, 0, error};
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_[&done] = request;
    // Registered under the lock: the callback's RequestDone takes it too, so
    // `wait` is set before the callback reads it.
    if (!RegisterWaitForSingleObject(&request->wait, request->ov.hEvent, RequestCompleted, request, INFINITE,
                                     WT_EXECUTEONLYONCE)) {
      // Without a waiter nobody would finish it: wait here instead.
      pending_.erase(&done);
      GetOverlappedResult(file, &request->ov, &bytes, TRUE);
      const DWORD late = GetOverlappedResult(file, &request->ov, &bytes, FALSE) ? 0 : GetLastError();
      CloseHandle(request->ov.hEvent);
      delete request;
      CompleteRequest(done, bytes, late);
      return {late == 0 ? IoStatus::Done : IoStatus::Failed, bytes, late};
    }
  }
  return {IoStatus::Pending, 0, syserr::kIoPending};
}

void KernelIoDriver::Cancel(Handle, Overlapped& done) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = pending_.find(&done);
  if (it != pending_.end()) CancelIoEx(it->second->file, &it->second->ov);
}

std::unique_ptr<KernelDriver> MakeSystemDriver() { return std::make_unique<KernelIoDriver>(); }

}  // namespace zyrak
