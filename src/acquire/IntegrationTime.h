// Integration time, timings, time base and time unit of one channel: one
// packet each, in the channel's dialect, and the values the read time-outs
// are sized from. The channel is valid and has a device row; the exports
// check that first.
#pragma once

#include <cstdint>

namespace zyrak {
class Library;
}

namespace zyrak::acquire {

int32_t SetIntegrationTime(Library& lib, int32_t ch, int32_t time);
// 1 with `time` set; -1 when the answer does not come or (text dialect)
// reports failure in its first byte.
int32_t GetIntegrationTime(Library& lib, int32_t ch, int32_t& time);
int32_t SetTimings(Library& lib, int32_t ch, int32_t first, int32_t second);
int32_t SetTimeBase(Library& lib, int32_t ch, int32_t timeBase);
int32_t SetTimeBase0(Library& lib, int32_t ch, int32_t timeBase);
int32_t SetTimeUnit(Library& lib, int32_t ch, int32_t unit);
// The unit (also the result); -1 when the answer does not come.
int32_t GetTimeUnit(Library& lib, int32_t ch, int32_t& unit);
int32_t SetQX340Para(Library& lib, int32_t ch, uint8_t first, uint16_t second, uint16_t third);
// Refreshes the channel's time base and unit from its parameters.
int32_t GetTimeBase(Library& lib, int32_t ch, int32_t& timeBase, int32_t& unit);

}  // namespace zyrak::acquire
