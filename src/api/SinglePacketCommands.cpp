#include "api/SinglePacketCommands.h"

#include <cstring>

#include "core/Library.h"
#include "usb/ByteOrder.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak {

int32_t SendOpcode(Library& lib, int32_t ch, uint8_t opcode) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = opcode;
  ExchangePacket(lib, ch, p, kToInstrument);
  return lib.lastStatus;
}

int32_t SoftResetByControl(Library& lib, int32_t ch) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = op::kSoftReset;
  VendorRequestOut(lib, ch, p);
  return lib.lastStatus;
}

int32_t WarmUpDone(Library& lib, int32_t ch) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = op::kWarmUpDone;
  ExchangePacket(lib, ch, p, kToInstrument);
  ExchangePacket(lib, ch, p, kFromInstrument);
  return p[0] == 0 ? 1 : 0;
}

int32_t StopIntegration(Library& lib, int32_t ch) {
  if (DialectOf(lib, ch).stopByControlRequest) {
    StopRequestType2(lib, ch);
    return 1;
  }
  lib.sharedPacket[0] = op::kStopIntegration;
  ExchangePacket(lib, ch, lib.sharedPacket.data(), kToInstrument);
  return 1;
}

int32_t LaserCommand(Library& lib, int32_t ch, uint8_t code, uint8_t* answer) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = op::kLaserCommand;
  p[1] = code;
  ExchangePacket(lib, ch, p, kToInstrument);
  ExchangePacket(lib, ch, p, kFromInstrument);
  std::memcpy(answer, p, 24);
  return p[4] == 0 ? -1 : lib.lastStatus;
}

int32_t LaserStatusWord(Library& lib, int32_t ch, int hi) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = op::kLaserStatus;
  ExchangePacket(lib, ch, p, kToInstrument);
  ExchangePacket(lib, ch, p, kFromInstrument);
  return GetBe16(p + hi);
}

int32_t SetDigitalPotential(Library& lib, int32_t ch, uint8_t pot, uint8_t value) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = op::kSetDigitalPotential;
  p[1] = pot;
  p[2] = value;
  ExchangePacket(lib, ch, p, kToInstrument);
  return lib.lastStatus;
}

}  // namespace zyrak
