// The parameter text between the instrument and a file, in both dialects.
// On the wire each line ends with 0x08 and the text with 0x07; a file holds
// the same lines with ordinary line breaks.
#pragma once

#include <cstdint>
#include <string>

namespace zyrak {
class Library;
}

namespace zyrak::eeprom {

inline constexpr uint8_t kLineEnd = 0x08;
inline constexpr uint8_t kTextEnd = 0x07;
inline constexpr int32_t kMaxFetched2 = 8160;       // dialect 2: bytes fetched before giving up
inline constexpr long kMaxWriteFile2 = 7901;        // dialect 2: refused file length
inline constexpr size_t kCollectLimit3 = 10000;     // dialect 3: text kept from one read
inline constexpr int kMaxRequests3 = 1024;          // dialect 3: requests before giving up
inline constexpr uint32_t kTextPacketWaitMs = 50;   // dialect 3 writer, after each packet

// What the dialect-2 reader is sure to take whole: 127 packets of 64 bytes
// (it gives up with -3 once more than 8,160 bytes were fetched). The writer's
// file limit keeps every stream below it: a file of 7,900 bytes travels as at
// most 7,903.
inline constexpr size_t kMaxStream2 = 127 * 64;
static_assert(kMaxWriteFile2 + 2 <= static_cast<long>(kMaxStream2));
static_assert(kMaxStream2 <= static_cast<size_t>(kMaxFetched2));

// Results beyond the documented ones: the instrument stopped answering, or
// never ended its text within the bound, in the middle of a read.
inline constexpr int32_t kTextBroken = -4;

// Dialect 2 (UsbType 2): 1; -1 file not created; -2 no text; -3 more than
// 8,160 bytes fetched; -4 a transfer failed.
int32_t ReadText2(Library& lib, int32_t ch, const std::string& path);
// Dialect 3: 1; -1 file not created; -3 more text than 10,000 bytes (the
// file has the lines that fitted); -4 a transfer failed or no end came.
int32_t ReadText3(Library& lib, int32_t ch, const std::string& path);

// The writers refuse, with -2 and before anything is sent, a text the reader
// of the same dialect could not give back: a line holding 0x00, 0x07 or 0x08,
// or a text too long (dialect 2: a file of 7,901 bytes or more; dialect 3: a
// stream of more than 10,000 bytes, the reader's buffer). They stop at the
// first packet that does not go out (or, in dialect 3, is not answered) with
// -1. Dialect 2 reads the instrument's IDs first and fails with -1, nothing
// sent, when they do not come.
// The internal form: 1 when the instrument took the whole text; -1 file not
// opened or a transfer failed; -2 refused.
int32_t SendText2(Library& lib, int32_t ch, const std::string& path);
int32_t SendText3(Library& lib, int32_t ch, const std::string& path);
int32_t SendText(Library& lib, int32_t ch, const std::string& path);  // the channel's dialect
// The exports' form: LastStatus in place of 1.
int32_t WriteText2(Library& lib, int32_t ch, const std::string& path);
int32_t WriteText3(Library& lib, int32_t ch, const std::string& path);

// The variant the channel's dialect selects (its eepromText).
int32_t ReadText(Library& lib, int32_t ch, const std::string& path);
int32_t WriteText(Library& lib, int32_t ch, const std::string& path);

}  // namespace zyrak::eeprom
