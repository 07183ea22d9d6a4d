// The process-wide colour state: sampling grid, tables read from the colour
// table file, white point and every result of the last colour calculation.
#pragma once

namespace zyrak::color {

struct ColorState {};

}  // namespace zyrak::color
