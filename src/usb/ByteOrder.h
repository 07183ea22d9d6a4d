// Explicit byte order for everything that crosses the wire or a file. Each
// instrument command says which order its integers take, so both are here:
// low byte first is the driver's own order (platform/LittleEndian.h), high
// byte first is added here.
#pragma once

#include <cstdint>

#include "platform/LittleEndian.h"

namespace zyrak {

inline void PutBe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void PutBe32(uint8_t* p, uint32_t v) {
  PutBe16(p, v >> 16);
  PutBe16(p + 2, v);
}
inline uint16_t GetBe16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t GetBe32(const uint8_t* p) { return (static_cast<uint32_t>(GetBe16(p)) << 16) | GetBe16(p + 2); }

}  // namespace zyrak
