// Exports of the detector front end, lamp and text commands.
#include <cstring>
#include <string_view>

#include "api/ExportFrame.h"
#include "control/FrontEnd.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;

namespace {

// Entry of the text exports: discovery, -99 while an exchange runs, -1
// without instruments. The channel is checked later, under SerialBusy.
constexpr unsigned kTextEntry = entry::kDiscover | entry::kSerialBusy | entry::kPresence;
constexpr unsigned kValueEntry = entry::kDiscover | entry::kPresence;

template <class F>
int32_t Text(int32_t ch, F&& body) {
  return Command(ch, kTextEntry, std::forward<F>(body));
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakSetGain(uint32_t gain, int32_t channel) {
  return Text(channel, [&](Library& lib) { return control::SetGain(lib, channel, gain); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetOffset(uint32_t offset, int32_t channel) {
  return Text(channel, [&](Library& lib) { return control::SetOffset(lib, channel, offset); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetGain(uint32_t* gain, int32_t channel) {
  return Text(channel, [&](Library& lib) { return gain ? control::GetGain(lib, channel, *gain) : -1; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetOffset(uint32_t* offset, int32_t channel) {
  return Text(channel, [&](Library& lib) { return offset ? control::GetOffset(lib, channel, *offset) : -1; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetABGain(int32_t selector, uint32_t gain, int32_t channel) {
  return Text(channel, [&](Library& lib) { return control::SetABGain(lib, channel, selector, gain); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetABGain(int32_t selector, uint32_t* gain, int32_t channel) {
  return Text(channel, [&](Library& lib) { return gain ? control::GetABGain(lib, channel, selector, *gain) : -1; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetABOffset(int32_t selector, uint32_t offset, int32_t channel) {
  return Text(channel, [&](Library& lib) { return control::SetABOffset(lib, channel, selector, offset); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetABOffset(int32_t selector, uint32_t* offset, int32_t channel) {
  return Text(channel,
              [&](Library& lib) { return offset ? control::GetABOffset(lib, channel, selector, *offset) : -1; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetInGaAsMode(int32_t mode, int32_t channel) {
  return Text(channel, [&](Library& lib) { return control::SetInGaAsMode(lib, channel, mode); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetInGaAsMode(int32_t* mode, int32_t channel) {
  return Text(channel, [&](Library& lib) { return mode ? control::GetInGaAsMode(lib, channel, *mode) : -1; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSendRs232Command(const char* text, int32_t* answer, int32_t channel) {
  return Text(channel, [&](Library& lib) -> int32_t {
    if (text == nullptr) return status::kFailed;
    // Looked at no further than one character past what the packet can hold.
    const std::string_view t(text, strnlen(text, control::kMaxCommandText + 1));
    return control::SendTextCommand(lib, channel, t, answer);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadValue(int32_t selector, int32_t* value, int32_t channel) {
  return Text(channel, [&](Library& lib) -> int32_t {
    if (selector < 0 || selector > 2) return control::kBadSelector;
    return value ? control::ReadValue(lib, channel, selector, *value) : -1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteValue(int32_t selector, int32_t value, int32_t channel) {
  return Command(channel, kValueEntry, [&](Library& lib) { return control::WriteValue(lib, channel, selector, value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGatedMode(int32_t value, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::SetGatedMode(lib, channel, value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetDelayTime(int32_t value, int32_t channel) {
  return zyrakGatedMode(value, channel);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetOffsetTime(uint8_t value, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::SetOffsetTime(lib, channel, value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetLamp(int32_t mode, int32_t w, int32_t v, int32_t q, int32_t channel) {
  if (!control::LampValuesValid(mode, w, v, q)) return status::kSerialBusy;
  return Command(channel, entry::kFull, [&](Library& lib) { return control::SetLamp(lib, channel, mode, w, v, q); });
}

}  // extern "C"
