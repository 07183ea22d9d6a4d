// The seam between the USB layer and whatever reaches the instruments: the
// kernel driver's I/O control interface on Windows, libusb on Linux, or the
// simulated bench. The endpoint layer above speaks only in these requests.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace zyrak {

class Clock;
class Event;

struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
  friend bool operator==(const Guid&, const Guid&) = default;
};

// The instruments' device-interface class: {6A1F2C3D-8B4E-4F70-9D21-3C5B7E9A0F14}.
inline constexpr Guid kInstrumentClass = {0x6A1F2C3D, 0x8B4E, 0x4F70, {0x9D, 0x21, 0x3C, 0x5B, 0x7E, 0x9A, 0x0F, 0x14}};

using Handle = int64_t;
inline constexpr Handle kInvalidHandle = -1;

using ByteView = std::span<const uint8_t>;
using MutableByteView = std::span<uint8_t>;

// System error numbers the layer reacts to (the Windows values, kept so the
// endpoint layer reads like the platform it was written for).
namespace syserr {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kInvalidHandle = 6;
inline constexpr uint32_t kGenFailure = 31;
inline constexpr uint32_t kInvalidParameter = 87;
inline constexpr uint32_t kNoMoreItems = 259;
inline constexpr uint32_t kOperationAborted = 995;
inline constexpr uint32_t kIoPending = 997;
inline constexpr uint32_t kDeviceNotConnected = 1167;
inline constexpr uint32_t kSemTimeout = 121;
}  // namespace syserr

// USBD status a driver reports in a request block when the pipe stalled.
inline constexpr uint32_t kUsbdStatusStall = 0xC0000004u;

// Completion record of one request (the overlapped block). A pending request
// fills it in later, then signals `event`.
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

class KernelDriver {
 public:
  virtual ~KernelDriver() = default;

  // Number of present device interfaces of class `cls`.
  virtual int CountInterfaces(const Guid& cls) = 0;
  // Opens the index-th interface; kInvalidHandle on failure.
  virtual Handle Open(const Guid& cls, int index) = 0;
  virtual void Close(Handle h) = 0;
  // One I/O control request. Either completes at once (Done/Failed; `done` is
  // filled too), or returns Pending and later fills `done` and signals its
  // event. `in` and `out` may alias (the buffered transfers use one block);
  // `out` must stay valid until completion. The abort request completes every
  // pending request of that endpoint as failed before it returns.
  virtual IoResult Control(Handle h, uint32_t code, ByteView in, MutableByteView out, Overlapped& done) = 0;
  // Asks the driver to end one pending request early; it then completes as
  // failed. It still completes through `done`, possibly later and from the
  // driver's own thread, so its owner waits for that before letting it go.
  // Drivers whose I/O control requests (other than data transfers, which the
  // abort request ends) never stay pending have nothing to do here.
  virtual void Cancel(Handle, Overlapped&) {}
  // A short name for listings ("simulator", "libusb").
  virtual std::string Name() const = 0;
  // The clock the library waits on. A driver that makes things happen later
  // (the simulator's frames after the integration time) schedules on it.
  virtual void AttachClock(std::shared_ptr<Clock>) {}
};

}  // namespace zyrak
