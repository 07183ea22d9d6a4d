#include "eeprom/IdentityCodes.h"

#include <array>
#include <cstring>

#include "core/ChannelIo.h"
#include "core/Library.h"
#include "core/Status.h"
#include "eeprom/IdentityRegisters.h"
#include "eeprom/ParameterAccessors.h"
#include "usb/Dialect.h"
#include "usb/Opcodes.h"

namespace zyrak::eeprom {

namespace {

constexpr size_t kCCodeOffset = 16;         // identity block
constexpr size_t kHardwareCodeOffset = 34;  // identity block
constexpr uint8_t kCCodeRegister = 24;

// The caller's code up to its terminator, at most `size` bytes, zero-filled:
// a short text is not read past its end.
void CopyCode(uint8_t* dst, const char* code, size_t size) {
  std::memset(dst, 0, size);
  std::memcpy(dst, code, strnlen(code, size));
}

// The code found goes to the caller and to the channel's block.
void HandOverCCode(ChannelRow& row, const std::array<char, 4>& found, char* code) {
  std::memcpy(code, found.data(), found.size());
  if (row.deviceIdBlock) std::memcpy(row.deviceIdBlock->data(), found.data(), found.size());
}

void HandOverHardwareCode(ChannelRow& row, const std::array<char, 10>& found, char* code) {
  std::memcpy(code, found.data(), found.size());
  if (row.hardwareCodeBlock) std::memcpy(row.hardwareCodeBlock->data(), found.data(), found.size());
}

// The first four bytes of the parameter text's "c_code"; false when the text
// cannot be read.
bool TextCCode(Library& lib, int32_t ch, std::array<char, 4>& code) {
  char text[6] = {};
  if (!ReadTextCode(lib, ch, "c_code", "COMMON", text, sizeof text)) return false;
  std::memcpy(code.data(), text, code.size());
  return true;
}

bool TextHardwareCode(Library& lib, int32_t ch, std::array<char, 10>& code) {
  return ReadTextCode(lib, ch, "Hardware Code", "EEPROM", code.data(), code.size());
}

}  // namespace

int32_t GetRegisterCCode(Library& lib, int32_t ch, char* code) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  Packet& pk = lib.sharedPacket;
  std::array<char, 4> found{};
  bool valid = false;
  const CodeStore store = DialectOf(row).codeStore;
  if (store == CodeStore::kRegisters) {
    pk[0] = op::kReadRegisters;
    pk[1] = 0;
    if (!ExchangeOk(lib, ch, pk.data(), kToInstrument) || !ExchangeOk(lib, ch, pk.data(), kFromInstrument))
      return status::kFailed;
    std::memcpy(found.data(), &pk[kCCodeRegister], found.size());
    valid = pk[kCCodeRegister] >= 'A' && pk[kCCodeRegister] != 0xFF;
  } else if (store == CodeStore::kIdentityBlock) {
    if (!ReadIdentityBlock(PortOf(lib, ch), lib.sharedPacket)) return status::kFailed;
    std::memcpy(found.data(), &pk[kCCodeOffset], found.size());
    valid = pk[kCCodeOffset] >= 'A';
  } else {
    return 1;
  }
  // No valid code in the register and no text to fall back on: nothing is known.
  if (!valid && !TextCCode(lib, ch, found)) return status::kFailed;
  HandOverCCode(row, found, code);
  return 1;
}

int32_t SetRegisterCCode(ChannelPort port, Packet& shared, const char* code) {
  Packet& pk = shared;
  const CodeStore store = DialectOf(port.row).codeStore;
  if (store == CodeStore::kRegisters) {
    pk[0] = op::kWriteRegisters;
    pk[1] = kCCodeRegister;
    pk[2] = 4;
    CopyCode(&pk[3], code, 4);
    return ExchangeOk(port, pk.data(), kToInstrument) ? 1 : status::kFailed;
  }
  if (store == CodeStore::kIdentityBlock) {
    // The block also holds the channel number, laser limits and calibration
    // words: it goes back only as the instrument just gave it.
    if (!ReadIdentityBlock(port, shared)) return status::kFailed;
    CopyCode(&pk[kCCodeOffset], code, 6);
    return WriteIdentityBlock(port, shared) ? 1 : status::kFailed;
  }
  return 1;
}

int32_t GetRegisterHardwareCode(Library& lib, int32_t ch, char* code, bool fallBack) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  const CodeStore store = DialectOf(row).codeStore;
  std::array<char, 10> found{};
  if (store == CodeStore::kRegisters) {
    // The registers hold no hardware code: only the parameter text has one.
    if (!fallBack) return status::kBadChannel;
    if (!TextHardwareCode(lib, ch, found)) return status::kFailed;
    HandOverHardwareCode(row, found, code);
    return 1;
  }
  if (store != CodeStore::kIdentityBlock) return 1;
  if (!ReadIdentityBlock(PortOf(lib, ch), lib.sharedPacket)) return status::kFailed;
  const Packet& pk = lib.sharedPacket;
  std::memcpy(found.data(), &pk[kHardwareCodeOffset], found.size());
  if (fallBack && pk[kHardwareCodeOffset] < '0' && !TextHardwareCode(lib, ch, found)) return status::kFailed;
  HandOverHardwareCode(row, found, code);
  return 1;
}

int32_t SetRegisterHardwareCode(ChannelPort port, Packet& shared, const char* code) {
  if (DialectOf(port.row).codeStore != CodeStore::kIdentityBlock) return 1;
  if (!ReadIdentityBlock(port, shared)) return status::kFailed;
  Packet& pk = shared;
  CopyCode(&pk[kHardwareCodeOffset], code, 10);
  pk[kHardwareCodeOffset + 10] = 0;
  return WriteIdentityBlock(port, shared) ? 1 : status::kFailed;
}

}  // namespace zyrak::eeprom
