/*
 * Defines the channel row's constructor and destructor, and hands out its command packet,
 * allocating it on first use.
 */
#include "core/ChannelRow.h"

namespace zyrak {

ChannelRow::ChannelRow() = default;
ChannelRow::~ChannelRow() = default;

Packet& CommandPacket(ChannelRow& row) {
  // Made only when missing, so later calls get the same packet back.
  if (!row.commandBuffer) row.commandBuffer = std::make_unique<Packet>();
  return *row.commandBuffer;
}

}  // namespace zyrak
