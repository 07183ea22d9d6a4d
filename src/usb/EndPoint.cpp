/*
 * Implements the endpoint objects that move data through the kernel driver. TransferData runs each
 * transfer: the virtual BeginTransfer issues the request, the endpoint waits on the completion
 * event for TimeOut ms, and FinishTransfer reads back the byte count and status words before
 * ClassifyTransfer sets Outcome. Data endpoints either pass the caller's buffer straight to the
 * driver or copy it through a request block in bufferedBlock_. The control endpoint always uses
 * the block, which carries the setup fields. On a time-out the request is aborted and waited for
 * until the driver returns it.
 */
#include "usb/EndPoint.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/IoctlCodes.h"

namespace zyrak {

CCyUSBEndPoint::CCyUSBEndPoint(KernelDriver& driver, Clock& clock, Handle h, const EndpointDescriptor& d)
    : hDevice(h),
      DscLen(d.bLength),
      DscType(d.bDescriptorType),
      Address(d.bEndpointAddress),
      Attributes(d.bmAttributes),
      Interval(d.bInterval),
      ssdscBurst(d.hasCompanion ? d.ssMaxBurst : 0),
      ssdscAttributes(d.hasCompanion ? d.ssAttributes : 0),
      ssdscBytesPerInterval(d.hasCompanion ? d.ssBytesPerInterval : 0),
      bIn((d.bEndpointAddress & 0x80) != 0),
      driver_(driver),
      clock_(clock) {
  // Bits 11-12 of wMaxPacketSize give extra transactions and bits 0-10 the packet size, so 0x1400
  // means 1024 × 3 = 3072 bytes.
  const uint32_t mult = 1u + ((d.wMaxPacketSize >> 11) & 0x3u);
  uint32_t size = (d.wMaxPacketSize & 0x7FFu) * mult;
  // A companion's burst multiplies again: maxBurst 15 gives 16 times the size.
  if (d.hasCompanion) size *= 1u + d.ssMaxBurst;
  MaxPktSize = static_cast<uint16_t>(size);
  PktsPerFrame = static_cast<uint16_t>(mult);
}

IoResult CCyUSBEndPoint::BeginDataTransfer(uint8_t* buf, int32_t len, TransferContext& ctx) {
  if (hDevice == kInvalidHandle) {
    LastError = syserr::kInvalidHandle;
    return {IoStatus::Failed, 0, syserr::kInvalidHandle};
  }
  return XferMode == kModeDirect ? BeginDirectXfer(buf, len, ctx) : BeginBufferedXfer(buf, len, ctx);
}

IoResult CCyUSBEndPoint::BeginDirectXfer(uint8_t* buf, int32_t len, TransferContext& ctx) {
  RequestBlock rb;  // data requests leave bytes 0-11 zero
  rb.endpointAddress = Address;
  // The block holds only the address, and the caller's buffer is the output view, so nothing is
  // copied. dataOffset 0 tells FinishTransfer to count every reported byte.
  rb.WriteTo(ctx.directBlock.data());
  ctx.block = MutableByteView(ctx.directBlock);
  ctx.dataOffset = 0;
  return driver_.Control(hDevice, ioctl::kDirectTransfer, ctx.block,
                         MutableByteView(buf, static_cast<size_t>(std::max(len, 0))), ctx.overlapped);
}

IoResult CCyUSBEndPoint::BeginBufferedXfer(uint8_t* buf, int32_t len, TransferContext& ctx) {
  const size_t n = static_cast<size_t>(std::max(len, 0));
  RequestBlock rb;
  rb.endpointAddress = Address;
  // The request block comes first and the data follows it at kRequestBlockSize. Only an OUT
  // transfer copies the caller's bytes in.
  rb.dataOffset = kRequestBlockSize;
  rb.dataLength = static_cast<uint32_t>(n);
  ctx.block = BlockBuffer(kRequestBlockSize + n);
  rb.WriteTo(ctx.block.data());
  if (n > 0 && !bIn) std::memcpy(ctx.block.data() + kRequestBlockSize, buf, n);
  ctx.dataOffset = kRequestBlockSize;
  // The block is both input and output, so the status words and any read data come back in it.
  return driver_.Control(hDevice, ioctl::kBufferedTransfer, ctx.block, ctx.block, ctx.overlapped);
}

bool CCyUSBEndPoint::FinishTransfer(uint8_t* buf, int32_t& len, TransferContext& ctx) {
  const Overlapped& ov = ctx.overlapped;
  const uint32_t reported = ov.complete ? ov.bytes : 0;
  // In buffered mode the reported count includes the request block, so the data length is the
  // excess over dataOffset, never below 0. An incomplete request counts as 0 reported.
  const uint32_t moved = reported > ctx.dataOffset ? reported - ctx.dataOffset : 0;
  // len is also capped at the requested length, so a larger driver count cannot overstate the
  // copy.
  len = static_cast<int32_t>(std::min<uint32_t>(moved, static_cast<uint32_t>(std::max(len, 0))));
  bytesWritten = static_cast<uint32_t>(len);
  if (ctx.block.size() >= kRequestBlockSize) {
    const RequestBlock rb = RequestBlock::ReadFrom(ctx.block.data());
    UsbdStatus = rb.usbdStatus;
    NtStatus = rb.ntStatus;
  }
  // Only buffered IN transfers copy back; direct ones already wrote into buf.
  if (ctx.dataOffset != 0 && bIn && len > 0)
    std::memcpy(buf, ctx.block.data() + ctx.dataOffset, static_cast<size_t>(len));
  const bool ok = ov.complete && ov.error == 0;
  if (!ok) LastError = ov.error;
  // Success needs a completed request with no error and both status words at zero.
  return ok && UsbdStatus == 0 && NtStatus == 0;
}

MutableByteView CCyUSBEndPoint::BlockBuffer(size_t size) {
  if (bufferedBlock_.size() < size) bufferedBlock_.resize(size);
  // The buffer only grows and is reused. The used part is zeroed each time, so no earlier
  // request's bytes reach the driver.
  std::fill_n(bufferedBlock_.begin(), size, uint8_t{0});
  return MutableByteView(bufferedBlock_.data(), size);
}

bool CCyUSBEndPoint::TransferData(uint8_t* buf, int32_t& len) {
  TransferContext ctx;
  // ctx lives on this stack frame and holds the event and the block view the driver completes
  // into.
  ctx.overlapped.event = &ctx.done;
  if (len < 0) len = 0;
  // requested is kept because len is overwritten with the moved count.
  const int32_t requested = len;

  const IoResult r = BeginTransfer(buf, len, ctx);
  bool waited = false;
  bool timedOut = false;
  uint32_t beginError = 0;
  switch (r.status) {
    case IoStatus::Done:
      waited = true;
      break;
    case IoStatus::Pending:
      // Done means the driver finished at once; Pending waits on the clock for TimeOut ms.
      if (clock_.Wait(ctx.done, TimeOut)) {
        waited = true;
      } else {
        // Time is up: abort the endpoint's transfers and wait, in real time
        // and however long it takes, for the driver to give this request
        // back. It writes into the caller's buffer and into this frame, and
        // a driver may complete an aborted request later from its own thread.
        timedOut = true;
        // Abort is sent again every kAbortRetryMs until the completion event fires.
        do {
          Abort();
        } while (!ctx.done.WaitReal(std::chrono::milliseconds(kAbortRetryMs)));
      }
      break;
    case IoStatus::Failed:
      LastError = r.error;
      beginError = r.error;
      break;
  }
  // Runs on every path, a failed begin included, so len, the status words and bytesWritten are
  // always refreshed.
  const bool finished = FinishTransfer(buf, len, ctx);
  TransferReport report;
  report.timedOut = timedOut;
  // A request refused at once may not have filled its completion record.
  report.error = ctx.overlapped.complete && ctx.overlapped.error != 0 ? ctx.overlapped.error : beginError;
  report.usbdStatus = UsbdStatus;
  report.ntStatus = NtStatus;
  report.requested = requested;
  report.moved = len;
  Outcome = ClassifyTransfer(report);
  // Success needs both a completed wait and a clean finish.
  const bool ok = waited && finished;
  // A request that never completed is not done, whatever its record says.
  if (!ok && Outcome == TransferOutcome::kDone) Outcome = TransferOutcome::kFailed;
  return ok;
}

bool CCyUSBEndPoint::Abort() {
  if (hDevice == kInvalidHandle) return false;
  const uint8_t addr = Address;
  constexpr uint32_t kAbortTimeoutMs = 5000;
  const IoResult r =
      aborts_.Run(driver_, clock_, hDevice, ioctl::kAbortPipe, ByteView(&addr, 1), MutableByteView(), kAbortTimeoutMs);
  // Only a completed abort returns true. A refusal or a time-out returns false, and TransferData
  // keeps retrying.
  return r.status == IoStatus::Done;
}

// ---- control endpoint --------------------------------------------------------

namespace {
// Describes endpoint 0 for the base constructor: address 0, attributes 0 (control) and the given
// packet size.
EndpointDescriptor ControlDescriptor(uint16_t maxPacket) {
  EndpointDescriptor d;
  d.bLength = 7;
  d.bDescriptorType = 5;
  d.bEndpointAddress = 0;
  d.bmAttributes = 0;
  d.wMaxPacketSize = maxPacket;
  return d;
}
}  // namespace

CCyControlEndPoint::CCyControlEndPoint(KernelDriver& driver, Clock& clock, Handle h, uint16_t maxPacket)
    : CCyUSBEndPoint(driver, clock, h, ControlDescriptor(maxPacket)) {
  // Control transfers always go through the block, because the setup fields travel in it.
  XferMode = kModeBuffered;
}

RequestBlock CCyControlEndPoint::BlockFor(int32_t len) const {
  RequestBlock rb;
  // Direction goes in bit 7, type in bits 5-6 and target in the low bits, so direction 1, type 2
  // and target 0 give 0xC0.
  rb.bmRequestType = static_cast<uint8_t>(Direction * 128 + ReqType * 32 + Target);
  rb.bRequest = ReqCode;
  rb.wValue = Value;
  rb.wIndex = Index;
  rb.wLength = static_cast<uint16_t>(len);
  // The driver counts in whole seconds; a time-out under a second still gets one.
  rb.timeoutSeconds = TimeOut / 1000;
  // 5000 ms gives 5 and 500 gives 1 rather than 0. A time-out of 0 stays 0, and 1500 truncates to
  // 1.
  if (TimeOut >= 1 && TimeOut <= 999) rb.timeoutSeconds = 1;
  rb.endpointAddress = Address;
  rb.dataOffset = kRequestBlockSize;
  rb.dataLength = static_cast<uint32_t>(len);
  return rb;
}

IoResult CCyControlEndPoint::BeginTransfer(uint8_t* buf, int32_t len, TransferContext& ctx) {
  if (hDevice == kInvalidHandle) {
    LastError = syserr::kInvalidHandle;
    return {IoStatus::Failed, 0, syserr::kInvalidHandle};
  }
  const size_t n = static_cast<size_t>(std::max(len, 0));
  ctx.block = BlockBuffer(kRequestBlockSize + n);
  BlockFor(len).WriteTo(ctx.block.data());
  // The caller's bytes are copied in whatever the direction; for IN, FinishTransfer copies the
  // returned data back over buf.
  if (n > 0) std::memcpy(ctx.block.data() + kRequestBlockSize, buf, n);
  ctx.dataOffset = kRequestBlockSize;
  bIn = Direction == 1;  // the data stage's direction decides what finish copies back
  return driver_.Control(hDevice, ioctl::kControlTransfer, ctx.block, ctx.block, ctx.overlapped);
}

}  // namespace zyrak
