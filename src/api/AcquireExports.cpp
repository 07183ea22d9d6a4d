// Integration time, timings and the single spectrum read.
#include "acquire/IntegrationTime.h"
#include "acquire/ReadPath.h"
#include "api/ExportFrame.h"
#include "core/ChannelIo.h"
#include "zyrakusb.h"

using namespace zyrak;

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakSetTimeUSB(int32_t time, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return acquire::SetIntegrationTime(PortOf(lib, channel), time); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetTimeUSB(int32_t* time, int32_t channel) {
  // NonNull(time) is built as an argument, before Command runs, and carries the -1 refusal for a
  // null pointer; the lambda then writes the reading through *time, and its return becomes the
  // export's.
  return Command(channel, entry::kFull, NonNull(time),
                 [&](Library& lib) { return acquire::GetIntegrationTime(PortOf(lib, channel), *time); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetTimingsUSB(int32_t first, int32_t second, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return acquire::SetTimings(PortOf(lib, channel), first, second); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetTimeBaseUSB(int32_t timeBase, int32_t channel) {
  // Unlike its neighbours, SetTimeBase also receives lib.timeoutMargin, a single library-wide
  // value, alongside the channel's port.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return acquire::SetTimeBase(PortOf(lib, channel), lib.timeoutMargin, timeBase); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetTimeBase0USB(int32_t timeBase, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return acquire::SetTimeBase0(PortOf(lib, channel), timeBase); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetTimeUnitUSB(int32_t unit, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return acquire::SetTimeUnit(PortOf(lib, channel), unit); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetTimeUnitUSB(int32_t* unit, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(unit),
                 [&](Library& lib) { return acquire::GetTimeUnit(PortOf(lib, channel), *unit); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetQX340Para(uint8_t first, uint16_t second, uint16_t third, int32_t channel) {
  // The three parameters keep their 8-, 16- and 16-bit widths all the way into SetQX340Para;
  // nothing here tests their range.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return acquire::SetQX340Para(PortOf(lib, channel), first, second, third); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetTimeBaseUSB(int32_t* timeBase, int32_t* timeUnit, int32_t channel) {
  // Both outputs sit in one NonNull check, so a null in either gives the -1 refusal; GetTimeBase
  // takes the Library and the channel rather than a port.
  return Command(channel, entry::kFull, NonNull(timeBase, timeUnit),
                 [&](Library& lib) { return acquire::GetTimeBase(lib, channel, *timeBase, *timeUnit); });
}

// Reads run no discovery. The channel is range-tested all the same: an
// out-of-range channel would index past the tables.
ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB(int32_t trigger, uint16_t* data, int32_t channel) {
  // ReadSpectrum receives the whole Library and the channel rather than PortOf, writes the
  // spectrum into the caller's data buffer and gets the trigger unchanged.
  return Command(channel, entry::kRead, NonNull(data),
                 [&](Library& lib) { return acquire::ReadSpectrum(lib, trigger, data, channel); });
}

}  // extern "C"
