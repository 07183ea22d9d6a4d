// Bench files: what they describe, and clear errors for what they get wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "api/TheLibrary.h"
#include "platform/Clock.h"
#include "sim/BenchConfig.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

// A file name of this process's own: ctest runs the tests of this file side
// by side, and one test's remove must not take another's bench file.
std::string OwnTempPath(const std::string& name) {
  return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name;
}

TEST(BenchFile, DescribesInstrumentsInOrder) {
  std::string error;
  const auto b = sim::ParseBench(
      "# comment\n[instrument]\nproduct = 0x2EC3\npixels = 512\nname = NIR unit\nmodel = 11\n"
      "light = lamp\ncoefs = 900, 0.5, -1e-5\n"
      "\n[instrument two]\nvendor = 1234\nproduct = 0x1234\nusb = 3\nfault = silent\n",
      "t.ini", error);
  ASSERT_TRUE(b) << error;
  ASSERT_EQ(b->instruments.size(), 2u);
  EXPECT_EQ(b->instruments[0].productId, 0x2EC3);
  EXPECT_EQ(b->instruments[0].vendorId, 0x7A2E);
  EXPECT_EQ(b->instruments[0].pixels, 512u);
  EXPECT_EQ(b->instruments[0].name, "NIR unit");
  EXPECT_EQ(b->instruments[0].model, 11);
  EXPECT_EQ(b->instruments[0].light, sim::Light::Lamp);
  EXPECT_EQ(b->instruments[0].wavelengthCoefs, (std::array<double, 4>{900, 0.5, -1e-5, 0}));
  EXPECT_EQ(b->instruments[1].light, sim::Light::Tungsten);
  EXPECT_EQ(b->instruments[1].vendorId, 1234);
  EXPECT_EQ(b->instruments[1].bcdUsb, 0x0300);
  EXPECT_EQ(b->instruments[1].fault, sim::Fault::Silent);
}

TEST(BenchFile, ErrorsNameTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"[instrument]\ncolour = red\n", "t.ini line 2: unknown key 'colour'"},
      {"product = 0x2ED0\n", "t.ini line 1: 'product' outside an [instrument] section"},
      {"[instrument]\nproduct = 0x12345\n", "t.ini line 2: bad product ID '0x12345'"},
      {"[instrument]\npixels = -3\n", "t.ini line 2: bad pixel count '-3'"},
      {"[instrument]\npixels = 0\n", "t.ini line 2: bad pixel count '0'"},
      {"[instrument\n", "t.ini line 1: unterminated section header"},
      {"[laser]\n", "t.ini line 1: unknown section [laser]"},
      {"[instrument]\nfault = sometimes\n", "t.ini line 2: unknown fault 'sometimes'"},
      {"\x01\x02\xff garbage\n", "t.ini line 1: expected key = value"},
      {"# only comments\n", "t.ini: no [instrument] section"},
      {"[instrument]\nlight = candle\n", "t.ini line 2: unknown light 'candle'"},
      {"[instrument]\ncoefs = 1,2,3,4,5\n", "t.ini line 2: coefs takes one to four numbers"},
      {"[instrument]\ncoefs = 400,x\n", "t.ini line 2: bad coefficient 'x'"},
      {"[instrument]\nnoise = nan\n", "t.ini line 2: bad noise 'nan'"},
      // The instrument's memory is 64 KB: an endless file is refused, not read.
      {"[instrument]\neeprom = /dev/zero\n", "t.ini line 2: eeprom '/dev/zero' is larger than 65536 bytes"},
      {"[instrument]\neeprom = /no/such/file\n", "t.ini line 2: eeprom '/no/such/file' cannot be opened"},
      {"[instrument]\nfault_later = none\n", "t.ini line 2: fault_later must be unplugged, stall or silent"},
      {"[instrument]\nfault_after_commands = 0\n", "t.ini line 2: bad fault_after_commands '0'"},
      {"[instrument]\nfault_after_ms = -5\n", "t.ini line 2: bad fault_after_ms '-5'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(sim::ParseBench(c.text, "t.ini", error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(BenchFile, UseSimulatorRefusesAMissingOrBrokenFileOnStderr) {
  ResetLibrary();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(zyrakUseSimulator("/nonexistent/bench.ini"), -1);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/nonexistent/bench.ini: cannot open bench file"), std::string::npos) << err;

  const std::string path = OwnTempPath("broken_bench.ini");
  std::ofstream(path) << "[instrument]\nproduct = banana\n";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(zyrakUseSimulator(path.c_str()), -1);
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("line 2: bad product ID 'banana'"), std::string::npos) << err;

  // A good one works through the same export.
  std::ofstream(path) << "[instrument]\nproduct = 0x2ED4\n";
  EXPECT_EQ(zyrakUseSimulator(path.c_str()), 1);
  TheLibrary().clock = std::make_shared<VirtualClock>();
  EXPECT_EQ(InitDevices(), 1);
  EXPECT_EQ(GetProductID(0), 0x2ED4);
  std::remove(path.c_str());
  ResetLibrary();
}

// How many queries succeed after readying before the bench file's later
// fault strikes; every call after that fails at once, or within its time-out.
// (The library runs on a virtual clock, so a silent instrument's time-outs
// pass at once; the instrument counts milliseconds on the real clock.)
int QueriesBeforeTheFault(const std::string& instrumentKeys, int pauseMs = 0) {
  const std::string path = OwnTempPath("later_fault_bench.ini");
  std::ofstream(path) << "[instrument]\nproduct = 0x2ED0\n" << instrumentKeys;
  ResetLibrary();
  EXPECT_EQ(zyrakUseSimulator(path.c_str()), 1);
  std::remove(path.c_str());
  TheLibrary().clock = std::make_shared<VirtualClock>();
  EXPECT_EQ(InitDevices(), 1);
  int ok = 0;
  while (ok < 1000 && zyrakWarmUpDone(0) == 1) {
    ++ok;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
  EXPECT_LE(zyrakWarmUpDone(0), 0);  // and it stays failed
  ResetLibrary();
  return ok;
}

TEST(BenchFile, SchedulesAFaultAfterSomeCommands) {
  const int after10 = QueriesBeforeTheFault("fault_after_commands = 10\n");
  const int after20 = QueriesBeforeTheFault("fault_after_commands = 20\nfault_later = unplugged\n");
  EXPECT_GE(after10, 1);       // readying and the first queries are answered
  EXPECT_EQ(after20 - after10, 10);  // one command per query, counted exactly
  // A silent or stalled instrument leaves the query unanswered instead.
  EXPECT_EQ(QueriesBeforeTheFault("fault_after_commands = 10\nfault_later = silent\n"), after10);
  EXPECT_EQ(QueriesBeforeTheFault("fault_after_commands = 10\nfault_later = stall\n"), after10);
}

TEST(BenchFile, SchedulesAFaultAfterSomeTime) {
  // One query every 10 ms; the cable is pulled 100 ms after the first
  // command (sent while readying).
  const auto t0 = std::chrono::steady_clock::now();
  const int ok = QueriesBeforeTheFault("fault_after_ms = 100\n", 10);
  EXPECT_GE(ok, 1);
  EXPECT_LE(ok, 10);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace zyrak::testing
