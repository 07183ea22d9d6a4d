// The asynchronous read: the one thread the library starts. It blocks in one
// bulk-in transfer of the channel's frame, fills the channel's transfer record
// and signals its Done event. The worker belongs to the channel; it is ended
// (its transfer aborted if it is still waiting) and joined before anything it
// writes goes away: before the channel's next read, when the channel or the
// devices are closed, and when the Library itself goes.
#pragma once

#include <cstdint>

#include "core/AsyncWorker.h"

namespace zyrak {
class Library;
struct ChannelRow;
}  // namespace zyrak

namespace zyrak::acquire {

// zyrakSendCmd4Int: fills the transfer record, starts the worker on the
// channel's frame, sends the start packet. 1; -1 for a channel that cannot be
// read (never readied, no instrument).
int32_t StartAsyncRead(Library& lib, int32_t trigger, int32_t ch);
// Waits (real time) for the channel's worker to finish and joins it; the
// Status of the channel's transfer record afterwards, or 0 when it did not
// finish in time.
int32_t WaitAsyncRead(AsyncWorker& worker, const ChannelRow& row, uint32_t realMs);
// Ends the channel's worker (all channels for ch < 0); see AsyncWorker::End.
// The Library's: it may end every channel's.
void EndAsyncRead(Library& lib, int32_t ch);

}  // namespace zyrak::acquire
