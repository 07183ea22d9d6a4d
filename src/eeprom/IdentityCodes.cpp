#include "eeprom/IdentityCodes.h"

#include <cstring>

#include "core/Library.h"
#include "core/Status.h"
#include "eeprom/IdentityRegisters.h"
#include "eeprom/ParameterAccessors.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"
#include "usb/Dialect.h"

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

void KeepCCode(ChannelRow& row, const char* code) {
  if (row.deviceIdBlock) std::memcpy(row.deviceIdBlock->data(), code, 4);
}

void KeepHardwareCode(ChannelRow& row, const char* code) {
  if (row.hardwareCodeBlock) std::memcpy(row.hardwareCodeBlock->data(), code, 10);
}

// The first four bytes of the parameter text's "c_code".
void TextCCode(Library& lib, int32_t ch, char* code) {
  char text[6] = {};
  GetTextCCode(lib, ch, text);
  std::memcpy(code, text, 4);
}

// The parameter text's "Hardware Code" (zeros when the text cannot be read).
void TextHardwareCode(Library& lib, int32_t ch, char* code) {
  char text[10] = {};
  GetTextHardwareCode(lib, ch, text);
  std::memcpy(code, text, 10);
}

}  // namespace

int32_t GetRegisterCCode(Library& lib, int32_t ch, char* code) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  Packet& pk = lib.sharedPacket;
  bool valid = false;
  const CodeStore store = DialectOf(row).codeStore;
  if (store == CodeStore::kRegisters) {
    pk[0] = op::kReadRegisters;
    pk[1] = 0;
    ExchangePacket(lib, ch, pk.data(), kToInstrument);
    ExchangePacket(lib, ch, pk.data(), kFromInstrument);
    std::memcpy(code, &pk[kCCodeRegister], 4);
    valid = pk[kCCodeRegister] >= 'A' && pk[kCCodeRegister] != 0xFF;
  } else if (store == CodeStore::kIdentityBlock) {
    ReadIdentityBlock(lib, ch);
    std::memcpy(code, &pk[kCCodeOffset], 4);
    valid = pk[kCCodeOffset] >= 'A';
  } else {
    return 1;
  }
  if (!valid) TextCCode(lib, ch, code);
  KeepCCode(row, code);
  return 1;
}

void SetRegisterCCode(Library& lib, int32_t ch, const char* code) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  Packet& pk = lib.sharedPacket;
  const CodeStore store = DialectOf(row).codeStore;
  if (store == CodeStore::kRegisters) {
    pk[0] = op::kWriteRegisters;
    pk[1] = kCCodeRegister;
    pk[2] = 4;
    CopyCode(&pk[3], code, 4);
    ExchangePacket(lib, ch, pk.data(), kToInstrument);
  } else if (store == CodeStore::kIdentityBlock) {
    ReadIdentityBlock(lib, ch);
    CopyCode(&pk[kCCodeOffset], code, 6);
    WriteIdentityBlock(lib, ch);
  }
}

int32_t GetRegisterHardwareCode(Library& lib, int32_t ch, char* code, bool fallBack) {
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  const CodeStore store = DialectOf(row).codeStore;
  if (store == CodeStore::kRegisters) {
    // The registers hold no hardware code: only the parameter text has one.
    if (!fallBack) return status::kBadChannel;
    TextHardwareCode(lib, ch, code);
    KeepHardwareCode(row, code);
    return 1;
  }
  if (store != CodeStore::kIdentityBlock) return 1;
  ReadIdentityBlock(lib, ch);
  const Packet& pk = lib.sharedPacket;
  std::memcpy(code, &pk[kHardwareCodeOffset], 10);
  if (fallBack && pk[kHardwareCodeOffset] < '0') TextHardwareCode(lib, ch, code);
  KeepHardwareCode(row, code);
  return 1;
}

int32_t SetRegisterHardwareCode(Library& lib, int32_t ch, const char* code) {
  if (DialectOf(lib, ch).codeStore != CodeStore::kIdentityBlock) return 1;
  ReadIdentityBlock(lib, ch);
  Packet& pk = lib.sharedPacket;
  CopyCode(&pk[kHardwareCodeOffset], code, 10);
  pk[kHardwareCodeOffset + 10] = 0;
  WriteIdentityBlock(lib, ch);
  return 1;
}

}  // namespace zyrak::eeprom
