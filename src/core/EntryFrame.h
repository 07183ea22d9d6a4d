// The entry sequence every instrument export runs before its work:
// discover when the library is not initialised, refuse when no instrument is
// present (-1), refuse a channel outside the table (-55). Some exports skip
// steps or add one; they say which by the flags they pass. The steps always
// run in the order the flags are listed here.
#pragma once

#include <cstdint>
#include <optional>

#include "core/Status.h"

namespace zyrak {

class Library;

namespace entry {
// The steps.
inline constexpr unsigned kDiscover = 1;    // run discovery when InitFlag is 0
inline constexpr unsigned kSerialBusy = 2;  // -99 while an ASCII exchange runs
inline constexpr unsigned kPresence = 4;    // -1 without instruments
inline constexpr unsigned kProbe = 16;      // 0 (nothing done) while discovery has no probe device
inline constexpr unsigned kChannel = 8;     // -55 outside 0..31
inline constexpr unsigned kInstrument = 32; // -1 when the channel's row has no instrument

// Not steps but the locks a channel export takes (core/LibraryLocks.h);
// without either flag it takes its channel's lock and the tables lock.
inline constexpr unsigned kOwnRow = 64;        // its channel's lock only: it touches
                                               // nothing but its own row
inline constexpr unsigned kWholeLibrary = 128;  // every lock: it changes every row

// The sets the exports use.
inline constexpr unsigned kNone = 0;                                    // the Library's own state only
inline constexpr unsigned kFull = kDiscover | kPresence | kChannel | kInstrument;  // most instrument
                                                                                   // exports
inline constexpr unsigned kNoDiscovery = kPresence | kChannel | kInstrument;  // reads, resets, stops: -1
                                                                              // until something else
                                                                              // has discovered
inline constexpr unsigned kChannelOnly = kChannel;                      // table reads and kept values
inline constexpr unsigned kNoChannel = kDiscover | kPresence;           // no single channel, or the
                                                                        // feature tests it itself
inline constexpr unsigned kText = kDiscover | kSerialBusy | kPresence;  // ASCII exchanges: the
                                                                        // channel is tested under
                                                                        // SerialBusy
inline constexpr unsigned kPresenceOnly = kPresence;                    // no discovery, no channel
inline constexpr unsigned kDiscoverOnly = kDiscover;                    // discovery, then the feature
inline constexpr unsigned kDeviceLink = kProbe | kChannel;              // open or cycle a channel's device
inline constexpr unsigned kRead = kNoDiscovery | kOwnRow;               // spectrum reads: their own row
                                                                        // only, so reads on different
                                                                        // channels run side by side
}  // namespace entry

// Nothing when the export may go on; else the code it must return.
std::optional<int32_t> Enter(Library& lib, int32_t ch, unsigned steps);

}  // namespace zyrak
