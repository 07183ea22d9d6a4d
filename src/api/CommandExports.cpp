// Single-packet instrument commands.
#include "api/ExportFrame.h"
#include "api/SinglePacketCommands.h"
#include "usb/Opcodes.h"
#include "zyrakusb.h"

using namespace zyrak;

extern "C" {

// The reset and stop family does not run discovery itself.
ZYRAK_API int32_t ZYRAK_CALL zyrakSoftReset(int32_t channel) {
  // Sends the bare kSoftReset opcode; zyrakSoftResetQX720 below sends exactly the same one.
  return Command(channel, entry::kNoDiscovery, [&](Library& lib) { return SendOpcode(lib, channel, op::kSoftReset); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSoftResetQX720(int32_t channel) {
  return Command(channel, entry::kNoDiscovery, [&](Library& lib) { return SendOpcode(lib, channel, op::kSoftReset); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSoftReset_CEnP(int32_t channel) {
  // The _CEnP pair resets through SoftResetByControl instead of an opcode packet, and the QX720
  // variant calls the same helper.
  return Command(channel, entry::kNoDiscovery, [&](Library& lib) { return SoftResetByControl(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSoftResetQX720_CEnP(int32_t channel) {
  return Command(channel, entry::kNoDiscovery, [&](Library& lib) { return SoftResetByControl(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSoftClearQX720(int32_t channel) {
  return Command(channel, entry::kNoDiscovery, [&](Library& lib) { return SendOpcode(lib, channel, op::kSoftClear); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakStopReadData(int32_t channel) {
  return Command(channel, entry::kNoDiscovery,
                 [&](Library& lib) { return SendOpcode(lib, channel, op::kStopReadData); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakStopIntegration(int32_t channel) {
  // Stopping an integration goes through its own helper rather than SendOpcode.
  return Command(channel, entry::kNoDiscovery, [&](Library& lib) { return StopIntegration(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWarmUpDone(int32_t channel) {
  // Unlike the reset and stop family, the warm-up signal runs the full entry step.
  return Command(channel, entry::kFull, [&](Library& lib) { return WarmUpDone(lib, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakLaserCommand(uint8_t command, uint8_t* answer, int32_t channel) {
  // answer must be non-null because LaserCommand receives the raw pointer along with the one
  // command byte.
  return Command(channel, entry::kFull, NonNull(answer),
                 [&](Library& lib) { return LaserCommand(lib, channel, command, answer); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakLedLaser(int32_t channel) {
  // zyrakLedLaser and zyrakKeySwitch share LaserStatusWord and differ only in the number passed, 4
  // here and 6 below; the helper's result is the export's return.
  return Command(channel, entry::kFull, [&](Library& lib) { return LaserStatusWord(lib, channel, 4); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakKeySwitch(int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return LaserStatusWord(lib, channel, 6); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetDigitalPotential(uint8_t pot, uint8_t value, int32_t channel) {
  // The potentiometer number and its value pass through unchanged as bytes.
  return Command(channel, entry::kFull, [&](Library& lib) { return SetDigitalPotential(lib, channel, pot, value); });
}

}  // extern "C"
