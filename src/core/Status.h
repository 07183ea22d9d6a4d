// The result codes of the instrument exports. Success of a command is the
// library's LastStatus (1 until an external status byte replaces it); a query
// returns the quantity asked for. The numeric, colour and identification
// exports keep codes of their own, declared beside them.
#pragma once

#include <cstdint>

namespace zyrak::status {

inline constexpr int32_t kDone = 1;          // a literal success where LastStatus is not used
inline constexpr int32_t kNothingDone = 0;   // nothing to do, or a query with nothing to report
inline constexpr int32_t kFailed = -1;       // no instrument present, or the operation failed
inline constexpr int32_t kNoInstrument = -1; // the same code, where the cause is the empty bus
inline constexpr int32_t kRefused = -2;      // an argument out of range or refused
inline constexpr int32_t kBadSelector = -3;  // an item selector out of range; a text too long to read back
inline constexpr int32_t kBadChannel = -55;  // a channel outside 0..31
inline constexpr int32_t kSerialBusy = -99;  // a text exchange is already under way

}  // namespace zyrak::status
