// Single parameters read from (and written into) the parameter text, and the
// offset time that lives in register 11 with the text as its source.
// Callers have run the entry frame; pointers are valid.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zyrak {
class Library;
}

namespace zyrak::eeprom {

// The text value of `key` into `size` bytes, zero-filled (no terminator when
// it fills them); false when the text cannot be read (`out` untouched).
bool ReadTextCode(Library& lib, int32_t ch, const char* key, const char* section, char* out, size_t size);

// Setters return the write-back's failure when the instrument did not take
// the text (-2 refused as unreadable or too long, -1 a transfer failed).
// Elements 0..3 from "coefs_a0".."coefs_a3", 4..7 from "coefs_b0".."coefs_b3".
int32_t GetCoefficients(Library& lib, int32_t ch, int32_t& status, double* coefs);
int32_t SetCoefficients(Library& lib, int32_t ch, int32_t& status, const double* coefs);
// "c_code" into 6 bytes, "Hardware Code" into 10: zero-filled, no terminator
// when the text fills them.
int32_t GetTextCCode(Library& lib, int32_t ch, char* code);
int32_t SetTextCCode(Library& lib, int32_t ch, const char* code);
int32_t GetTextHardwareCode(Library& lib, int32_t ch, char* code);
int32_t SetTextHardwareCode(Library& lib, int32_t ch, const char* code);
int32_t GetXAxisByte(Library& lib, int32_t ch, int32_t& value);
int32_t SetXAxisByte(Library& lib, int32_t ch, int32_t value);
int32_t GetOffsetTime(Library& lib, int32_t ch, int32_t& value);

}  // namespace zyrak::eeprom
