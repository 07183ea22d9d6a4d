// What a channel loaded from its instrument belongs to that instrument: when
// discovery renumbers the channels, nothing of it may stick to the channel
// number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OwnTempDir.h"
#include "SimBench.h"
#include "eeprom/ChannelParameters.h"
#include "eeprom/ModelSections.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

// One instrument's settings as the parameter text lists them: detector type, lnmode, time base and
// bad pixels.
struct Params {
  int detector;
  int lnmode;
  int base;
  std::vector<int> badPixels;
};

// Builds INI text with COMMON, SPECTROMETER, a section named by eeprom::ModelSectionName for the
// detector, and BAD PIXEL. For badPixels {1022, 1023} the last section reads bad_pixel_num=2,
// pixel_0=1022, pixel_1=1023.
std::string ParameterText(const Params& p) {
  std::string t = "[COMMON]\nxaxis_data_reverse=0\nlnmode=" + std::to_string(p.lnmode) +
                  "\n[SPECTROMETER]\nspectrometer_type=" + std::to_string(p.detector) + "\n";
  t += "[" + eeprom::ModelSectionName(p.detector) + "]\ninttime_base=" + std::to_string(p.base) + "\ninttime_unit=1\n";
  t += "[BAD PIXEL]\nbad_pixel_num=" + std::to_string(p.badPixels.size()) + "\n";
  for (size_t i = 0; i < p.badPixels.size(); ++i)
    t += "pixel_" + std::to_string(i) + "=" + std::to_string(p.badPixels[i]) + "\n";
  return t;
}

// badPixelList holds its count in element 0 and the pixels after it, so a list starting {2, 1022,
// 1023} gives {1022, 1023}.
std::vector<uint32_t> BadPixels(const ChannelRow& row) {
  return {row.badPixelList.begin() + 1, row.badPixelList.begin() + 1 + row.badPixelList[0]};
}

class Rediscovery : public SimBench {
 protected:
  void SetUp() override {
    SimBench::SetUp();
    dir_ = MakeOwnTempDir("zyrak-rediscovery");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    SimBench::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // Writes the text to a file in this test's own directory and points the instrument's eepromFile
  // at it, which is where zyrakTestUSB reads the parameters from.
  sim::InstrumentConfig WithText(const std::string& name, const Params& p) {
    sim::InstrumentConfig c = Instrument(kType3);
    c.eepromFile = (dir_ / name).string();
    std::ofstream(c.eepromFile, std::ios::binary) << ParameterText(p);
    return c;
  }
  std::filesystem::path dir_;
};

TEST_F(Rediscovery, ARenumberedChannelLoadsItsNewInstrumentsParameters) {
  const Params a{33, 0, 1000, {5}};
  const Params b{34, 1, 3000, {1022, 1023}};
  Plug({WithText("a.ini", a), WithText("b.ini", b)});
  ASSERT_EQ(zyrakTestUSB(0, 1024, 0, 0, 0), 1);
  ASSERT_EQ(LoadTimeBase(*lib, 0), 1000);
  EXPECT_EQ(BadPixels(lib->channels[0]), (std::vector<uint32_t>{5}));

  // The first instrument leaves; after rediscovery channel 0 is the second.
  Inst(0).Unplug();
  // Rediscovery renumbers the channels: with instrument 0 gone, the second instrument becomes
  // channel 0. Its row must hold ChannelRow defaults until zyrakTestUSB readies it.
  ASSERT_EQ(InitDevices(), 1);
  ASSERT_EQ(GetDeviceCount(), 1);
  const ChannelRow& row = lib->channels[0];
  EXPECT_EQ(BadPixels(row), std::vector<uint32_t>{}) << "nothing of the old instrument before readying";
  EXPECT_EQ(row.detectorCode, ChannelRow().detectorCode);
  EXPECT_EQ(row.timeBase, ChannelRow().timeBase);

  ASSERT_EQ(zyrakTestUSB(0, 1024, 0, 0, 0), 1);
  EXPECT_EQ(BadPixels(row), (std::vector<uint32_t>{1022, 1023}));  // its own line, not repaired away
  EXPECT_EQ(row.detectorCode, 34);
  EXPECT_EQ(row.lowNoiseEnabled, 1);
  EXPECT_EQ(LoadTimeBase(*lib, 0), 3000);
}

TEST_F(Rediscovery, EveryRowGetsBackTheTimeBaseUnitItStartedWith) {
  PlugOne();
  // Every row, including rows with no instrument, is set to 7 so the restore below shows on each
  // one.
  for (ChannelRow& r : lib->channels) r.timeBaseUnit = 7;
  ASSERT_EQ(InitDevices(), 1);
  for (size_t i = 0; i < lib->channels.size(); ++i)
    EXPECT_EQ(lib->channels[i].timeBaseUnit, i == 10 ? 11 : 1) << "row " << i;
}

}  // namespace
}  // namespace zyrak::testing
