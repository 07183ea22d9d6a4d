// The simulated firmware's opcode table, assembled from every feature group.
#include <gtest/gtest.h>

#include "sim/SimFirmware.h"

namespace zyrak::testing {
namespace {

// Feature groups register their opcodes separately; two groups claiming one
// opcode would silently answer with the wrong firmware.
TEST(SimFirmwareTable, NoOpcodeIsClaimedTwice) {
  EXPECT_TRUE(sim::FirmwareHandlers().conflicts.empty());
  EXPECT_NE(sim::FirmwareHandlers().handlers[70], nullptr);
}

}  // namespace
}  // namespace zyrak::testing
