#include "core/ChannelRow.h"

namespace zyrak {

ChannelRow::ChannelRow() = default;
ChannelRow::~ChannelRow() = default;

}  // namespace zyrak
