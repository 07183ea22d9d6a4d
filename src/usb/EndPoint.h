// Endpoint objects of an open device. TransferData moves one buffer through
// the driver synchronously: begin the request, wait for it at most TimeOut ms
// (aborting the endpoint's transfers when the time is up), finish it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Event.h"
#include "platform/KernelDriver.h"
#include "platform/RequestBlock.h"
#include "usb/RequestKeeper.h"
#include "usb/TransferOutcome.h"

namespace zyrak {

class Clock;

// Endpoint descriptor fields the objects are built from.
struct EndpointDescriptor {
  uint8_t bLength = 7;
  uint8_t bDescriptorType = 5;
  uint8_t bEndpointAddress = 0;
  uint8_t bmAttributes = 0;
  uint16_t wMaxPacketSize = 0;
  uint8_t bInterval = 0;
  // Super-speed companion, when present.
  bool hasCompanion = false;
  uint8_t ssMaxBurst = 0;
  uint8_t ssAttributes = 0;
  uint16_t ssBytesPerInterval = 0;
};

// What one begun transfer needs until it is finished: its own event and
// completion record, and the request block (a direct transfer's block lives
// here; a buffered one points into a buffer the endpoint keeps between
// transfers, so a transfer allocates nothing). TransferData does not return
// before the driver has completed the request, so none of it is left behind.
struct TransferContext {
  Event done{/*manualReset=*/false};
  Overlapped overlapped;
  std::array<uint8_t, kRequestBlockSize> directBlock{};
  MutableByteView block;  // request block (+ data when buffered)
  uint32_t dataOffset = 0;
};

class CCyUSBEndPoint {
 public:
  CCyUSBEndPoint(KernelDriver& driver, Clock& clock, Handle h, const EndpointDescriptor& d);
  virtual ~CCyUSBEndPoint() = default;
  CCyUSBEndPoint(const CCyUSBEndPoint&) = delete;
  CCyUSBEndPoint& operator=(const CCyUSBEndPoint&) = delete;

  // Fields, in the order the layer has always kept them.
  Handle hDevice;
  uint8_t DscLen;
  uint8_t DscType;
  uint8_t Address;
  uint8_t Attributes;
  uint16_t MaxPktSize;
  uint16_t PktsPerFrame;
  uint8_t Interval;
  uint8_t ssdscBurst;
  uint8_t ssdscAttributes;
  uint16_t ssdscBytesPerInterval;
  uint32_t TimeOut = 10000;  // ms; 0xFFFFFFFF = no limit
  uint32_t UsbdStatus = 0;
  uint32_t NtStatus = 0;
  uint32_t bytesWritten = 0;
  uint32_t LastError = 0;
  bool bIn;
  int XferMode = 1;  // 1 direct, 0 buffered
  // How the last TransferData ended (time-out, stall, unplug, ...).
  TransferOutcome Outcome = TransferOutcome::kDone;

  static constexpr int kModeBuffered = 0;
  static constexpr int kModeDirect = 1;

  // Moves `len` bytes; `len` becomes the bytes moved, even on failure.
  // True when the transfer went through; Outcome says how it ended. A
  // transfer that outlasts TimeOut is aborted, and the call returns only once
  // the driver has given the request back.
  bool TransferData(uint8_t* buf, int32_t& len);
  // Aborts every pending transfer of this endpoint. Safe to call from another
  // thread while one transfer is under way (that is how a blocked
  // asynchronous read is ended).
  bool Abort();

  // Real milliseconds between two aborts while a timed-out transfer has not
  // come back yet (an abort may meet a request the driver is still starting).
  static constexpr uint32_t kAbortRetryMs = 20;

 protected:
  virtual IoResult BeginDirectXfer(uint8_t* buf, int32_t len, TransferContext& ctx);
  virtual IoResult BeginBufferedXfer(uint8_t* buf, int32_t len, TransferContext& ctx);
  virtual IoResult BeginTransfer(uint8_t* buf, int32_t len, TransferContext& ctx) = 0;
  virtual bool FinishTransfer(uint8_t* buf, int32_t& len, TransferContext& ctx);

  // Begins a data transfer in the endpoint's transfer mode; nothing without a handle.
  IoResult BeginDataTransfer(uint8_t* buf, int32_t len, TransferContext& ctx);

  // Room for a buffered request block and its data, grown as needed.
  MutableByteView BlockBuffer(size_t size);

  KernelDriver& driver_;
  Clock& clock_;

 private:
  std::vector<uint8_t> bufferedBlock_;
  RequestKeeper aborts_;
};

class CCyControlEndPoint final : public CCyUSBEndPoint {
 public:
  CCyControlEndPoint(KernelDriver& driver, Clock& clock, Handle h, uint16_t maxPacket);

  uint8_t Target = 0;     // 0 device, 1 interface, 2 endpoint, 3 other
  uint8_t ReqType = 2;    // 0 standard, 1 class, 2 vendor
  uint8_t Direction = 0;  // 0 host-to-device, 1 device-to-host
  uint8_t ReqCode = 0;
  uint16_t Value = 0;
  uint16_t Index = 0;

  // The request block a control transfer of `len` bytes carries.
  RequestBlock BlockFor(int32_t len) const;

 protected:
  IoResult BeginTransfer(uint8_t* buf, int32_t len, TransferContext& ctx) override;
};

class CCyBulkEndPoint final : public CCyUSBEndPoint {
 public:
  using CCyUSBEndPoint::CCyUSBEndPoint;

 protected:
  IoResult BeginTransfer(uint8_t* buf, int32_t len, TransferContext& ctx) override {
    return BeginDataTransfer(buf, len, ctx);
  }
};

class CCyInterruptEndPoint final : public CCyUSBEndPoint {
 public:
  using CCyUSBEndPoint::CCyUSBEndPoint;

 protected:
  IoResult BeginTransfer(uint8_t* buf, int32_t len, TransferContext& ctx) override {
    return BeginDataTransfer(buf, len, ctx);
  }
};

// Isochronous endpoints are built and assigned like the others; the library
// never streams on them, so their own begin forms are the plain data ones.
class CCyIsocEndPoint final : public CCyUSBEndPoint {
 public:
  using CCyUSBEndPoint::CCyUSBEndPoint;

 protected:
  IoResult BeginTransfer(uint8_t* buf, int32_t len, TransferContext& ctx) override {
    return BeginDataTransfer(buf, len, ctx);
  }
};

}  // namespace zyrak
