// EEPROM access, the parameter text and the parameter accessors: entry frame,
// argument checks, one call into src/eeprom.
#include <cstring>
#include <string>

#include "api/ExportFrame.h"
#include "core/ChannelIo.h"
#include "core/Status.h"
#include "eeprom/BlockAccess.h"
#include "eeprom/DeviceInstanceIds.h"
#include "eeprom/IdentityCodes.h"
#include "eeprom/ParameterAccessors.h"
#include "eeprom/TextTransfer.h"
#include "zyrakusb.h"

using namespace zyrak;
namespace ee = zyrak::eeprom;

namespace {

// Valid slots run from 0 to kDeviceIdSlots - 1. If kDeviceIdSlots were 4, then -1 and 4 would fail
// and 0 to 3 would pass.
bool ValidSlot(int32_t slot) { return slot >= 0 && slot < ee::kDeviceIdSlots; }

// The slot's ID bytes with their terminating zero; an empty text for an
// empty slot.
int32_t CopyDeviceIdBytes(Library& lib, int32_t slot, char* text) {
  const auto id = ee::DeviceIdBytes(lib.eeprom, slot);
  // For an empty slot an empty string stands in for the ID, so the copy below then writes just its
  // terminating zero, one byte.
  const std::string value = id ? *id : std::string();
  // It copies size() + 1 bytes so that the zero from c_str() comes along. The caller's buffer must
  // have room for the whole ID plus that zero.
  std::memcpy(text, value.c_str(), value.size() + 1);
  // It reports 1 whether or not the slot held an ID.
  return 1;
}

// The slot's ID text, with or without its terminating zero; an empty slot
// leaves the buffer alone.
int32_t CopyDeviceIdText(Library& lib, int32_t slot, char* buffer, bool terminated) {
  // With terminated false, an ID of five characters copies exactly five bytes and no zero. The
  // caller then needs to know the length or have cleared the buffer beforehand.
  if (const auto id = ee::DeviceIdText(lib.eeprom, slot))
    std::memcpy(buffer, id->c_str(), id->size() + (terminated ? 1 : 0));
  // As with the byte form, the result is 1 in every case.
  return 1;
}

}  // namespace

extern "C" {

// ---- raw blocks ----

ZYRAK_API int32_t ZYRAK_CALL zyrakEraseBlockUSB(int32_t channel) {
  // The erase goes through lib.sharedPacket, the same packet buffer the other raw block exports
  // use, under the channel and tables locks that Command takes.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return ee::EraseBlock(PortOf(lib, channel), lib.sharedPacket); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteBlockUSB(int32_t address, const uint8_t* data, int32_t length, int32_t channel) {
  // Null data and a range that BlocksFitMemory rejects both give status::kRefused. These are args
  // checks, so they run only after the kFull entry steps.
  return Command(
      channel, entry::kFull,
      NonNullOr(status::kRefused, data).Require(ee::BlocksFitMemory(address, length), status::kRefused),
      [&](Library& lib) { return ee::WriteBlock(PortOf(lib, channel), lib.sharedPacket, address, data, length); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadBlockUSB(uint32_t address, uint8_t* buffer, int32_t length, int32_t channel) {
  // Here address is unsigned, while the write export takes it signed. Both are tested by the same
  // BlocksFitMemory check before the read.
  return Command(
      channel, entry::kFull,
      NonNullOr(status::kRefused, buffer).Require(ee::BlocksFitMemory(address, length), status::kRefused),
      [&](Library& lib) { return ee::ReadBlock(PortOf(lib, channel), lib.sharedPacket, address, buffer, length); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakRead64KEEPORM(int32_t channel) {
  // It reads into lib.eepromImage, held in the Library, rather than into a caller buffer. That is
  // why no pointer needs checking here.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return ee::Read64K(PortOf(lib, channel), lib.sharedPacket, lib.eepromImage); });
}

// ---- parameter text ----

ZYRAK_API int32_t ZYRAK_CALL zyrakReadEEPROMUSB(const char* fileName, int32_t channel) {
  // fileName must be non-null. What goes into the file is left to ee::ReadText.
  return Command(channel, entry::kFull, NonNull(fileName),
                 [&](Library& lib) { return ee::ReadText(lib, channel, fileName); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadEEPROMUSB2(const char* fileName, int32_t channel) {
  // It enters with entry::kNoDiscovery, where the first read form uses kFull. The 3 form and the 2
  // and 3 write forms below do the same.
  return Command(channel, entry::kNoDiscovery, NonNull(fileName),
                 [&](Library& lib) { return ee::ReadText2(lib, channel, fileName); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadEEPROMUSB3(const char* fileName, int32_t channel) {
  return Command(channel, entry::kNoDiscovery, NonNull(fileName),
                 [&](Library& lib) { return ee::ReadText3(lib, channel, fileName); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteEEPROMUSB(const char* fileName, int32_t channel) {
  // This is the write counterpart of zyrakReadEEPROMUSB, with the same kFull entry and the same
  // check on fileName.
  return Command(channel, entry::kFull, NonNull(fileName),
                 [&](Library& lib) { return ee::WriteText(lib, channel, fileName); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteEEPROMUSB2(const char* fileName, int32_t channel) {
  return Command(channel, entry::kNoDiscovery, NonNull(fileName),
                 [&](Library& lib) { return ee::WriteText2(lib, channel, fileName); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteEEPROMUSB3(const char* fileName, int32_t channel) {
  return Command(channel, entry::kNoDiscovery, NonNull(fileName),
                 [&](Library& lib) { return ee::WriteText3(lib, channel, fileName); });
}

// ---- accessors through the parameter text ----

ZYRAK_API int32_t ZYRAK_CALL zyrakGetCoeff(int32_t* status, double* coefs, int32_t channel) {
  // Both status and coefs must be non-null. The status value is passed by reference so that
  // GetCoefficients can write it back.
  return Command(channel, entry::kFull, NonNull(status, coefs),
                 [&](Library& lib) { return ee::GetCoefficients(lib, channel, *status, coefs); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetCoeff(int32_t* status, const double* coefs, int32_t channel) {
  // The checks are the same as in zyrakGetCoeff. The coefficients are only read from the caller
  // here.
  return Command(channel, entry::kFull, NonNull(status, coefs),
                 [&](Library& lib) { return ee::SetCoefficients(lib, channel, *status, coefs); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetCCode(char* code, int32_t channel) {
  // GetTextCCode works through the parameter text. The GetCCode export further down reads the
  // identity registers instead, into a buffer of the same kind.
  return Command(channel, entry::kFull, NonNull(code),
                 [&](Library& lib) { return ee::GetTextCCode(lib, channel, code); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetCCode(const char* code, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(code),
                 [&](Library& lib) { return ee::SetTextCCode(lib, channel, code); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetHardwareCode(char* code, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(code),
                 [&](Library& lib) { return ee::GetTextHardwareCode(lib, channel, code); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetHardwareCode(const char* code, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(code),
                 [&](Library& lib) { return ee::SetTextHardwareCode(lib, channel, code); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetXaxisInverseByte(int32_t* value, int32_t channel) {
  // Both X-axis exports enter with kNoDiscovery, unlike the code and coefficient accessors around
  // them, which use kFull.
  return Command(channel, entry::kNoDiscovery, NonNull(value),
                 [&](Library& lib) { return ee::GetXAxisByte(lib, channel, *value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetXaxisInverseByte(int32_t value, int32_t channel) {
  // value is passed on as it is, with no range check at this level.
  return Command(channel, entry::kNoDiscovery, [&](Library& lib) { return ee::SetXAxisByte(lib, channel, value); });
}

// ---- accessors through the identity registers ----

ZYRAK_API int32_t ZYRAK_CALL GetCCode(char* code, int32_t channel) {
  // GetCCode and zyrakReadCCodeUSB are the same: they have the same entry steps, the same check
  // and the same call.
  return Command(channel, entry::kFull, NonNull(code),
                 [&](Library& lib) { return ee::GetRegisterCCode(lib, channel, code); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadCCodeUSB(char* code, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(code),
                 [&](Library& lib) { return ee::GetRegisterCCode(lib, channel, code); });
}

ZYRAK_API int32_t ZYRAK_CALL SetCCode(const char* code, int32_t channel) {
  // Unlike the register getters, the register setters take the port and the shared packet directly
  // rather than the whole Library.
  return Command(channel, entry::kFull, NonNull(code),
                 [&](Library& lib) { return ee::SetRegisterCCode(PortOf(lib, channel), lib.sharedPacket, code); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteCCodeUSB(const char* code, int32_t channel) {
  // Unlike SetCCode, this enters with kNoDiscovery and reshapes the result.
  return Command(channel, entry::kNoDiscovery, NonNull(code), [&](Library& lib) -> int32_t {
    const int32_t r = ee::SetRegisterCCode(PortOf(lib, channel), lib.sharedPacket, code);
    // A negative result from the register write passes through unchanged. Any other result is
    // replaced by lib.lastStatus, so r = 1 with lastStatus 0 returns 0.
    return r < 0 ? r : lib.lastStatus;
  });
}

ZYRAK_API int32_t ZYRAK_CALL GetHardwareCode(char* code, int32_t channel) {
  // fallBack is true here and false in GetHardwareCode0; everything else is identical.
  return Command(channel, entry::kFull, NonNull(code),
                 [&](Library& lib) { return ee::GetRegisterHardwareCode(lib, channel, code, /*fallBack=*/true); });
}

ZYRAK_API int32_t ZYRAK_CALL SetHardwareCode(const char* code, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(code), [&](Library& lib) {
    return ee::SetRegisterHardwareCode(PortOf(lib, channel), lib.sharedPacket, code);
  });
}

ZYRAK_API int32_t ZYRAK_CALL GetHardwareCode0(char* code, int32_t channel) {
  // This is the same call as GetHardwareCode, with fallBack false.
  return Command(channel, entry::kFull, NonNull(code),
                 [&](Library& lib) { return ee::GetRegisterHardwareCode(lib, channel, code, /*fallBack=*/false); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetOffsetTime(int32_t* value, int32_t channel) {
  // A null value is refused after the kFull entry steps; otherwise GetOffsetTime writes its result
  // through the reference.
  return Command(channel, entry::kFull, NonNull(value),
                 [&](Library& lib) { return ee::GetOffsetTime(lib, channel, *value); });
}

// ---- device instance IDs (no instrument entry: they list the bus) ----

ZYRAK_API int32_t ZYRAK_CALL zyrakUpdateDeviceID(uint32_t* count) {
  // Only the tables lock is taken, and there are no entry steps. UpdateDeviceIds fills count
  // through the reference.
  return LibraryCall(NonNull(count), [&](Library& lib) { return ee::UpdateDeviceIds(lib, *count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetDeviceID(char* text, int32_t slot) {
  // A null text is refused, and a slot outside the valid range gives status::kBadSelector. Both
  // checks run before anything is copied.
  return LibraryCall(NonNull(text).Require(ValidSlot(slot), status::kBadSelector),
                     [&](Library& lib) { return CopyDeviceIdBytes(lib, slot, text); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetDeviceID0(char* buffer, int32_t slot) {
  // The checks are the same as in zyrakGetDeviceID, but this copies the ID text rather than the ID
  // bytes, including its zero.
  return LibraryCall(NonNull(buffer).Require(ValidSlot(slot), status::kBadSelector),
                     [&](Library& lib) { return CopyDeviceIdText(lib, slot, buffer, /*terminated=*/true); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetDeviceID1(char* buffer, int32_t slot) {
  // The ID is copied without its terminating zero, and an empty slot writes nothing at all.
  return LibraryCall(NonNull(buffer).Require(ValidSlot(slot), status::kBadSelector),
                     [&](Library& lib) { return CopyDeviceIdText(lib, slot, buffer, /*terminated=*/false); });
}

}  // extern "C"
