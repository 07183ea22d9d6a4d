// Switching a channel's low-noise mode on or off.
#pragma once

#include <cstdint>

namespace zyrak {

class Library;

int32_t SwitchLowNoiseMode(Library& lib, int32_t on, int32_t ch);

}  // namespace zyrak
