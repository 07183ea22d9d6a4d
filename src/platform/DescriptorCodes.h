// The standard USB descriptors a driver hands out through control requests on
// endpoint 0 (standard request GET_DESCRIPTOR, wValue = type << 8 | index):
// their type codes, and what the endpoint layer reads from each.
#pragma once

#include <cstdint>

namespace zyrak::desc {

inline constexpr uint8_t kGetDescriptor = 6;  // the standard request code

inline constexpr uint8_t kDevice = 1;         // 18 bytes: IDs at 8 and 10, bcdUSB at 2
inline constexpr uint8_t kConfiguration = 2;  // 9-byte header, total length at 2, then the rest
inline constexpr uint8_t kString = 3;         // index 0: language IDs; others UTF-16LE text
inline constexpr uint8_t kInterface = 4;      // 9 bytes, inside a configuration
inline constexpr uint8_t kEndpoint = 5;       // 7 bytes: address, attributes, max packet, interval
inline constexpr uint8_t kBos = 15;           // read from USB 3 devices only
inline constexpr uint8_t kSsEndpointCompanion = 48;  // 6 bytes after an endpoint, USB 3 only

// Endpoint attributes, bits 0-1: the transfer type.
inline constexpr uint8_t kTypeControl = 0;
inline constexpr uint8_t kTypeIsochronous = 1;
inline constexpr uint8_t kTypeBulk = 2;
inline constexpr uint8_t kTypeInterrupt = 3;

}  // namespace zyrak::desc
