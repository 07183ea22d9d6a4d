// Built only where umockdev was not found when the project was configured.
#include <gtest/gtest.h>

TEST(UsbfsScenarios, NeedUmockdev) {
  GTEST_SKIP() << "umockdev (Debian packages umockdev and libumockdev-dev) was not installed when this build was "
                  "configured: the emulated-instrument scenarios are not built (scripts/install-deps.sh installs it)";
}
