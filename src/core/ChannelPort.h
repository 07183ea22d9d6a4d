// What a command on one channel can reach: the channel's row (its device
// link, its own packets, the values kept for it), the library's clock, and
// the channel's asynchronous-read worker, which has to make way before
// anything else uses the channel's pipe. Feature code that exchanges packets
// takes a port instead of the whole Library, so it cannot touch another
// channel's row or the library-wide tables by accident. A port is a view:
// it is made for a valid channel (PortOf in core/ChannelIo.h), passed by
// value and never kept beyond the call it was made for.
#pragma once

#include <cstdint>

#include "usb/CommandChannel.h"

namespace zyrak {

class AsyncWorker;
class Clock;
struct ChannelRow;

struct ChannelPort {
  ChannelRow& row;
  Clock& clock;
  AsyncWorker& worker;
  int32_t ch;
};

// A channel's port with the three pieces of library state the commands of
// all channels share: the shared packet (some dialects and commands travel
// there rather than in the channel's own packet), LastStatus (what many
// commands report when their packet went out) and SerialBusy (held across a
// text exchange, so other text exports answer -99 meanwhile). Still no other
// channel's row, no EEPROM image, no discovery, no Ui. It converts to its
// ChannelPort where a callee needs no more.
struct CommandPort : ChannelPort {
  Packet& shared;
  int32_t& lastStatus;
  int32_t& serialBusy;
};

}  // namespace zyrak
