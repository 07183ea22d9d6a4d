// What the simulated instrument keeps for: detector gain and offset, modes, lamp and text commands, the laser controller board.
#pragma once

namespace zyrak::sim {

struct FrontEndState {};

}  // namespace zyrak::sim
