// The seam between the USB layer and whatever reaches the instruments: the
// kernel driver's I/O control interface on Windows, libusb on Linux, or the
// simulated bench. The endpoint layer above speaks only in these requests.
//
// The contract a driver keeps, besides this class:
//   platform/InstrumentClass.h  which devices are the instruments
//   platform/IoctlCodes.h       the request codes and their buffers
//   platform/RequestBlock.h     the 38-byte block heading every transfer
//   platform/DescriptorCodes.h  the standard descriptors handed out on endpoint 0
//   platform/LittleEndian.h     the byte order of the block and of returned words
//   platform/Completion.h       how a request is finished
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/InstrumentClass.h"

namespace zyrak {

class Clock;
class Event;

using Handle = int64_t;
inline constexpr Handle kInvalidHandle = -1;

using ByteView = std::span<const uint8_t>;
using MutableByteView = std::span<uint8_t>;

// System error numbers a request fails with (the Windows values, kept so the
// endpoint layer reads like the platform it was written for).
namespace syserr {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kInvalidHandle = 6;          // unknown or closed handle
inline constexpr uint32_t kGenFailure = 31;            // the device refused: stall, protocol error
inline constexpr uint32_t kInvalidParameter = 87;      // unknown code, buffers too small
inline constexpr uint32_t kNoMoreItems = 259;          // enumeration ended
inline constexpr uint32_t kOperationAborted = 995;     // aborted, port cycled, handle closed
inline constexpr uint32_t kIoPending = 997;            // not an error: the request is pending
inline constexpr uint32_t kDeviceNotConnected = 1167;  // unplugged
inline constexpr uint32_t kSemTimeout = 121;           // the driver's own time-out ran out
}  // namespace syserr

// Completion record of one request (the overlapped block). A pending request
// fills it in later, then signals `event`. The requester owns it and keeps it
// (and the request's buffers) alive until `event` has been signalled.
struct Overlapped {
  Event* event = nullptr;
  uint32_t bytes = 0;     // bytes returned in the out-buffer
  uint32_t error = 0;     // system error, 0 on success
  bool complete = false;  // set once the request has finished
};

enum class IoStatus { Done, Pending, Failed };

struct IoResult {
  IoStatus status = IoStatus::Failed;
  uint32_t bytes = 0;  // for Done: bytes returned
  uint32_t error = 0;  // for Failed: system error
};

// Threads. The library calls a driver from the caller's thread, and from one
// more: the asynchronous read's worker, which issues a bulk-in transfer
// (Control with kDirectTransfer or kBufferedTransfer) and waits for it while
// the caller's thread goes on with Control on the same or another handle,
// typically kAbortPipe on that very endpoint to end the worker. So Control
// must be safe to enter from two threads at once. CountInterfaces, Open,
// Close and AttachClock come from the caller's thread only, and Close never
// while a worker's transfer on that handle is still outstanding (the worker
// is ended first). A pending request may be completed on any thread: the
// caller's (an abort), the worker's, a driver thread of its own (libusb's
// event thread) or whichever thread runs the clock's timers (the simulator).
class KernelDriver {
 public:
  virtual ~KernelDriver() = default;

  // Number of present device interfaces of class `cls`; 0 for any other class
  // and when the bus cannot be listed.
  virtual int CountInterfaces(const Guid& cls) = 0;
  // Opens the index-th interface (in the order CountInterfaces counts them);
  // kInvalidHandle for another class, an index past the count, or a device
  // that cannot be opened (gone, no permission).
  virtual Handle Open(const Guid& cls, int index) = 0;
  // Closes a handle; every request still pending on it is completed as
  // failed (kOperationAborted). An unknown handle is ignored.
  virtual void Close(Handle h) = 0;
  // One I/O control request (codes in platform/IoctlCodes.h). Either it
  // completes at once, Done or Failed, with `done` filled (its event may be
  // signalled too; nobody waits for it then); or it returns Pending and later
  // fills `done` and signals its event. `in` and `out` may alias (the buffered transfers use one
  // block); `out` must stay valid until completion. Failures: kInvalidHandle
  // (handle not open), kInvalidParameter (unknown code, buffers too small for
  // the block or the answer), kDeviceNotConnected (unplugged), kGenFailure
  // (stalled: the block's USBD status then reads kUsbdStatusStall),
  // kOperationAborted (ended by kAbortPipe, kCyclePort or Close), kSemTimeout
  // (the driver's own time-out on a control transfer). Safe to call from the
  // worker and the caller's thread at once; see above.
  virtual IoResult Control(Handle h, uint32_t code, ByteView in, MutableByteView out, Overlapped& done) = 0;
  // Asks the driver to end one pending request early; it then completes as
  // failed. It still completes through `done`, possibly later and from the
  // driver's own thread, so its owner waits for that before letting it go.
  // Drivers whose I/O control requests (other than data transfers, which the
  // abort request ends) never stay pending have nothing to do here.
  virtual void Cancel(Handle, Overlapped&) {}
  // A short name for listings ("simulator", "libusb"). Any thread.
  virtual std::string Name() const = 0;
  // The clock the library waits on, handed over when the driver is chosen and
  // before any request. A driver that makes things happen later (the
  // simulator's frames after the integration time) schedules on it.
  virtual void AttachClock(std::shared_ptr<Clock>) {}
};

}  // namespace zyrak
