#include "eeprom/ParameterAccessors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Library.h"
#include "core/Status.h"
#include "eeprom/ParameterFile.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak::eeprom {

namespace {

constexpr const char* kCoefKeys[8] = {"coefs_a0", "coefs_a1", "coefs_a2", "coefs_a3",
                                      "coefs_b0", "coefs_b1", "coefs_b2", "coefs_b3"};
constexpr int32_t kCoefStatus = 4;
constexpr uint8_t kOffsetTimeRegister = 11;

// A line break, or the stream's own line-end and end bytes, inside a value
// would split the line or end the text early on the wire: everything after
// it would be lost from the instrument.
bool StorableValue(const std::string& value) {
  return value.find_first_of("\r\n\x07\x08") == std::string::npos;
}

// Sets one value and copies the text back. The write-back's own failure
// (refused as too long, or a transfer that failed) is the setter's result.
int32_t SetText(Library& lib, int32_t ch, const char* key, const std::string& value, const char* section) {
  if (!StorableValue(value)) return status::kRefused;
  ParameterFile file(lib, ch);
  if (file.Load() <= 0) return status::kFailed;
  if (!file.Write(key, value, section)) return status::kFailed;
  const int32_t stored = file.StoreBack();
  return stored < 0 ? stored : lib.lastStatus;
}

int32_t GetFixedText(Library& lib, int32_t ch, const char* key, const char* section, char* out, size_t size) {
  return ReadTextCode(lib, ch, key, section, out, size) ? lib.lastStatus : status::kFailed;
}

// A coefficient as text that reads back as the same double: "%f" where its
// six decimals already do (the form stored texts have always had), else the
// shortest plain decimal that does. Small higher-order terms (1.5e-7) would
// otherwise be stored as 0.000000.
std::string CoefficientText(double v) {
  char text[400];  // "%f" of the largest double is 316 characters
  std::snprintf(text, sizeof text, "%f", v);
  if (!std::isfinite(v) || std::strtod(text, nullptr) == v) return text;
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return text;
  return std::string(text, r.ptr);
}

}  // namespace

bool ReadTextCode(Library& lib, int32_t ch, const char* key, const char* section, char* out, size_t size) {
  ParameterFile file(lib, ch);
  if (file.Load() <= 0) return false;
  const std::string value = file.Text(key, section);
  std::memset(out, 0, size);
  std::memcpy(out, value.data(), std::min(value.size(), size));
  return true;
}

int32_t GetCoefficients(Library& lib, int32_t ch, int32_t& status, double* coefs) {
  ParameterFile file(lib, ch);
  status = file.Load();
  if (status <= 0) return status::kFailed;
  for (size_t i = 0; i < 8; ++i) coefs[i] = file.Float(kCoefKeys[i], "COMMON");
  status = kCoefStatus;
  return lib.lastStatus;
}

int32_t SetCoefficients(Library& lib, int32_t ch, int32_t& status, const double* coefs) {
  ParameterFile file(lib, ch);
  status = file.Load();
  if (status <= 0) return status::kFailed;
  for (size_t i = 0; i < 8; ++i)
    if (!file.Write(kCoefKeys[i], CoefficientText(coefs[i]), "COMMON")) return status::kFailed;
  status = kCoefStatus;
  const int32_t stored = file.StoreBack();
  return stored < 0 ? stored : lib.lastStatus;
}

int32_t GetTextCCode(Library& lib, int32_t ch, char* code) {
  return GetFixedText(lib, ch, "c_code", "COMMON", code, 6);
}

int32_t SetTextCCode(Library& lib, int32_t ch, const char* code) {
  return SetText(lib, ch, "c_code", code, "COMMON");
}

int32_t GetTextHardwareCode(Library& lib, int32_t ch, char* code) {
  return GetFixedText(lib, ch, "Hardware Code", "EEPROM", code, 10);
}

int32_t SetTextHardwareCode(Library& lib, int32_t ch, const char* code) {
  return SetText(lib, ch, "Hardware Code", code, "EEPROM");
}

int32_t GetXAxisByte(Library& lib, int32_t ch, int32_t& value) {
  ParameterFile file(lib, ch);
  if (file.Load() <= 0) return status::kFailed;
  value = file.Int("xaxis_data_reverse", "COMMON");
  return lib.lastStatus;
}

int32_t SetXAxisByte(Library& lib, int32_t ch, int32_t value) {
  return SetText(lib, ch, "xaxis_data_reverse", std::to_string(value), "COMMON");
}

int32_t GetOffsetTime(Library& lib, int32_t ch, int32_t& value) {
  Packet& pk = lib.CommandPacket(ch);
  pk[0] = op::kReadRegisters;
  pk[1] = kOffsetTimeRegister;
  // Without an answer the packet still holds the request: its opcode is no offset time.
  if (!ExchangeOk(lib, ch, pk.data(), kToInstrument) || !ExchangeOk(lib, ch, pk.data(), kFromInstrument))
    return status::kFailed;
  if (pk[0] != 0xFF) {
    value = pk[0];
    return 1;
  }
  // Register 11 is empty: fill it from the model's section of the text.
  ParameterFile file(lib, ch);
  if (file.Load() <= 0) return status::kFailed;
  int32_t found = file.Int("inttime_base", "QX340E_S7031_0906");
  if (file.Int("spectrometer_type", "SPECTROMETER") == 28) found = file.Int("inttime_base", "QX340E_S7031_1006");
  pk[0] = op::kWriteRegisters;
  pk[1] = kOffsetTimeRegister;
  pk[2] = 1;
  pk[3] = static_cast<uint8_t>(found);
  if (!ExchangeOk(lib, ch, pk.data(), kToInstrument)) return status::kFailed;
  value = found;
  return lib.lastStatus;
}

}  // namespace zyrak::eeprom
