// Bench files: what they describe, and clear errors for what they get wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "api/TheLibrary.h"
#include "sim/BenchConfig.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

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

  const std::string path = ::testing::TempDir() + "broken_bench.ini";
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

}  // namespace
}  // namespace zyrak::testing
