// Pure translations between the driver's requests and libusb's terms: the
// request block read as a control setup or a data transfer, time-outs, the
// bytes each request reports, error numbers and the order of devices. No
// libusb call happens here, so every rule can be checked without a bus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/KernelDriver.h"

namespace zyrak::libusb {

// A control request that names no time-out still must not hang on a dead
// device: libusb would read 0 as "no limit".
inline constexpr unsigned kDefaultControlTimeoutMs = 5000;

// The block's whole-second time-out in libusb milliseconds (0 takes the
// default above; huge values saturate instead of wrapping).
unsigned ControlTimeoutMs(uint32_t seconds);

// A control transfer on endpoint 0 as libusb wants it. The data stage comes
// from `in` behind the block (host to device) or goes into `out` behind the
// block (device to host); `length` is wLength cut to what that buffer holds.
struct ControlSetup {
  uint8_t requestType = 0;
  uint8_t request = 0;
  uint16_t value = 0;
  uint16_t index = 0;
  uint16_t length = 0;
  unsigned timeoutMs = 0;
  bool toHost = false;
};
// Null when `in` or `out` cannot hold the 38-byte block.
std::optional<ControlSetup> ParseControl(ByteView in, MutableByteView out);

// A bulk or interrupt transfer. Buffered requests carry the data behind the
// block (offset 38, which the reported bytes include); direct requests use
// `out` whole (offset 0).
struct DataRequest {
  uint8_t endpoint = 0;
  uint32_t offset = 0;
  // Where libusb reads or writes the data. Empty with `copyFrom` set when a
  // buffered OUT request's data lives in an `in` that does not alias `out`:
  // the transfer then owns a copy, since `in` need not outlive the call.
  MutableByteView buffer;
  ByteView copyFrom;
  // Buffered requests: the block's USBD status word in `out`.
  uint8_t* usbdStatus = nullptr;
  bool toHost() const { return (endpoint & 0x80) != 0; }
};
// Null when the buffers cannot hold the block (or the data exceeds what one
// libusb transfer can carry).
std::optional<DataRequest> ParseData(bool buffered, ByteView in, MutableByteView out);

// Bytes a request reports: the block ahead of the data (if any) plus the data moved.
inline uint32_t BytesReported(uint32_t offset, int moved) {
  return offset + static_cast<uint32_t>(moved > 0 ? moved : 0);
}

// libusb's error codes (negative) and transfer statuses as system errors:
// the one place the two vocabularies meet.
uint32_t SystemError(int libusbError);
uint32_t SystemErrorForStatus(int transferStatus);

// The speed word of request 0x22004C (ioctl::kSpeed...), 0 when unknown.
uint32_t SpeedCode(int libusbSpeed);

// The version word of request 0x220000: one byte each for major, minor, micro.
uint32_t VersionWord(uint16_t major, uint16_t minor, uint16_t micro);

// Where a device sits on the bus: sorting by it keeps channel numbers from
// jumping between runs (libusb lists devices in no promised order).
struct BusPosition {
  uint8_t bus = 0;
  std::vector<uint8_t> ports;  // port path from the root hub
  uint8_t address = 0;
  friend bool operator<(const BusPosition& a, const BusPosition& b);
};

// Copies `text` into `out`, NUL-padded and always NUL-terminated.
void PutName(const char* text, MutableByteView out);

}  // namespace zyrak::libusb
