// What an export call leaves behind and what it allows while it runs: the
// private temp directory exists only during the call that needed it, and a
// message handler may call back into the library from inside a call.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "SimBench.h"
#include "usb/Opcodes.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

namespace fs = std::filesystem;

// Points TMPDIR at an empty directory of the test's own for its lifetime.
class PrivateTmp {
 public:
  PrivateTmp() : dir_(fs::path(::testing::TempDir()) / ("callframe-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) old_ = old;
    ::setenv("TMPDIR", dir_.c_str(), 1);
  }
  ~PrivateTmp() {
    if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
    else ::unsetenv("TMPDIR");
    fs::remove_all(dir_);
  }
  // Entries left in the directory.
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }

 private:
  fs::path dir_;
  std::optional<std::string> old_;
};

using CallFrame = SimBench;

TEST_F(CallFrame, TempDirectoryLastsOnlyForTheCallThatUsedIt) {
  PrivateTmp tmp;
  PlugOne(kType3);
  ASSERT_EQ(zyrakTestUSB(0, 1024, 1, 0, 0), 1);  // loads the parameters through the file
  EXPECT_EQ(tmp.Entries(), 0u);
  int32_t st = 0;
  std::array<double, 8> coefs{};
  ASSERT_EQ(zyrakGetCoeff(&st, coefs.data(), 0), 1);
  EXPECT_DOUBLE_EQ(coefs[0], sim::InstrumentConfig{}.wavelengthCoefs[0]);  // the file was there to read
  EXPECT_EQ(tmp.Entries(), 0u);
  EXPECT_FALSE(lib->tempDir.Exists());
}

// Confirms, after calling back into the library for the channel's
// integration time (the call it was shown from holds that channel and the
// library's tables).
int32_t ZYRAK_CALL AskTheTimeThenConfirm(void* user, const char*, const char*, int32_t) {
  auto* seen = static_cast<int32_t*>(user);
  if (zyrakGetTimeUSB(seen, 0) != 1) *seen = -1;
  return 1;
}

TEST_F(CallFrame, MessageHandlerMayCallBackIntoTheLibrary) {
  PlugOne(kType3);
  ASSERT_EQ(zyrakTestUSB(0, 1024, 1, 0, 0), 1);
  ASSERT_EQ(zyrakSetTimeUSB(70, 0), 70);
  int32_t seen = 0;
  ASSERT_EQ(zyrakSetMessageHandler(&AskTheTimeThenConfirm, &seen), 1);
  EXPECT_EQ(SetChannelNoDefault(0), 1);
  EXPECT_EQ(seen, 70);
  EXPECT_EQ(Received(0, op::kSetChannelNo).size(), 1u);  // confirmed: the number went out
  zyrakSetMessageHandler(nullptr, nullptr);
}

}  // namespace
}  // namespace zyrak::testing
