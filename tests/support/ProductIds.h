// The product IDs the instrument tests plug in: one instrument per dialect.
// Discovery derives the dialect (UsbType) from the product ID alone, so any
// ID of a type's range would do; kType3 and kType2 are the two instruments of
// the shipped demo bench (tools/benches/three.ini).
#pragma once

#include <cstdint>

namespace zyrak::testing {

inline constexpr uint16_t kVendor = 0x7A2E;
inline constexpr uint16_t kType3 = 0x2ED0;  // 0x2ED0..0x2EDE: UsbType 3
inline constexpr uint16_t kType2 = 0x2EC3;  // 0x2EC0..0x2ECF: UsbType 2
inline constexpr uint16_t kType0 = 0x2EB0;  // the rest of the range: UsbType 0

}  // namespace zyrak::testing
