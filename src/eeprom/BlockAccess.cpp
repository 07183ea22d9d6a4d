#include "eeprom/BlockAccess.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ChannelIo.h"
#include "core/ChannelRow.h"
#include "core/Status.h"
#include "platform/Clock.h"
#include "usb/ByteOrder.h"
#include "usb/Opcodes.h"

namespace zyrak::eeprom {

bool BlocksFitMemory(int64_t address, int64_t length) {
  if (address < 0 || address >= kRawMemorySize || length < 0) return false;
  if (length == 0) return true;
  const int64_t blocks = (length + kBlockData - 1) / kBlockData;
  const int64_t last = length - kBlockData * (blocks - 1);
  return address + kBlockStride * (blocks - 1) + last <= kRawMemorySize;
}

int32_t EraseBlock(ChannelPort port, Packet& shared) {
  if (!DialectOf(port.row).eepromErase) {
    port.clock.Sleep(kEraseWaitMs);
    return 0;
  }
  shared[0] = op::kEepromErase;
  if (!ExchangeOk(port, shared.data(), kToInstrument)) return status::kFailed;
  port.clock.Sleep(kEraseWaitMs);
  return 1;
}

int32_t WriteBlock(ChannelPort port, Packet& shared, int32_t address, const uint8_t* data, int32_t length) {
  if (EraseBlock(port, shared) < 0) return status::kFailed;
  Packet& pk = shared;
  int32_t remaining = length;
  uint32_t addr = static_cast<uint32_t>(address);
  // One packet more than whole blocks: a length that is a multiple of 60
  // (zero included) ends with a packet of count 0, which the firmware takes
  // as the end.
  for (int32_t i = 0; i <= length / kBlockData; ++i) {
    pk.fill(0xFF);
    pk[0] = op::kEepromBlockWrite;
    PutBe16(&pk[1], addr & 0xFFFF);
    const int32_t count = std::min(remaining, kBlockData);
    pk[3] = static_cast<uint8_t>(count);
    if (count > 0) std::memcpy(&pk[4], data + static_cast<ptrdiff_t>(i) * kBlockData, static_cast<size_t>(count));
    if (!ExchangeOk(port, pk.data(), kToInstrument)) return status::kFailed;
    port.clock.Sleep(kBlockWriteWaitMs);
    remaining -= kBlockData;
    addr += kBlockStride;
  }
  return 1;
}

int32_t ReadBlock(ChannelPort port, Packet& shared, uint32_t address, uint8_t* buffer, int32_t length) {
  Packet& pk = shared;
  // Collected first, handed over whole: a read that fails half-way must not
  // leave the caller with some blocks new and the rest old.
  std::vector<uint8_t> got(static_cast<size_t>(length));
  uint32_t addr = address;
  int32_t remaining = length;
  for (int32_t i = 0; i <= length / kBlockData; ++i) {
    pk[0] = op::kEepromBlockRead;
    PutBe16(&pk[1], addr & 0xFFFF);
    if (!ExchangeOk(port, pk.data(), kToInstrument) || !ExchangeOk(port, pk.data(), kFromInstrument))
      return status::kFailed;
    // The instrument always answers whole blocks; the caller's buffer gets
    // no more than the length it gave us.
    const int32_t take = std::clamp(remaining, 0, kBlockData);
    if (take > 0) std::memcpy(got.data() + static_cast<ptrdiff_t>(i) * kBlockData, &pk[4], static_cast<size_t>(take));
    remaining -= kBlockData;
    addr += kBlockStride;
  }
  if (length > 0) std::memcpy(buffer, got.data(), got.size());
  return 1;
}

int32_t Read64K(ChannelPort port, Packet& shared, std::vector<uint8_t>& image) {
  Packet& pk = shared;
  // The image is replaced only by a dump read whole: the low-noise writers
  // send it back over the entire memory.
  std::vector<uint8_t> dump(kImageSize, 0);
  for (int i = 0; i < kDumpBlocks; ++i) {
    pk[0] = op::kRead64K;
    PutBe16(&pk[1], static_cast<uint32_t>(kBlockStride * i) & 0xFFFF);  // wraps from block 1,024 on
    // A silent instrument would otherwise cost a time-out per block.
    if (!ExchangeOk(port, pk.data(), kToInstrument) || !ExchangeOk(port, pk.data(), kFromInstrument))
      return status::kFailed;
    std::memcpy(&dump[static_cast<size_t>(kBlockData * i)], &pk[4], kBlockData);
  }
  image = std::move(dump);
  return 1;
}

}  // namespace zyrak::eeprom
