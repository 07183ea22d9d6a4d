// The predicates over a channel's input mode (the instrument model code given
// when the channel is readied) that choose command dialect and pixel format.
#pragma once

#include <cstdint>

namespace zyrak::acquire {

// Instruments behind a serial bridge that take text commands ("I00100\r\n").
inline bool IsAsciiDialect(int32_t m) { return m == 11 || m == 13 || m == 14 || m == 15 || m == 16 || m == 20; }

// Instruments behind a serial bridge: the front-end text commands are meant
// for them (they travel to the others too).
inline bool IsSerialBridged(int32_t m) { return m == 11 || (m >= 13 && m <= 17); }

// Frames of 6-byte groups behind a 12-byte header; a quarter of the samples
// are pixel values.
inline bool IsWideMode(int32_t m) { return m == 11 || m == 15 || m == 16 || m == 17; }

// Modes whose frames carry two 16-bit words per pixel: the read reports
// Received / 4 pixels.
inline bool IsDoubleWordMode(int32_t m) { return m == 14 || (m >= 24 && m <= 29); }

}  // namespace zyrak::acquire
