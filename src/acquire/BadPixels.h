// Repair of the pixels the instrument's parameters list as bad: each run of
// neighbouring bad pixels is replaced by the straight line between the good
// pixels on either side.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zyrak::acquire {

// list[0] = number of bad pixels (used only when 0 < count < 64), then their
// indices. Entries outside `values` are passed over; a run at either end of
// the array takes the one neighbour it has; a run that covers the whole array
// is left alone.
void FixBadPixels(const std::array<uint32_t, 64>& list, std::span<uint16_t> values);

}  // namespace zyrak::acquire
