/*
 * Translates the driver's 38-byte request block into libusb terms and maps libusb's results back:
 * time-outs, control setups, data-transfer layouts, error numbers, speed and version words, bus
 * order and fixed-size names. Each function reads only its arguments and writes only its `out`
 * buffer.
 */
#include "platform/libusb/RequestMapping.h"

#include <libusb.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>

#include "platform/IoctlCodes.h"
#include "platform/RequestBlock.h"

namespace zyrak::libusb {

unsigned ControlTimeoutMs(uint32_t seconds) {
  if (seconds == 0) return kDefaultControlTimeoutMs;
  // Widened to 64 bits before multiplying. For example, 5,000,000 s gives 5,000,000,000 ms, which
  // would wrap in 32 bits, so it is clamped to UINT_MAX instead.
  const uint64_t ms = uint64_t{seconds} * 1000u;
  return static_cast<unsigned>(std::min<uint64_t>(ms, UINT_MAX));
}

std::optional<ControlSetup> ParseControl(ByteView in, MutableByteView out) {
  if (in.size() < kRequestBlockSize || out.size() < kRequestBlockSize) return std::nullopt;
  const RequestBlock rb = RequestBlock::ReadFrom(in.data());
  ControlSetup s;
  s.requestType = rb.bmRequestType;
  s.request = rb.bRequest;
  s.value = rb.wValue;
  s.index = rb.wIndex;
  // Bit 7 of bmRequestType is the USB direction bit: set means device to host.
  s.toHost = (rb.bmRequestType & 0x80) != 0;
  // The data stage may only use the bytes behind the block in the buffer it travels in. For
  // example, an IN request with a 102-byte `out` has room for 64, so a wLength of 256 becomes 64.
  const size_t room = (s.toHost ? out.size() : in.size()) - kRequestBlockSize;
  s.length = static_cast<uint16_t>(std::min<size_t>(rb.wLength, room));
  s.timeoutMs = ControlTimeoutMs(rb.timeoutSeconds);
  return s;
}

std::optional<DataRequest> ParseData(bool buffered, ByteView in, MutableByteView out) {
  if (in.size() < kRequestBlockSize) return std::nullopt;
  // A buffered request's USBD status goes into the block inside `out`, so `out` must hold the
  // block too. A direct request needs only `in`, for the endpoint address.
  if (buffered && out.size() < kRequestBlockSize) return std::nullopt;
  DataRequest r;
  r.endpoint = RequestBlock::ReadFrom(in.data()).endpointAddress;
  if (!buffered) {
    r.buffer = out;
  } else {
    r.offset = static_cast<uint32_t>(kRequestBlockSize);
    r.usbdStatus = out.data() + kRequestBlockUsbdStatus;
    // IN transfers, and OUT transfers whose `in` and `out` are the same memory, move data in place
    // behind the block. An aliased OUT is cut to the shorter buffer so it never reads past either.
    if (r.toHost() || in.data() == out.data()) {
      r.buffer = out.subspan(kRequestBlockSize, r.toHost() ? out.size() - kRequestBlockSize
                                                           : std::min(in.size(), out.size()) - kRequestBlockSize);
    } else {
      r.copyFrom = in.subspan(kRequestBlockSize);
    }
  }
  const size_t length = r.buffer.empty() ? r.copyFrom.size() : r.buffer.size();
  // libusb takes a transfer length as an int, so a data part longer than INT_MAX bytes is refused
  // rather than truncated.
  if (length > static_cast<size_t>(INT_MAX)) return std::nullopt;
  return r;
}

uint32_t SystemError(int libusbError) {
  switch (libusbError) {
    case LIBUSB_SUCCESS: return syserr::kNone;
    case LIBUSB_ERROR_NO_DEVICE: return syserr::kDeviceNotConnected;
    case LIBUSB_ERROR_NOT_FOUND: return syserr::kDeviceNotConnected;  // gone after a reset
    case LIBUSB_ERROR_TIMEOUT: return syserr::kSemTimeout;
    case LIBUSB_ERROR_INVALID_PARAM: return syserr::kInvalidParameter;
    case LIBUSB_ERROR_INTERRUPTED: return syserr::kOperationAborted;
    default: return syserr::kGenFailure;  // access, pipe, overflow, busy, no memory, ...
  }
}

uint32_t SystemErrorForStatus(int transferStatus) {
  switch (transferStatus) {
    case LIBUSB_TRANSFER_COMPLETED: return syserr::kNone;
    case LIBUSB_TRANSFER_CANCELLED: return syserr::kOperationAborted;
    case LIBUSB_TRANSFER_NO_DEVICE: return syserr::kDeviceNotConnected;
    case LIBUSB_TRANSFER_TIMED_OUT: return syserr::kSemTimeout;
    default: return syserr::kGenFailure;  // stall, overflow, error
  }
}

uint32_t SpeedCode(int libusbSpeed) {
  switch (libusbSpeed) {
    case LIBUSB_SPEED_LOW:
    // Low speed has no word of its own and is reported as full speed.
    case LIBUSB_SPEED_FULL: return ioctl::kSpeedFull;
    case LIBUSB_SPEED_HIGH: return ioctl::kSpeedHigh;
    case LIBUSB_SPEED_SUPER:
    case LIBUSB_SPEED_SUPER_PLUS: return ioctl::kSpeedSuper;
    default: return 0;
  }
}

uint32_t VersionWord(uint16_t major, uint16_t minor, uint16_t micro) {
  // Each part is clamped to one byte before shifting, so a minor of 300 becomes 0xFF instead of
  // spilling into the major byte. For example, 1, 2, 3 gives 0x010203.
  auto byte = [](uint16_t v) { return uint32_t{std::min<uint16_t>(v, 0xFF)}; };
  return (byte(major) << 16) | (byte(minor) << 8) | byte(micro);
}

bool operator<(const BusPosition& a, const BusPosition& b) {
  // Compares lexicographically: bus first, then the port path element by element (a shorter prefix
  // sorts first), then address.
  return std::tie(a.bus, a.ports, a.address) < std::tie(b.bus, b.ports, b.address);
}

void PutName(const char* text, MutableByteView out) {
  if (out.empty()) return;
  std::fill(out.begin(), out.end(), uint8_t{0});
  // At most size-1 bytes are copied, so the last byte stays NUL from the fill. For example, a
  // 10-character text in 8 bytes keeps 7 characters. A null text leaves all zeros.
  const size_t n = text == nullptr ? 0 : std::min(std::strlen(text), out.size() - 1);
  if (n > 0) std::memcpy(out.data(), text, n);
}

}  // namespace zyrak::libusb
