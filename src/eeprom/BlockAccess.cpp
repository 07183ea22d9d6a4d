#include "eeprom/BlockAccess.h"

#include <algorithm>
#include <cstring>

#include "core/Library.h"
#include "usb/ByteOrder.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak::eeprom {

int32_t EraseBlock(Library& lib, int32_t ch) {
  if (!DialectOf(lib, ch).eepromErase) {
    lib.GetClock().Sleep(kEraseWaitMs);
    return 0;
  }
  lib.sharedPacket[0] = op::kEepromErase;
  ExchangePacket(lib, ch, lib.sharedPacket.data(), kToInstrument);
  lib.GetClock().Sleep(kEraseWaitMs);
  return 1;
}

int32_t WriteBlock(Library& lib, int32_t ch, int32_t address, const uint8_t* data, int32_t length) {
  EraseBlock(lib, ch);
  Packet& pk = lib.sharedPacket;
  int32_t remaining = length;
  uint32_t addr = static_cast<uint32_t>(address);
  // One packet more than whole blocks: a length that is a multiple of 60
  // ends with a packet of count 0, which the firmware takes as the end.
  for (int32_t i = 0; i <= length / kBlockData; ++i) {
    pk.fill(0xFF);
    pk[0] = op::kEepromBlockWrite;
    PutBe16(&pk[1], addr & 0xFFFF);
    const int32_t count = std::min(remaining, kBlockData);
    pk[3] = static_cast<uint8_t>(count);
    std::memcpy(&pk[4], data + static_cast<ptrdiff_t>(i) * kBlockData, static_cast<size_t>(count));
    ExchangePacket(lib, ch, pk.data(), kToInstrument);
    lib.GetClock().Sleep(kBlockWriteWaitMs);
    remaining -= kBlockData;
    addr += kBlockStride;
  }
  return 1;
}

int32_t ReadBlock(Library& lib, int32_t ch, uint32_t address, uint8_t* buffer, int32_t length) {
  Packet& pk = lib.sharedPacket;
  uint32_t addr = address;
  int32_t remaining = length;
  for (int32_t i = 0; i <= length / kBlockData; ++i) {
    pk[0] = op::kEepromBlockRead;
    PutBe16(&pk[1], addr & 0xFFFF);
    ExchangePacket(lib, ch, pk.data(), kToInstrument);
    ExchangePacket(lib, ch, pk.data(), kFromInstrument);
    // The instrument always answers whole blocks; the caller's buffer gets
    // no more than the length it gave us.
    const int32_t take = std::clamp(remaining, 0, kBlockData);
    std::memcpy(buffer + static_cast<ptrdiff_t>(i) * kBlockData, &pk[4], static_cast<size_t>(take));
    remaining -= kBlockData;
    addr += kBlockStride;
  }
  return 1;
}

int32_t Read64K(Library& lib, int32_t ch) {
  if (lib.eepromImage.size() != kImageSize) lib.eepromImage.assign(kImageSize, 0);
  Packet& pk = lib.sharedPacket;
  for (int i = 0; i < kDumpBlocks; ++i) {
    pk[0] = op::kRead64K;
    PutBe16(&pk[1], static_cast<uint32_t>(kBlockStride * i) & 0xFFFF);  // wraps from block 1,024 on
    ExchangePacket(lib, ch, pk.data(), kToInstrument);
    ExchangePacket(lib, ch, pk.data(), kFromInstrument);
    std::memcpy(&lib.eepromImage[static_cast<size_t>(kBlockData * i)], &pk[4], kBlockData);
  }
  return 1;
}

}  // namespace zyrak::eeprom
