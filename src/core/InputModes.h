// The predicates over a channel's input mode (the instrument model code given
// when the channel is readied) that choose command dialect and pixel format.
#pragma once

#include <cstdint>

namespace zyrak {

// Instruments behind a serial bridge that take text commands ("I00100\r\n").
inline bool IsAsciiDialect(int32_t m) { return m == 11 || m == 13 || m == 14 || m == 15 || m == 16 || m == 20; }

// Instruments behind a serial bridge as the side-line, cooler and front-end
// commands see them: they take text lines ("U1\r\n", "?sct\r\n"). Mode 17
// is bridged but not in the text dialect of the timing commands; mode 20
// speaks that dialect without being bridged.
inline bool IsSerialBridged(int32_t m) { return (m >= 13 && m <= 17) || m == 11; }

// Frames of 6-byte groups behind a 12-byte header; a quarter of the samples
// are pixel values.
inline bool IsWideMode(int32_t m) { return m == 11 || m == 15 || m == 16 || m == 17; }

// Modes whose frames carry two 16-bit words per pixel: the read reports
// Received / 4 pixels.
inline bool IsDoubleWordMode(int32_t m) { return m == 14 || (m >= 24 && m <= 29); }

}  // namespace zyrak
