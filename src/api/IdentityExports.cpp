// Channel numbers, USB identities and the identity registers.
#include "api/ExportFrame.h"
#include "control/Identity.h"
#include "core/ChannelIo.h"
#include "core/Discovery.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;

namespace {

// The IDs the driver enumerated the channel's device with.
int32_t ReadEnumeratedIds(Library& lib, int32_t ch, int32_t& vendorId, int32_t& productId) {
  // ReadChannelIds is called only for what it leaves in the Library: the enumerated vendor and
  // product IDs and lastStatus. The outputs are copied after the call so they belong to this
  // channel, and the status returned is whatever that call left in lastStatus, not a fixed 1. The
  // stored IDs are uint16_t, so each output lands in 0..65535.
  ReadChannelIds(lib, ch);
  vendorId = lib.enumeratedVendorId;
  productId = lib.enumeratedProductId;
  return lib.lastStatus;
}

// One flag for the whole library, whatever channel is named.
int32_t SetDisableFlag(Library& lib, int32_t value) {
  // The flag has no channel index, so setting it through channel 3 and clearing it through channel
  // 5 act on the same value. The function always reports 1.
  lib.disableFlag = value;
  return 1;
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL GetChannelNo(int32_t* number, int32_t channel) {
  // The pointer goes to NonNull so the frame can refuse a null one, because the lambda
  // dereferences it unconditionally. The number is read over the channel's command port.
  return Command(channel, entry::kFull, NonNull(number),
                 [&](Library& lib) { return control::GetChannelNo(CommandPortOf(lib, channel), *number); });
}

ZYRAK_API int32_t ZYRAK_CALL SetChannelNo(uint32_t number, int32_t channel) {
  // The parameter is unsigned, so a caller's negative number arrives very large and fails the
  // test. For example, -1 becomes 4294967295, which is above kHighestChannelNo, so the call gets
  // status::kFailed. This entry uses kNoDiscovery, unlike GetChannelNo.
  return Command(channel, entry::kNoDiscovery,
                 Require(number <= static_cast<uint32_t>(control::kHighestChannelNo), status::kFailed),
                 [&](Library& lib) { return control::SetChannelNo(lib, channel, number); });
}

ZYRAK_API int32_t ZYRAK_CALL SetChannelNoDefault(int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::SetChannelNoDefault(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSaveEEPROMChannel(const int8_t* numbers) {
  // The array has no length argument and no channel. LibraryCommand applies it to the library as a
  // whole.
  return LibraryCommand(entry::kNoChannel, NonNull(numbers),
                        [&](Library& lib) { return control::SaveChannelNumbers(lib, numbers); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetupChannel(int32_t, uint8_t* map) {
  // The leading int32_t argument is unnamed and never used. Only the map is passed on.
  return LibraryCommand(entry::kDiscoverOnly, NonNull(map),
                        [&](Library& lib) { return control::SetupChannels(lib, map); });
}

ZYRAK_API int32_t ZYRAK_CALL GetDeviceVIDPID(int32_t* vendorId, int32_t* productId, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(vendorId, productId), [&](Library& lib) {
    // ReadIdRegisters gives a bool: true becomes 1 and false becomes -1. zyrakReadVIDPIDUSB makes
    // the same read but reports lib.lastStatus on success.
    return control::ReadIdRegisters(CommandPortOf(lib, channel), *vendorId, *productId) ? 1 : -1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL SetDeviceVIDPID(int32_t vendorId, int32_t productId, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    // The order of the tests matters: a wrong vendor is rejected before the product is looked at,
    // so a wrong vendor paired with kRefusedProductId gets kFailed, not kRefused. The vendor ID is
    // only checked; SetDeviceVidPid receives just the product ID.
    if (vendorId != kInstrumentVendorId) return status::kFailed;
    if (productId == control::kRefusedProductId) return status::kRefused;
    return control::SetDeviceVidPid(lib, channel, productId);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadVIDPIDUSB(int32_t* vendorId, int32_t* productId, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(vendorId, productId), [&](Library& lib) {
    // This is the same register read as GetDeviceVIDPID, except that success reports
    // lib.lastStatus instead of 1.
    return control::ReadIdRegisters(CommandPortOf(lib, channel), *vendorId, *productId) ? lib.lastStatus : -1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteVIDPIDUSB(int32_t vendorId, int32_t productId, int32_t channel) {
  // WriteVidPid is given the whole Library and the channel. The old-style write below gets only
  // the command port.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::WriteVidPid(lib, channel, vendorId, productId); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteOldVIDPIDUSB(int32_t vendorId, int32_t productId, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) {
    return control::WriteOldVidPid(CommandPortOf(lib, channel), vendorId, productId);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadVirtualVIDPIDUSB(int32_t* vendorId, int32_t* productId, int32_t channel) {
  // The IDs come from ReadEnumeratedIds, which gives what the driver enumerated, not the
  // instrument's ID registers. The entry is kNoDiscovery.
  return Command(channel, entry::kNoDiscovery, NonNull(vendorId, productId),
                 [&](Library& lib) { return ReadEnumeratedIds(lib, channel, *vendorId, *productId); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetParameters(uint8_t* buffer, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(buffer),
                 [&](Library& lib) { return control::GetParameters(CommandPortOf(lib, channel), buffer); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetInfoUnit(uint32_t* table) {
  return LibraryCommand(entry::kNoChannel, NonNull(table),
                        [&](Library& lib) { return control::GetInfoUnit(lib, table); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetInfoDevice(int32_t channel, int32_t* number, int32_t* vendorId, int32_t* productId,
                                                int32_t* enumVendorId, int32_t* enumProductId) {
  // A bad channel is refused like a missing pointer, with -1.
  return Command(
      channel, entry::kNoChannel,
      Require(ValidChannel(channel), status::kFailed).NonNull(number, vendorId, productId, enumVendorId, enumProductId),
      [&](Library& lib) {
        // The five outputs are passed as one brace list in a fixed order: number, vendor and
        // product IDs, then the enumerated vendor and product IDs.
        return control::GetInfoDevice(lib, channel, {number, vendorId, productId, enumVendorId, enumProductId});
      });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetResetFlagUSB(int32_t* flag, int32_t channel) {
  // The flag is read through the command port into *flag.
  return Command(channel, entry::kFull, NonNull(flag),
                 [&](Library& lib) { return control::GetResetFlag(CommandPortOf(lib, channel), *flag); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetResetFlagUSB(int32_t flag, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetResetFlag(CommandPortOf(lib, channel), flag); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetDisableFlagUSB(int32_t channel) {
  // Set and clear differ only in the value passed. Both still go through a full channel entry,
  // even though the flag they change is library-wide.
  return Command(channel, entry::kFull, [&](Library& lib) { return SetDisableFlag(lib, 1); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakClearDisableFlagUSB(int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return SetDisableFlag(lib, 0); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSendDataAgainUSB(int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::SendDataAgain(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadDeviceNo(int32_t* number, int32_t channel) {
  // The second argument selects what ReadDeviceNo reads. It is true here and false in
  // zyrakReadDeviceGen; otherwise the two calls are identical.
  return Command(channel, entry::kFull, NonNull(number),
                 [&](Library& lib) { return control::ReadDeviceNo(CommandPortOf(lib, channel), true, *number); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadDeviceGen(int32_t* value, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(value),
                 [&](Library& lib) { return control::ReadDeviceNo(CommandPortOf(lib, channel), false, *value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteDeviceNo(uint8_t number, int32_t channel) {
  // The uint8_t parameter lets every value from 0 to 255 reach WriteDeviceNo without a range test,
  // unlike zyrakWriteDeviceGen.
  return Command(channel, entry::kFull, [&](Library& lib) { return control::WriteDeviceNo(lib, channel, number); });
}

// The range is tested before anything else, the channel included.
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteDeviceGen(uint32_t value, int32_t channel) {
  // The bound is the same one SetChannelNo uses, but a value above it gets status::kRefused
  // instead of kFailed. Only after that test is the value narrowed to its low 8 bits for the same
  // WriteDeviceNo call that zyrakWriteDeviceNo makes.
  return CommandArgsFirst(
      Require(value <= static_cast<uint32_t>(control::kHighestChannelNo), status::kRefused), channel, entry::kFull,
      [&](Library& lib) { return control::WriteDeviceNo(lib, channel, static_cast<uint8_t>(value)); });
}

}  // extern "C"
