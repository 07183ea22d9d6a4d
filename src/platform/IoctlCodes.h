// The driver's I/O control request codes and the buffers each one takes.
// Every driver behind KernelDriver answers exactly these; any other code
// fails with syserr::kInvalidParameter. Only the three transfer requests on
// a data endpoint (buffered, direct) may stay pending; everything else
// completes before Control returns.
#pragma once

#include <cstdint>

namespace zyrak::ioctl {

inline constexpr uint32_t kGetDriverVersion = 0x220000;   // out 4 bytes
inline constexpr uint32_t kGetUsbdiVersion = 0x220004;    // out 4 bytes
inline constexpr uint32_t kGetAltInterface = 0x220008;    // out 1 byte
inline constexpr uint32_t kGetAddress = 0x220010;         // out 1 byte
// Endpoint 0. in: request block + data stage (host to device); out: request
// block + room for the data stage (device to host). Reports 38 + bytes moved.
inline constexpr uint32_t kControlTransfer = 0x220020;
// A data endpoint, buffered. in: request block + data; out: request block +
// room for the data (in and out may be one buffer). Reports 38 + bytes moved.
inline constexpr uint32_t kBufferedTransfer = 0x220024;
inline constexpr uint32_t kCyclePort = 0x220028;          // no buffers; fails what is pending
inline constexpr uint32_t kGetDeviceName = 0x22003C;      // out 256 bytes, NUL-padded
inline constexpr uint32_t kGetFriendlyName = 0x220040;    // out 256 bytes, NUL-padded
// in 1 byte: the endpoint address. Every pending transfer of that endpoint
// is completed as failed (kOperationAborted) before the request returns.
inline constexpr uint32_t kAbortPipe = 0x220044;
// A data endpoint, direct. in: request block; out: the caller's buffer, which
// the data goes into (or comes from, for an OUT endpoint). Reports bytes moved.
inline constexpr uint32_t kDirectTransfer = 0x22004B;
inline constexpr uint32_t kGetSpeed = 0x22004C;           // out 4 bytes: see below

// Speed words of kGetSpeed (0 when the driver cannot tell).
inline constexpr uint32_t kSpeedFull = 1;  // full or low speed
inline constexpr uint32_t kSpeedHigh = 2;
inline constexpr uint32_t kSpeedSuper = 4;

}  // namespace zyrak::ioctl
