#include "control/Identity.h"

#include <algorithm>
#include <array>

#include "control/PacketSteps.h"
#include "core/ChannelIo.h"
#include "core/Discovery.h"
#include "core/Library.h"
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
// False only when it was to be sent and did not go out.
bool WriteNumber(Library& lib, int32_t ch, uint8_t number, const char* question) {
  uint8_t* p = SharedPacket(lib, op::kSetChannelNo);
  p[1] = number;
  if (!lib.ui.Confirm(question)) return true;
  return Send(lib, ch, p);
}

// `value` when every transfer of an identity call that does not report its
// own went through, else -1.
template <class F>
int32_t Watched(Library& lib, int32_t ch, int32_t value, F&& call) {
  const TransferWatch watch(lib.channels[static_cast<size_t>(ch)].link);
  call();
  return watch.Failed() ? status::kFailed : value;
}

}  // namespace

int32_t GetChannelNo(CommandPort c, int32_t& number) {
  // An instrument with an identity block keeps the number there; the others
  // answer the device-number query (which every type understands).
  const bool inBlock = DialectOf(c.row).codeStore == CodeStore::kIdentityBlock;
  uint8_t* p = SharedPacket(c.shared, inBlock ? op::kReadIdentity : op::kGetChannelNo);
  if (!Ask(c, p)) return status::kFailed;
  number = p[kNumberByte];
  return number;
}

int32_t SetChannelNo(Library& lib, int32_t ch, uint32_t number) {
  // An instrument that does not answer is not asked to change: the user is
  // not even asked.
  int32_t current = 0;
  if (GetChannelNo(CommandPortOf(lib, ch), current) < 0) return status::kFailed;
  if (!lib.ui.Confirm("The Channel number will be changed!")) return static_cast<int32_t>(number);
  uint8_t* p = SharedPacket(lib, op::kSetChannelNo);
  p[1] = static_cast<uint8_t>(number);
  if (!Send(lib, ch, p)) return status::kFailed;
  lib.channels[static_cast<size_t>(ch)].link.index = kIndexAfterRenumbering;
  return static_cast<int32_t>(number);
}

int32_t SetChannelNoDefault(Library& lib, int32_t ch) {
  return WriteNumber(lib, ch, kDefaultChannelNo, "The Channel number will be changed!") ? 1 : status::kFailed;
}

int32_t SaveChannelNumbers(Library& lib, const int8_t* numbers) {
  if (!lib.ui.Confirm("The channel number will be changed!")) return lib.lastStatus;
  // Each instrument is told its own number; one that does not take it does
  // not stop the others, but the call reports the failure.
  bool allSent = true;
  for (int32_t i = 0; i < kChannelCount; ++i) {
    const int8_t n = numbers[i];
    if (n < 0 || n > kHighestChannelNo || !HasInstrument(lib, i)) continue;
    uint8_t* p = SharedPacket(lib, op::kSetChannelNo);
    p[1] = static_cast<uint8_t>(n);
    allSent = Send(lib, i, p) && allSent;
  }
  return allSent ? lib.lastStatus : status::kFailed;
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

bool ReadIdRegisters(CommandPort c, int32_t& vendorId, int32_t& productId) {
  uint8_t* p = SharedPacket(c.shared, op::kReadRegisters);
  if (!Ask(c, p)) return false;
  vendorId = GetLe16(p + 1);
  productId = GetLe16(p + 3);
  return true;
}

void BuildIdHeader(Packet& shared, uint8_t marker, int32_t vendorId, int32_t productId) {
  uint8_t* p = SharedPacket(shared, op::kWriteRegisters);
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
  BuildIdHeader(lib.sharedPacket, 0xC0, kInstrumentVendorId, productId);
  return Send(lib, ch, lib.sharedPacket.data()) ? productId : status::kFailed;
}

int32_t WriteVidPid(Library& lib, int32_t ch, int32_t vendorId, int32_t productId) {
  lib.sharedPacket.fill(0);
  return Watched(lib, ch, lib.lastStatus, [&] { eeprom::WriteVidPid(lib, ch, vendorId, productId); });
}

int32_t WriteDeviceNo(Library& lib, int32_t ch, uint8_t number) {
  lib.sharedPacket.fill(0);
  return Watched(lib, ch, lib.lastStatus, [&] { eeprom::WriteDeviceNo(lib, ch, number); });
}

int32_t WriteOldVidPid(CommandPort c, int32_t vendorId, int32_t productId) {
  BuildIdHeader(c.shared, 0xA0, vendorId, productId);
  return Send(c, c.shared.data()) ? c.lastStatus : status::kFailed;
}

int32_t GetParameters(CommandPort c, uint8_t* buffer) {
  uint8_t* p = SharedPacket(c.shared, op::kGetParameters);
  if (!Ask(c, p)) return status::kFailed;
  std::copy(p, p + kParameterBytes, buffer);
  return 1;
}

int32_t GetInfoUnit(Library& lib, uint32_t* table) {
  // Rows without an instrument are 0. An instrument that does not answer
  // fails the whole table, which is then left as it was.
  std::array<uint32_t, kChannelCount> ids{};
  for (int32_t i = 0; i < kChannelCount; ++i) {
    if (!HasInstrument(lib, i)) continue;
    int32_t vendorId = 0;
    int32_t productId = 0;
    if (!ReadIdRegisters(CommandPortOf(lib, i), vendorId, productId)) return status::kFailed;
    ids[static_cast<size_t>(i)] = static_cast<uint32_t>(vendorId) * 65536U + static_cast<uint32_t>(productId);
  }
  std::copy(ids.begin(), ids.end(), table);
  return 1;
}

int32_t GetInfoDevice(Library& lib, int32_t ch, const DeviceInfo& out) {
  // Everything is asked first; the outputs change only when all of it came.
  int32_t vendorId = 0, productId = 0, number = 0;
  const CommandPort port = CommandPortOf(lib, ch);
  if (!ReadIdRegisters(port, vendorId, productId)) return status::kFailed;
  if (GetChannelNo(port, number) < 0) return status::kFailed;
  *out.vendorId = vendorId;
  *out.productId = productId;
  *out.number = number;
  *out.enumVendorId = *out.enumProductId = 0;
  if (ReadChannelIds(lib, ch) != 0) {
    *out.enumVendorId = lib.enumeratedVendorId;
    *out.enumProductId = lib.enumeratedProductId;
  }
  return 1;
}

int32_t GetResetFlag(CommandPort c, int32_t& flag) {
  uint8_t* p = SharedPacket(c.shared, op::kGetResetFlag);
  if (!Ask(c, p)) return status::kFailed;
  flag = p[0];
  return flag;
}

int32_t SetResetFlag(CommandPort c, int32_t flag) {
  uint8_t* p = SharedPacket(c.shared, op::kSetResetFlag);
  p[1] = static_cast<uint8_t>(flag);
  return Send(c, p) ? flag : status::kFailed;
}

int32_t SendDataAgain(Library& lib, int32_t ch) {
  lib.disableFlag = 0;
  lib.ui.Message("1111");
  const bool sent = Send(lib, ch, SharedPacket(lib, op::kSendDataAgain));
  lib.ui.Message("2222");
  return sent ? 1 : status::kFailed;
}

int32_t ReadDeviceNo(CommandPort c, bool presetNo, int32_t& number) {
  uint8_t* p = SharedPacket(c.shared, op::kGetChannelNo);
  if (presetNo) p[kNumberByte] = kDefaultChannelNo;
  if (!Ask(c, p)) return status::kFailed;
  number = p[kNumberByte];
  return c.lastStatus;
}

}  // namespace zyrak::control
