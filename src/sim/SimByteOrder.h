// Byte order as the simulated firmware writes and reads it: each command
// takes its integers low byte first or high byte first, and descriptors and
// the driver's words are low byte first. The simulator keeps its own helpers
// rather than borrowing the host's, so neither side's mistake is shared.
#pragma once

#include <cstdint>

namespace zyrak::sim {

inline void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}
inline void PutBe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>((v >> 8) & 0xFF);
  p[1] = static_cast<uint8_t>(v & 0xFF);
}
inline void PutBe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (24 - 8 * i)) & 0xFF);
}
inline uint16_t GetLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] + 256 * p[1]); }
inline uint32_t GetLe32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline uint16_t GetBe16(const uint8_t* p) { return static_cast<uint16_t>(256 * p[0] + p[1]); }
inline uint32_t GetBe32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace zyrak::sim
