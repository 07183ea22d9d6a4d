#include "control/Identity.h"

#include <algorithm>

#include "core/Discovery.h"
#include "core/Library.h"
#include "control/PacketSteps.h"
#include "core/Status.h"
#include "eeprom/IdentityRegisters.h"
#include "usb/ByteOrder.h"
#include "usb/Dialect.h"
#include "usb/Opcodes.h"

namespace zyrak::control {

namespace {

constexpr size_t kNumberByte = 15;
constexpr size_t kParameterBytes = 20;

bool HasInstrument(const Library& lib, int32_t ch) {
  return lib.channels[static_cast<size_t>(ch)].link.device != nullptr;
}

// Opcode 91 with `number`, sent only when the user agrees to `question`.
void WriteNumber(Library& lib, int32_t ch, uint8_t number, const char* question) {
  uint8_t* p = SharedPacket(lib, op::kSetChannelNo);
  p[1] = number;
  if (!lib.ui.Confirm(question)) return;
  Send(lib, ch, p);
}

}  // namespace

int32_t GetChannelNo(Library& lib, int32_t ch, int32_t& number) {
  // An instrument with an identity block keeps the number there; the others
  // answer the device-number query (which every type understands).
  const bool inBlock = DialectOf(lib, ch).codeStore == CodeStore::kIdentityBlock;
  uint8_t* p = SharedPacket(lib, inBlock ? op::kReadIdentity : op::kGetChannelNo);
  if (!Ask(lib, ch, p)) return status::kFailed;
  number = p[kNumberByte];
  return number;
}

int32_t SetChannelNo(Library& lib, int32_t ch, uint32_t number) {
  int32_t current = 0;
  GetChannelNo(lib, ch, current);
  if (!lib.ui.Confirm("The Channel number will be changed!")) return static_cast<int32_t>(number);
  uint8_t* p = SharedPacket(lib, op::kSetChannelNo);
  p[1] = static_cast<uint8_t>(number);
  Send(lib, ch, p);
  lib.channels[static_cast<size_t>(ch)].link.index = kIndexAfterRenumbering;
  return static_cast<int32_t>(number);
}

int32_t SetChannelNoDefault(Library& lib, int32_t ch) {
  WriteNumber(lib, ch, kDefaultChannelNo, "The Channel number will be changed!");
  return 1;
}

int32_t SaveChannelNumbers(Library& lib, const int8_t* numbers) {
  if (!lib.ui.Confirm("The channel number will be changed!")) return lib.lastStatus;
  for (int32_t i = 0; i < kChannelCount; ++i) {
    const int8_t n = numbers[i];
    if (n < 0 || n > kHighestChannelNo || !HasInstrument(lib, i)) continue;
    uint8_t* p = SharedPacket(lib, op::kSetChannelNo);
    p[1] = static_cast<uint8_t>(n);
    Send(lib, i, p);
  }
  return lib.lastStatus;
}

int32_t SetupChannels(Library& lib, uint8_t* map) {
  for (int32_t i = 0; i < kChannelCount; ++i) {
    lib.channels[static_cast<size_t>(i)].link.index = kUnmappedIndex;
    map[i] = kUnmappedIndex;
  }
  if (lib.deviceCount < 1 || !lib.probeDevice) return 1;
  const int32_t n = std::min(lib.deviceCount, kChannelCount);
  for (int32_t i = 0; i < n; ++i) {
    lib.channels[static_cast<size_t>(i)].link.index = static_cast<uint8_t>(i);
    map[i] = static_cast<uint8_t>(i);
  }
  return 1;
}

bool ReadIdRegisters(Library& lib, int32_t ch, int32_t& vendorId, int32_t& productId) {
  uint8_t* p = SharedPacket(lib, op::kReadRegisters);
  if (Send(lib, ch, p) < 1) return false;
  if (Receive(lib, ch, p) < 1) return false;
  vendorId = GetLe16(p + 1);
  productId = GetLe16(p + 3);
  return true;
}

void BuildIdHeader(Library& lib, uint8_t marker, int32_t vendorId, int32_t productId) {
  uint8_t* p = SharedPacket(lib, op::kWriteRegisters);
  p[1] = 0;
  p[2] = 8;
  p[3] = marker;
  PutLe16(p + 4, static_cast<uint32_t>(vendorId));
  PutLe16(p + 6, static_cast<uint32_t>(productId));
  p[8] = 0x02;  // device release 0x2002
  p[9] = 0x20;
  p[10] = marker == 0xC0 ? 0x08 : 0x00;
}

int32_t SetDeviceVidPid(Library& lib, int32_t ch, int32_t productId) {
  if (!lib.ui.Confirm("The VID and PID will be changed!")) return productId;
  BuildIdHeader(lib, 0xC0, kInstrumentVendorId, productId);
  Send(lib, ch, lib.sharedPacket.data());
  return productId;
}

int32_t WriteVidPid(Library& lib, int32_t ch, int32_t vendorId, int32_t productId) {
  lib.sharedPacket.fill(0);
  eeprom::WriteVidPid(lib, ch, vendorId, productId);
  return lib.lastStatus;
}

int32_t WriteDeviceNo(Library& lib, int32_t ch, uint8_t number) {
  lib.sharedPacket.fill(0);
  eeprom::WriteDeviceNo(lib, ch, number);
  return lib.lastStatus;
}

int32_t WriteOldVidPid(Library& lib, int32_t ch, int32_t vendorId, int32_t productId) {
  BuildIdHeader(lib, 0xA0, vendorId, productId);
  Send(lib, ch, lib.sharedPacket.data());
  return lib.lastStatus;
}

int32_t GetParameters(Library& lib, int32_t ch, uint8_t* buffer) {
  uint8_t* p = SharedPacket(lib, op::kGetParameters);
  if (!Ask(lib, ch, p)) return status::kFailed;
  std::copy(p, p + kParameterBytes, buffer);
  return 1;
}

int32_t GetInfoUnit(Library& lib, uint32_t* table) {
  for (int32_t i = 0; i < kChannelCount; ++i) {
    int32_t vendorId = 0;
    int32_t productId = 0;
    if (!HasInstrument(lib, i) || !ReadIdRegisters(lib, i, vendorId, productId)) vendorId = productId = 0;
    table[i] = static_cast<uint32_t>(vendorId) * 65536U + static_cast<uint32_t>(productId);
  }
  return 1;
}

int32_t GetInfoDevice(Library& lib, int32_t ch, const DeviceInfo& out) {
  *out.vendorId = *out.productId = *out.enumVendorId = *out.enumProductId = 0;
  if (!ReadIdRegisters(lib, ch, *out.vendorId, *out.productId)) return 1;
  GetChannelNo(lib, ch, *out.number);
  if (ReadChannelIds(lib, ch) != 0) {
    *out.enumVendorId = lib.enumeratedVendorId;
    *out.enumProductId = lib.enumeratedProductId;
  }
  return 1;
}

int32_t GetResetFlag(Library& lib, int32_t ch, int32_t& flag) {
  uint8_t* p = SharedPacket(lib, op::kGetResetFlag);
  if (!Ask(lib, ch, p)) return status::kFailed;
  flag = p[0];
  return flag;
}

int32_t SetResetFlag(Library& lib, int32_t ch, int32_t flag) {
  uint8_t* p = SharedPacket(lib, op::kSetResetFlag);
  p[1] = static_cast<uint8_t>(flag);
  Send(lib, ch, p);
  return flag;
}

int32_t SendDataAgain(Library& lib, int32_t ch) {
  lib.disableFlag = 0;
  lib.ui.Message("1111");
  Send(lib, ch, SharedPacket(lib, op::kSendDataAgain));
  lib.ui.Message("2222");
  return 1;
}

int32_t ReadDeviceNo(Library& lib, int32_t ch, bool presetNo, int32_t& number) {
  uint8_t* p = SharedPacket(lib, op::kGetChannelNo);
  if (presetNo) p[kNumberByte] = kDefaultChannelNo;
  if (!Ask(lib, ch, p)) return status::kFailed;
  number = p[kNumberByte];
  return lib.lastStatus;
}

}  // namespace zyrak::control
