// Integration time, timings, time base and time unit of one channel: one
// packet each, in the channel's dialect, and the values the read time-outs
// are sized from. The channel is valid and has a device row; the exports
// check that first.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ChannelPort.h"

namespace zyrak {
class Library;
}

namespace zyrak::acquire {

// Each setter returns its value (or 1) when its packet went out, else -1 with
// the channel's kept values unchanged; each query -1 with its output untouched
// when the answer did not come.

int32_t SetIntegrationTime(ChannelPort port, int32_t time);
// The integration time alone: false when it did not go out.
bool SendIntegrationTime(ChannelPort port, int32_t time);
// 1 with `time` set; -1 when the answer does not come or (text dialect)
// reports failure in its first byte.
int32_t GetIntegrationTime(ChannelPort port, int32_t& time);
int32_t SetTimings(ChannelPort port, int32_t first, int32_t second);
// Also sizes the library-wide read time-out margin from this channel's
// integration time.
int32_t SetTimeBase(ChannelPort port, std::atomic<int32_t>& timeoutMargin, int32_t timeBase);
int32_t SetTimeBase0(ChannelPort port, int32_t timeBase);
int32_t SetTimeUnit(ChannelPort port, int32_t unit);
// The unit (also the result); -1 when the answer does not come.
int32_t GetTimeUnit(ChannelPort port, int32_t& unit);
int32_t SetQX340Para(ChannelPort port, uint8_t first, uint16_t second, uint16_t third);
// Refreshes the channel's time base and unit from its parameters; -1 (outputs
// untouched) when the parameter text cannot be read.
int32_t GetTimeBase(Library& lib, int32_t ch, int32_t& timeBase, int32_t& unit);

}  // namespace zyrak::acquire
