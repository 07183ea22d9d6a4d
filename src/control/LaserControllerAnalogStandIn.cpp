// TEMPORARY stand-in, for this branch only: the analog line exports belong to
// the side-line work, which has not landed here yet. The laser controller of
// instruments without the board passes its ADC and DAC requests on to these
// two exports, so the branch needs them to link. This file goes away when the
// side-line exports are merged (delete it and its line in FrontEndSources.cmake).
// It carries only the binary shared-packet form that those instruments use.
#include "api/CommandExport.h"
#include "usb/ByteOrder.h"
#include "usb/CommandChannel.h"
#include "usb/Opcodes.h"
#include "zyrakusb.h"

using namespace zyrak;

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakGetAnalogIn(uint8_t line, uint32_t* raw, double* volts, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (raw == nullptr || volts == nullptr) return -1;
    Packet& p = lib.sharedPacket;
    p[0] = op::kGetAnalogIn;
    p[1] = line;
    ExchangePacket(lib, channel, p.data(), kToInstrument);
    ExchangePacket(lib, channel, p.data(), kFromInstrument);
    *raw = p[0] * 256u + p[1];
    *volts = *raw * 2.28 / 1024;
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetAnalogOut(uint8_t line, int32_t value, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    Packet& p = lib.sharedPacket;
    p[0] = op::kSetAnalogOut;
    p[1] = line;
    PutBe16(&p[2], static_cast<uint32_t>(value));
    ExchangePacket(lib, channel, p.data(), kToInstrument);
    return 1;
  });
}

}  // extern "C"
