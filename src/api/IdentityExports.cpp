// Channel numbers, USB identities and the identity registers.
#include "api/ExportFrame.h"
#include "core/Discovery.h"
#include "control/Identity.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;

namespace {

// Exports that address no single channel run discovery and the presence test.
constexpr unsigned kNoChannel = entry::kDiscover | entry::kPresence;

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL GetChannelNo(int32_t* number, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (number == nullptr) return status::kFailed;
    return control::GetChannelNo(lib, channel, *number);
  });
}

ZYRAK_API int32_t ZYRAK_CALL SetChannelNo(uint32_t number, int32_t channel) {
  return Command(channel, entry::kNoDiscovery, [&](Library& lib) -> int32_t {
    if (number > static_cast<uint32_t>(control::kHighestChannelNo)) return status::kFailed;
    return control::SetChannelNo(lib, channel, number);
  });
}

ZYRAK_API int32_t ZYRAK_CALL SetChannelNoDefault(int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::SetChannelNoDefault(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSaveEEPROMChannel(const int8_t* numbers) {
  return Command(0, kNoChannel, [&](Library& lib) -> int32_t {
    if (numbers == nullptr) return status::kFailed;
    return control::SaveChannelNumbers(lib, numbers);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetupChannel(int32_t, uint8_t* map) {
  return Command(0, entry::kDiscover, [&](Library& lib) -> int32_t {
    if (map == nullptr) return status::kFailed;
    return control::SetupChannels(lib, map);
  });
}

ZYRAK_API int32_t ZYRAK_CALL GetDeviceVIDPID(int32_t* vendorId, int32_t* productId, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (vendorId == nullptr || productId == nullptr) return status::kFailed;
    return control::ReadIdRegisters(lib, channel, *vendorId, *productId) ? 1 : -1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL SetDeviceVIDPID(int32_t vendorId, int32_t productId, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (vendorId != kInstrumentVendorId) return status::kFailed;
    if (productId == control::kRefusedProductId) return status::kRefused;
    return control::SetDeviceVidPid(lib, channel, productId);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadVIDPIDUSB(int32_t* vendorId, int32_t* productId, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (vendorId == nullptr || productId == nullptr) return status::kFailed;
    return control::ReadIdRegisters(lib, channel, *vendorId, *productId) ? lib.lastStatus : -1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteVIDPIDUSB(int32_t vendorId, int32_t productId, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::WriteVidPid(lib, channel, vendorId, productId); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteOldVIDPIDUSB(int32_t vendorId, int32_t productId, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::WriteOldVidPid(lib, channel, vendorId, productId); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadVirtualVIDPIDUSB(int32_t* vendorId, int32_t* productId, int32_t channel) {
  return Command(channel, entry::kNoDiscovery, [&](Library& lib) -> int32_t {
    if (vendorId == nullptr || productId == nullptr) return status::kFailed;
    ReadChannelIds(lib, channel);
    *vendorId = lib.enumeratedVendorId;
    *productId = lib.enumeratedProductId;
    return lib.lastStatus;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetParameters(uint8_t* buffer, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (buffer == nullptr) return status::kFailed;
    return control::GetParameters(lib, channel, buffer);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetInfoUnit(uint32_t* table) {
  return Command(0, kNoChannel, [&](Library& lib) -> int32_t {
    if (table == nullptr) return status::kFailed;
    return control::GetInfoUnit(lib, table);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetInfoDevice(int32_t channel, int32_t* number, int32_t* vendorId,
                                                int32_t* productId, int32_t* enumVendorId, int32_t* enumProductId) {
  return Command(channel, kNoChannel, [&](Library& lib) -> int32_t {
    if (!ValidChannel(channel)) return status::kFailed;
    const control::DeviceInfo out{number, vendorId, productId, enumVendorId, enumProductId};
    for (int32_t* p : {number, vendorId, productId, enumVendorId, enumProductId})
      if (p == nullptr) return status::kFailed;
    return control::GetInfoDevice(lib, channel, out);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetResetFlagUSB(int32_t* flag, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (flag == nullptr) return status::kFailed;
    return control::GetResetFlag(lib, channel, *flag);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetResetFlagUSB(int32_t flag, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::SetResetFlag(lib, channel, flag); });
}

// One flag for the whole library, whatever channel is named.
ZYRAK_API int32_t ZYRAK_CALL zyrakSetDisableFlagUSB(int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) {
    lib.disableFlag = 1;
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakClearDisableFlagUSB(int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) {
    lib.disableFlag = 0;
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSendDataAgainUSB(int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::SendDataAgain(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadDeviceNo(int32_t* number, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (number == nullptr) return status::kFailed;
    return control::ReadDeviceNo(lib, channel, true, *number);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadDeviceGen(int32_t* value, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (value == nullptr) return status::kFailed;
    return control::ReadDeviceNo(lib, channel, false, *value);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteDeviceNo(uint8_t number, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::WriteDeviceNo(lib, channel, number); });
}

// The range is tested before anything else, the channel included.
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteDeviceGen(uint32_t value, int32_t channel) {
  if (value > static_cast<uint32_t>(control::kHighestChannelNo)) return status::kRefused;
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::WriteDeviceNo(lib, channel, static_cast<uint8_t>(value)); });
}

}  // extern "C"
