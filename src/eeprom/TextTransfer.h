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

// Results beyond the documented ones: the instrument stopped answering, or
// never ended its text within the bound, in the middle of a read.
inline constexpr int32_t kTextBroken = -4;

// Dialect 2 (UsbType 2): 1; -1 file not created; -2 no text; -3 more than
// 8,160 bytes fetched; -4 a transfer failed.
int32_t ReadText2(Library& lib, int32_t ch, const std::string& path);
// Dialect 3: 1; -1 file not created; -3 more text than 10,000 bytes (the
// file has the lines that fitted); -4 a transfer failed or no end came.
int32_t ReadText3(Library& lib, int32_t ch, const std::string& path);
// LastStatus; -1 file not opened; -2 (dialect 2) file of 7,901 bytes or more.
int32_t WriteText2(Library& lib, int32_t ch, const std::string& path);
int32_t WriteText3(Library& lib, int32_t ch, const std::string& path);

// The variant the channel's dialect selects (its eepromText).
int32_t ReadText(Library& lib, int32_t ch, const std::string& path);
int32_t WriteText(Library& lib, int32_t ch, const std::string& path);

}  // namespace zyrak::eeprom
