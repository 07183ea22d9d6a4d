#include "eeprom/IdentityRegisters.h"

#include <algorithm>
#include <iterator>

#include "core/Library.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak::eeprom {

void ReadVidPid(Library& lib, int32_t ch, int32_t& vendorId, int32_t& productId) {
  Packet& pk = lib.sharedPacket;
  pk[0] = op::kReadRegisters;
  pk[1] = 0;
  ExchangePacket(lib, ch, pk.data(), kToInstrument);
  ExchangePacket(lib, ch, pk.data(), kFromInstrument);
  vendorId = pk[1] + 256 * pk[2];
  productId = pk[3] + 256 * pk[4];
}

void WriteVidPid(Library& lib, int32_t ch, int32_t vendorId, int32_t productId) {
  Packet& pk = lib.sharedPacket;
  const uint8_t header[] = {op::kWriteRegisters,
                            0,
                            8,
                            0xC0,
                            static_cast<uint8_t>(vendorId),
                            static_cast<uint8_t>(vendorId >> 8),
                            static_cast<uint8_t>(productId),
                            static_cast<uint8_t>(productId >> 8),
                            0x02,
                            0x20,
                            0x08};
  std::copy(std::begin(header), std::end(header), pk.begin());
  if (!lib.ui.Confirm("The VID PID will be changed!")) return;
  ExchangePacket(lib, ch, pk.data(), kToInstrument);
}

void WriteDeviceNo(Library& lib, int32_t ch, uint8_t number) {
  Packet& pk = lib.sharedPacket;
  pk[0] = op::kSetChannelNo;
  pk[1] = number;
  if (!lib.ui.Confirm("The channel number will be changed!")) return;
  ExchangePacket(lib, ch, pk.data(), kToInstrument);
}

void ReadIdentityBlock(Library& lib, int32_t ch) {
  Packet& pk = lib.sharedPacket;
  pk[0] = op::kReadIdentity;
  ExchangePacket(lib, ch, pk.data(), kToInstrument);
  ExchangePacket(lib, ch, pk.data(), kFromInstrument);
}

void WriteIdentityBlock(Library& lib, int32_t ch) {
  lib.sharedPacket[0] = op::kWriteIdentity;
  ExchangePacket(lib, ch, lib.sharedPacket.data(), kToInstrument);
}

}  // namespace zyrak::eeprom
