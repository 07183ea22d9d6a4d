// The entry sequence every instrument export runs before its work:
// discover when the library is not initialised, refuse when no instrument is
// present (-1), refuse a channel outside the table (-55). Some exports skip
// steps; they say which by the flags they pass.
#pragma once

#include <cstdint>
#include <optional>

#include "core/Status.h"

namespace zyrak {

class Library;

namespace entry {
inline constexpr unsigned kDiscover = 1;    // run discovery when InitFlag is 0
inline constexpr unsigned kSerialBusy = 2;  // -99 while an ASCII exchange runs
inline constexpr unsigned kPresence = 4;    // -1 without instruments
inline constexpr unsigned kChannel = 8;     // -55 outside 0..31
inline constexpr unsigned kFull = kDiscover | kPresence | kChannel;
inline constexpr unsigned kNoDiscovery = kPresence | kChannel;
}  // namespace entry


// Nothing when the export may go on; else the code it must return.
std::optional<int32_t> Enter(Library& lib, int32_t ch, unsigned steps);

}  // namespace zyrak
