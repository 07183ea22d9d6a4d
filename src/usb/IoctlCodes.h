// The driver's I/O control request codes.
#pragma once

#include <cstdint>

namespace zyrak::ioctl {

inline constexpr uint32_t kGetDriverVersion = 0x220000;   // out 4 bytes
inline constexpr uint32_t kGetUsbdiVersion = 0x220004;    // out 4 bytes
inline constexpr uint32_t kGetAltInterface = 0x220008;    // out 1 byte
inline constexpr uint32_t kGetAddress = 0x220010;         // out 1 byte
inline constexpr uint32_t kControlTransfer = 0x220020;    // block + data stage, in and out
inline constexpr uint32_t kBufferedTransfer = 0x220024;   // block + data, in and out
inline constexpr uint32_t kCyclePort = 0x220028;          // none
inline constexpr uint32_t kGetDeviceName = 0x22003C;      // out 256 bytes
inline constexpr uint32_t kGetFriendlyName = 0x220040;    // out 256 bytes
inline constexpr uint32_t kAbortPipe = 0x220044;          // in 1 byte: endpoint address
inline constexpr uint32_t kDirectTransfer = 0x22004B;     // in block, out caller's buffer
inline constexpr uint32_t kGetSpeed = 0x22004C;           // out 4 bytes: 2 high, 4 super

inline constexpr uint32_t kSpeedHigh = 2;
inline constexpr uint32_t kSpeedSuper = 4;

}  // namespace zyrak::ioctl
