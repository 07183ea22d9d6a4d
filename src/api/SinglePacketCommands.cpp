/*
 * Each command writes its opcode, and any arguments, into the channel's packet from
 * lib.CommandPacket(ch), then either sends it, sends it as a vendor request, or asks and reads the
 * answer back into the same bytes. A command that went through returns lib.lastStatus or a fixed
 * value, and one that failed returns status::kFailed. StopIntegration instead writes to
 * lib.sharedPacket, or uses a control request when the channel's dialect says so.
 */
#include "api/SinglePacketCommands.h"

#include <cstring>

#include "core/Library.h"
#include "core/Status.h"
#include "usb/ByteOrder.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak {

int32_t SendOpcode(Library& lib, int32_t ch, uint8_t opcode) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = opcode;
  return SendPacket(lib, ch, p) ? lib.lastStatus : status::kFailed;
}

int32_t SoftResetByControl(Library& lib, int32_t ch) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = op::kSoftReset;
  return VendorRequestOut(lib, ch, p) ? lib.lastStatus : status::kFailed;
}

int32_t WarmUpDone(Library& lib, int32_t ch) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = op::kWarmUpDone;
  if (!AskPacket(lib, ch, p)) return status::kFailed;
  // The answer overwrites the packet, so byte 0 is the instrument's reply, with 0 meaning done.
  return p[0] == 0 ? 1 : 0;
}

int32_t StopIntegration(Library& lib, int32_t ch) {
  if (DialectOf(lib, ch).stopByControlRequest) return StopRequestType2(lib, ch) ? 1 : status::kFailed;
  lib.sharedPacket[0] = op::kStopIntegration;
  return SendPacket(lib, ch, lib.sharedPacket.data()) ? 1 : status::kFailed;
}

int32_t LaserCommand(Library& lib, int32_t ch, uint8_t code, uint8_t* answer) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = op::kLaserCommand;
  p[1] = code;
  if (!AskPacket(lib, ch, p)) return status::kFailed;
  std::memcpy(answer, p, 24);
  // The 24 bytes are copied before byte 4 is tested, so the caller gets the answer even when the
  // result is -1.
  return p[4] == 0 ? -1 : lib.lastStatus;
}

int32_t LaserStatusWord(Library& lib, int32_t ch, int hi) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = op::kLaserStatus;
  if (!AskPacket(lib, ch, p)) return status::kFailed;
  // `hi` picks which pair of answer bytes is read, so one query serves several status words.
  return GetBe16(p + hi);
}

int32_t SetDigitalPotential(Library& lib, int32_t ch, uint8_t pot, uint8_t value) {
  uint8_t* p = lib.CommandPacket(ch).data();
  p[0] = op::kSetDigitalPotential;
  p[1] = pot;
  p[2] = value;
  return SendPacket(lib, ch, p) ? lib.lastStatus : status::kFailed;
}

}  // namespace zyrak
