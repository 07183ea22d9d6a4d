/*
 * Register and identity-block primitives that work on the shared packet. Each read sends the
 * request and then receives the answer into the same packet, so on success the packet holds the
 * instrument's reply. WriteIdentityBlock sends the packet as it stands, so a caller must first
 * read the block and change only the bytes it means to, as IdentityCodes does.
 */
#include "eeprom/IdentityRegisters.h"

#include <algorithm>
#include <iterator>

#include "core/Library.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak::eeprom {

bool ReadVidPid(ChannelPort port, Packet& shared, int32_t& vendorId, int32_t& productId) {
  Packet& pk = shared;
  pk[0] = op::kReadRegisters;
  pk[1] = 0;
  if (!ExchangeOk(port, pk.data(), kToInstrument) || !ExchangeOk(port, pk.data(), kFromInstrument)) return false;
  // Low byte first: 0x34 in pk[1] and 0x12 in pk[2] give 0x1234.
  vendorId = pk[1] + 256 * pk[2];
  productId = pk[3] + 256 * pk[4];
  return true;
}

bool WriteVidPid(Library& lib, int32_t ch, int32_t vendorId, int32_t productId) {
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
  // The packet is already filled when the user declines; nothing is sent, and true is returned as
  // if it had been.
  if (!lib.ui.Confirm("The VID PID will be changed!")) return true;
  return ExchangeOk(lib, ch, pk.data(), kToInstrument);
}

bool WriteDeviceNo(Library& lib, int32_t ch, uint8_t number) {
  Packet& pk = lib.sharedPacket;
  pk[0] = op::kSetChannelNo;
  pk[1] = number;
  if (!lib.ui.Confirm("The channel number will be changed!")) return true;
  return ExchangeOk(lib, ch, pk.data(), kToInstrument);
}

bool ReadIdentityBlock(ChannelPort port, Packet& shared) {
  Packet& pk = shared;
  pk[0] = op::kReadIdentity;
  return ExchangeOk(port, pk.data(), kToInstrument) && ExchangeOk(port, pk.data(), kFromInstrument);
}

bool WriteIdentityBlock(ChannelPort port, Packet& shared) {
  shared[0] = op::kWriteIdentity;
  return ExchangeOk(port, shared.data(), kToInstrument);
}

}  // namespace zyrak::eeprom
