// Detector gain and offset (also per A/B channel on two-channel models), the
// InGaAs operating mode, free text commands and three instrument values by
// letter, plus the binary gated mode, offset time and lamp settings.
//
// Each text function runs what follows the entry steps (discovery, the -99
// SerialBusy test, -1 without instruments): its range checks, then SerialBusy
// held across its wait, the channel check (-55) and the exchange. SerialBusy
// is cleared on every way out, so a failed exchange never leaves the text
// exports answering -99 for the rest of the process.
//
// The text functions take the Library and the channel number, since the
// channel is tested only after the wait, with SerialBusy already held: there
// is no port before that. The binary settings take the channel's port.
//
// A query whose answer never comes returns -1 and leaves its output alone: the
// packet would otherwise still hold the query itself and parse as 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/ChannelPort.h"

namespace zyrak {
class Library;
}

namespace zyrak::control {

inline constexpr int32_t kOutOfRange = -2;
inline constexpr int32_t kBadSelector = -3;
inline constexpr int32_t kFailed = -1;
// The pass-through text travels in bytes 2..63 with its terminating zero.
inline constexpr size_t kMaxCommandText = 61;

// Input modes whose InGaAs mode is set by text ("sdo%d"); the others take a
// binary opcode-18 packet.
inline bool IsInGaAsTextMode(int32_t m) { return m == 13 || m == 14 || m == 15; }

int32_t SetGain(Library& lib, int32_t ch, uint32_t gain);
int32_t SetOffset(Library& lib, int32_t ch, uint32_t offset);
int32_t GetGain(Library& lib, int32_t ch, uint32_t& gain);
int32_t GetOffset(Library& lib, int32_t ch, uint32_t& offset);

// selector 0 = A, 1 = B; any other selector sends nothing (after the wait).
int32_t SetABGain(Library& lib, int32_t ch, int32_t selector, uint32_t gain);
int32_t GetABGain(Library& lib, int32_t ch, int32_t selector, uint32_t& gain);
int32_t SetABOffset(Library& lib, int32_t ch, int32_t selector, uint32_t offset);
int32_t GetABOffset(Library& lib, int32_t ch, int32_t selector, uint32_t& offset);

int32_t SetInGaAsMode(Library& lib, int32_t ch, int32_t mode);
int32_t GetInGaAsMode(Library& lib, int32_t ch, int32_t& mode);

// A text starting with '?' is a query (its decimal answer goes to `answer`,
// which must then be given); anything else is a command. Empty or longer than
// kMaxCommandText: -2.
int32_t SendTextCommand(Library& lib, int32_t ch, std::string_view text, int32_t* answer);

// Values u, x, I for selectors 0, 1, 2; other selectors -3.
int32_t ReadValue(Library& lib, int32_t ch, int32_t selector, int32_t& value);
// Runs its own entry: no SerialBusy test, and a bad channel clears SerialBusy.
int32_t WriteValue(Library& lib, int32_t ch, int32_t selector, int32_t value);

// Binary settings; the channel is valid.
int32_t SetGatedMode(CommandPort c, int32_t value);
int32_t SetOffsetTime(CommandPort c, uint8_t value);
// The four ranges are checked first (-99 for any outside); then four packets
// 500 ms apart and the integration time (w + v) * q + 20, which is returned.
bool LampValuesValid(int32_t mode, int32_t w, int32_t v, int32_t q);
int32_t SetLamp(ChannelPort port, int32_t mode, int32_t w, int32_t v, int32_t q);

}  // namespace zyrak::control
