// Exports of the detector front end, lamp and text commands. The text
// exports enter with discovery, -99 while an exchange runs and -1 without
// instruments; the channel is tested by the exchange, under SerialBusy.
#include <cstring>
#include <string_view>

#include "api/ExportFrame.h"
#include "control/FrontEnd.h"
#include "core/ChannelIo.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;

namespace {

// The caller's command text, looked at no further than one character past
// what the packet can hold.
std::string_view BoundedText(const char* text) {
  return std::string_view(text, strnlen(text, control::kMaxCommandText + 1));
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakSetGain(uint32_t gain, int32_t channel) {
  return Command(channel, entry::kText, [&](Library& lib) { return control::SetGain(lib, channel, gain); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetOffset(uint32_t offset, int32_t channel) {
  return Command(channel, entry::kText, [&](Library& lib) { return control::SetOffset(lib, channel, offset); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetGain(uint32_t* gain, int32_t channel) {
  return Command(channel, entry::kText, NonNull(gain),
                 [&](Library& lib) { return control::GetGain(lib, channel, *gain); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetOffset(uint32_t* offset, int32_t channel) {
  return Command(channel, entry::kText, NonNull(offset),
                 [&](Library& lib) { return control::GetOffset(lib, channel, *offset); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetABGain(int32_t selector, uint32_t gain, int32_t channel) {
  return Command(channel, entry::kText, [&](Library& lib) { return control::SetABGain(lib, channel, selector, gain); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetABGain(int32_t selector, uint32_t* gain, int32_t channel) {
  return Command(channel, entry::kText, NonNull(gain),
                 [&](Library& lib) { return control::GetABGain(lib, channel, selector, *gain); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetABOffset(int32_t selector, uint32_t offset, int32_t channel) {
  return Command(channel, entry::kText,
                 [&](Library& lib) { return control::SetABOffset(lib, channel, selector, offset); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetABOffset(int32_t selector, uint32_t* offset, int32_t channel) {
  return Command(channel, entry::kText, NonNull(offset),
                 [&](Library& lib) { return control::GetABOffset(lib, channel, selector, *offset); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetInGaAsMode(int32_t mode, int32_t channel) {
  return Command(channel, entry::kText, [&](Library& lib) { return control::SetInGaAsMode(lib, channel, mode); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetInGaAsMode(int32_t* mode, int32_t channel) {
  return Command(channel, entry::kText, NonNull(mode),
                 [&](Library& lib) { return control::GetInGaAsMode(lib, channel, *mode); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSendRs232Command(const char* text, int32_t* answer, int32_t channel) {
  return Command(channel, entry::kText, NonNull(text),
                 [&](Library& lib) { return control::SendTextCommand(lib, channel, BoundedText(text), answer); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadValue(int32_t selector, int32_t* value, int32_t channel) {
  return Command(channel, entry::kText, Require(selector >= 0 && selector <= 2, control::kBadSelector).NonNull(value),
                 [&](Library& lib) { return control::ReadValue(lib, channel, selector, *value); });
}

// No SerialBusy test: a bad channel here is how callers clear a stuck flag.
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteValue(int32_t selector, int32_t value, int32_t channel) {
  return Command(channel, entry::kNoChannel,
                 [&](Library& lib) { return control::WriteValue(lib, channel, selector, value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGatedMode(int32_t value, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetGatedMode(CommandPortOf(lib, channel), value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetDelayTime(int32_t value, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetGatedMode(CommandPortOf(lib, channel), value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetOffsetTime(uint8_t value, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetOffsetTime(CommandPortOf(lib, channel), value); });
}

// Lamp values out of range are refused before anything else, the channel
// included, with the code the instrument software has always used for them.
ZYRAK_API int32_t ZYRAK_CALL zyrakSetLamp(int32_t mode, int32_t w, int32_t v, int32_t q, int32_t channel) {
  return CommandArgsFirst(Require(control::LampValuesValid(mode, w, v, q), status::kSerialBusy), channel, entry::kFull,
                          [&](Library& lib) { return control::SetLamp(PortOf(lib, channel), mode, w, v, q); });
}

}  // extern "C"
