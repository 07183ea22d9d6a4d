// Side lines: shutter, LED, TTL, analog, external lines and pulses.
#include "acquire/IntegrationTime.h"
#include "api/ExportFrame.h"
#include "control/Lines.h"
#include "core/ChannelIo.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;

namespace {

// Programs `pulses` pulses of the kept width and gap, then (for at least one)
// the integration time they take; that time, or -1 when either packet did
// not go out.
int32_t SetPulseCount(Library& lib, int32_t ch, int32_t pulses) {
  // kept is a read-only view of the library-wide line state. Width and gap are whatever that state
  // holds, with no channel index.
  const control::LinesState& kept = lib.control.lines;
  // The time is computed before anything is sent, from the kept width and gap and the requested
  // count.
  const int32_t t = control::PulseIntegrationTime(kept.pulseWidth, kept.pulseGap, pulses);
  const ChannelPort port = PortOf(lib, ch);
  // The fields follow SetExtPulse's order. enable is 1 for one or more pulses and 0 otherwise, the
  // delay is 0, width and gap are the kept values, the count is the request and the option is 1. A
  // failed send returns kFailed before the time is sent.
  if (!control::SendPulseProgram(port, lib.control.lines,
                                 {pulses >= 1 ? 1 : 0, 0, kept.pulseWidth, static_cast<uint32_t>(kept.pulseGap),
                                  static_cast<uint32_t>(pulses), 1}))
    return status::kFailed;
  // With zero or fewer pulses the integration-time packet is skipped. The computed t is still
  // returned, for example PulseIntegrationTime(width, gap, 0) for zero pulses.
  if (pulses >= 1 && !acquire::SendIntegrationTime(port, t)) return status::kFailed;
  return t;
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakShutterOpen(int32_t channel) {
  // The shutter, LED, TTL and analog exports go through CommandPortOf. The external-line and pulse
  // exports below use PortOf.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::ShutterOpen(CommandPortOf(lib, channel)); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakShutterClose(int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::ShutterClose(CommandPortOf(lib, channel)); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakShutterAccess2D(uint8_t value, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::ShutterAccess2D(CommandPortOf(lib, channel), value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakShutterInverse(uint8_t value, int32_t channel) {
  // ShutterInverse gets the Library and the channel, not a port like the other shutter calls.
  return Command(channel, entry::kFull, [&](Library& lib) { return control::ShutterInverse(lib, channel, value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakShutterControl(int32_t first, int32_t second, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::ShutterControl(CommandPortOf(lib, channel), first, second); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakLEDOn(int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::LedOn(CommandPortOf(lib, channel)); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakLEDOff(int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::LedOff(CommandPortOf(lib, channel)); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakLEDDelay(int32_t delay, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::LedDelay(CommandPortOf(lib, channel), delay); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetTTLOut(int32_t line, uint32_t level, uint32_t invert, int32_t channel) {
  // The line number, level and invert setting are passed unchanged.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetTtlOut(CommandPortOf(lib, channel), line, level, invert); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetTTLIn(int32_t line, uint32_t* value, int32_t channel) {
  // The input level is written to *value through the command port.
  return Command(channel, entry::kFull, NonNull(value),
                 [&](Library& lib) { return control::GetTtlIn(CommandPortOf(lib, channel), line, *value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetAnalogIn(uint8_t line, uint32_t* raw, double* volts, int32_t channel) {
  // One call fills both the raw reading and the volts value.
  return Command(channel, entry::kFull, NonNull(raw, volts),
                 [&](Library& lib) { return control::GetAnalogIn(CommandPortOf(lib, channel), line, *raw, *volts); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetAnalogOut(uint8_t line, int32_t value, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetAnalogOut(CommandPortOf(lib, channel), line, value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetExtStatus(int32_t channel) {
  // GetExtStatus's result is returned directly as the export's status.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::GetExtStatus(CommandPortOf(lib, channel)); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetExtLaser(uint32_t on, int32_t channel) {
  // The three external-line exports differ only in the line constant passed to SetExtLine.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetExtLine(PortOf(lib, channel), control::kExtLaser, on); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetExtShutter(uint32_t on, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetExtLine(PortOf(lib, channel), control::kExtShutter, on); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetExtSync(uint32_t on, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetExtLine(PortOf(lib, channel), control::kExtSync, on); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetExtPulse(int32_t enable, int32_t delay, int32_t width, uint32_t gap,
                                              uint32_t count, uint8_t option, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) {
    // This receives the same library-wide lib.control.lines that SetPulseCount reads its pulse
    // width and gap from. The brace list is in the field order SetPulseCount also uses.
    return control::SetExtPulse(PortOf(lib, channel), lib.control.lines, {enable, delay, width, gap, count, option});
  });
}

// The values the two steps return are not looked at (the time is the pulses'
// own), only whether their packets went out.
ZYRAK_API int32_t ZYRAK_CALL zyrakSetPulseNo(int32_t pulses, int32_t channel) {
  // On success the return is the pulses' integration time t, not 1. Any failed packet gives
  // kFailed.
  return Command(channel, entry::kFull, [&](Library& lib) { return SetPulseCount(lib, channel, pulses); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetEOSPulse(int32_t value, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetEosPulse(PortOf(lib, channel), value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetPulseDelayUSB(int32_t delay, int32_t channel) {
  // The delay value goes on unchanged through PortOf.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetPulseDelay(PortOf(lib, channel), delay); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetShutterReg(int32_t selector, int32_t channel) {
  // The selector value is forwarded unchanged.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetShutterReg(PortOf(lib, channel), selector); });
}

}  // extern "C"
