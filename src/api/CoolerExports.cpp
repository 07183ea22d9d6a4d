// The detector cooler: temperatures, setpoint and stored offsets.
#include "api/ExportFrame.h"
#include "control/Cooler.h"
#include "core/ChannelIo.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakQueryTemperature(int32_t sensor, uint32_t* raw, double* temperature,
                                                   int32_t channel) {
  return Command(channel, entry::kFull, NonNull(raw, temperature), [&](Library& lib) {
    // The two temperature reads go through PortOf, while the offset and setpoint calls below use
    // CommandPortOf; both reads take the raw and temperature outputs by reference.
    return control::QueryTemperature(PortOf(lib, channel), sensor, *raw, *temperature);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadTemperature(int32_t selector, uint32_t* raw, double* temperature,
                                                  int32_t channel) {
  return Command(channel, entry::kFull, NonNull(raw, temperature), [&](Library& lib) {
    return control::ReadTemperature(PortOf(lib, channel), selector, *raw, *temperature);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakAccessDeltaTemp(int32_t operation, double* offset, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(offset), [&](Library& lib) {
    // operation is passed on untested, and the single offset travels by reference, so the one
    // pointer serves whatever AccessDeltaTemp does with it.
    return control::AccessDeltaTemp(CommandPortOf(lib, channel), operation, *offset);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakAccessDeltaTemp1(int32_t operation, double* firstOffset, double* secondOffset,
                                                   int32_t channel) {
  return Command(channel, entry::kFull, NonNull(firstOffset, secondOffset), [&](Library& lib) {
    // The 1-suffixed export maps to AccessDeltaTemp2, which takes two offsets that are tested
    // non-null together.
    return control::AccessDeltaTemp2(CommandPortOf(lib, channel), operation, *firstOffset, *secondOffset);
  });
}

// The range is tested before anything else, the channel included.
ZYRAK_API int32_t ZYRAK_CALL zyrakSetTemperature(int32_t setpoint, int32_t channel) {
  // A setpoint that SetpointInRange rejects gets status::kRefused, not the -1 that a null pointer
  // gets elsewhere; otherwise the text form SetTemperatureText is sent.
  return CommandArgsFirst(
      Require(control::SetpointInRange(setpoint), status::kRefused), channel, entry::kFull,
      [&](Library& lib) { return control::SetTemperatureText(CommandPortOf(lib, channel), setpoint); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetTemperatureUSB(int32_t line, int32_t setpoint, int32_t channel) {
  // This form takes a line and the setpoint, makes no range test of its own here, and sends
  // through SetTemperatureUsb.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::SetTemperatureUsb(CommandPortOf(lib, channel), line, setpoint); });
}

}  // extern "C"
