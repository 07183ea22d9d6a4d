// Readying loads the channel's parameters from the instrument's text; the
// time base is loaded once; the transient file never outlives a call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EepromFixture.h"
#include "eeprom/ChannelParameters.h"
#include "usb/Opcodes.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using Parameters = EepromFixture;

// The first entry of badPixelList holds the count and the pixels follow it, so a list starting {2,
// 10, 1013, …} gives {10, 1013}.
std::vector<uint32_t> BadPixels(const ChannelRow& row) {
  return {row.badPixelList.begin() + 1, row.badPixelList.begin() + 1 + row.badPixelList[0]};
}

// bad_pixel_num is written from num, separately from how many pixel_i lines follow, so a case can
// state a count that differs from the entries listed.
std::string BadPixelText(int x, const std::vector<int>& pixels, int num) {
  std::string t = "[COMMON]\nxaxis_data_reverse=" + std::to_string(x) + "\nlnmode=1\n[SPECTROMETER]\nspectrometer_type=33\n";
  t += "[BAD PIXEL]\nbad_pixel_num=" + std::to_string(num) + "\n";
  for (size_t i = 0; i < pixels.size(); ++i) t += "pixel_" + std::to_string(i) + "=" + std::to_string(pixels[i]) + "\n";
  return t;
}

// Each case gives the reversal flag, the pixel_i values written, the stated count, the input mode
// passed to readying and the list expected after loading.
struct BadPixelCase {
  const char* what;
  int x;
  std::vector<int> pixels;
  int num;
  int32_t inputMode;
  std::vector<uint32_t> expected;
};

TEST_F(Parameters, ReadyingLoadsBadPixelsInHostOrder) {
  const std::vector<int> sixtyFour(64, 5);
  // Reversal maps p to 1023 - p and the result is sorted. {3, 100} becomes {1020, 923}, read back
  // as {923, 1020}, while {10, 1013} maps onto itself. Duplicates collapse, and a stated count of
  // 64 leaves the list empty.
  const BadPixelCase cases[] = {
      {"as read", 0, {10, 1013}, 2, 0, {10, 1013}},
      {"x axis reversed", 1, {10, 1013}, 2, 0, {10, 1013}},
      {"reversed, unsorted", 1, {3, 100}, 2, 0, {923, 1020}},
      {"duplicates dropped", 0, {7, 3, 7, 5}, 4, 0, {3, 5, 7}},
      {"64 entries load none", 0, sixtyFour, 64, 0, {}},
      {"doubled input mode reverses over the real count", 1, {0}, 1, 24, {1023}},
  };
  // The library keeps parameters once loaded (see LoadedOnceAndTheFileIsGone), so each case needs
  // a fresh bench to read its own text.
  for (const BadPixelCase& c : cases) {
    FreshBench();
    PlugWithText(kType3, BadPixelText(c.x, c.pixels, c.num));
    // The 1024 passed here is the pixel count the expected reversals are computed against.
    ASSERT_EQ(zyrakTestUSB(0, 1024, c.inputMode, 0, 0), 1) << c.what;
    const ChannelRow& row = lib->channels[0];
    EXPECT_EQ(BadPixels(row), c.expected) << c.what;
    EXPECT_EQ(row.xAxisReversed, c.x) << c.what;
    // detectorCode comes from spectrometer_type and lowNoiseEnabled from lnmode=1 in the [COMMON]
    // section.
    EXPECT_EQ(row.detectorCode, 33) << c.what;
    EXPECT_EQ(row.lowNoiseEnabled, 1) << c.what;
  }
}

TEST_F(Parameters, LoadedOnceAndTheFileIsGone) {
  PlugWithText(kType2, BadPixelText(0, {4}, 1));
  ASSERT_EQ(zyrakTestUSB(0, 1024, 0, 0, 0), 1);
  const size_t reads = Received(0, op::kEepromPageRead).size();
  EXPECT_GT(reads, 0u);
  // The temporary directory must be owner-only: the permission bits, masked to perms::all, equal
  // owner_all and nothing more.
  EXPECT_FALSE(std::filesystem::exists(lib->tempDir.Path() / "ParaTemp.ini"));
  EXPECT_EQ((std::filesystem::status(lib->tempDir.Path()).permissions() & std::filesystem::perms::all),
            std::filesystem::perms::owner_all);

  // After the instrument's text changes, a second readying sends no page reads and the channel
  // still holds pixel 4, not 9.
  Mem().text = sim::TextToStream(BadPixelText(0, {9}, 1));
  ASSERT_EQ(zyrakTestUSB(0, 1024, 0, 0, 0), 1);
  EXPECT_EQ(Received(0, op::kEepromPageRead).size(), reads);  // kept for the life of the library
  EXPECT_EQ(BadPixels(lib->channels[0]), (std::vector<uint32_t>{4}));
}

TEST_F(Parameters, UnreadableTextLeavesTheChannelAsItWas) {
  // With no readable text, readying still succeeds and detectorCode keeps its earlier value of 17.
  PlugWithText(kType2, "");  // holds no text
  ASSERT_EQ(zyrakTestUSB(0, 1024, 0, 0, 0), 1);
  EXPECT_EQ(lib->channels[0].detectorCode, 17);
  // An unreadable text gives -1 and channel 32 gives -55. The failure is not remembered, so once
  // the text is valid the next call loads it.
  EXPECT_EQ(LoadChannelParameters(*lib, 0), -1);
  EXPECT_EQ(LoadChannelParameters(*lib, 32), -55);
  Mem().text = sim::TextToStream(BadPixelText(0, {2}, 1));
  EXPECT_EQ(LoadChannelParameters(*lib, 0), 1);  // tried again
  EXPECT_EQ(BadPixels(lib->channels[0]), (std::vector<uint32_t>{2}));
}

// Used only as an expected base, it means the base is not checked; the unit still is.
constexpr int32_t kAnyBase = -1;  // wrapped 32-bit nonsense, as the instrument would compute it

struct TimeBaseCase {
  const char* what;
  int code;
  int lnmode;
  int r1, r2;
  int32_t base, unit;
};

TEST_F(Parameters, TimeBaseFromTheModelSectionOrTheLowNoiseRows) {
  const TimeBaseCase cases[] = {
      {"stored base", 74, 0, 0, 63, 321, 2},
      {"low-noise rows", 74, 1, 0, 63, 184978, 2},
      {"73 is not a low-noise code", 73, 1, 0, 63, 321, 2},
      {"rows in the wrong order", 78, 1, 10, 5, 60000, 2},
      {"absurd rows end at once", 72, 1, 0, 2147483646, kAnyBase, 2},
      {"code past the table", 80, 0, 0, 63, 0, 0},
  };
  for (const TimeBaseCase& c : cases) {
    FreshBench();
    std::string t = "[COMMON]\nlnmode=" + std::to_string(c.lnmode) + "\nlnrow1=" + std::to_string(c.r1) +
                    "\nlnrow2=" + std::to_string(c.r2) + "\n[SPECTROMETER]\nspectrometer_type=" + std::to_string(c.code) +
                    "\n";
    // Only codes below 80 get a [MODEL_<code>] section, so code 80 runs with none and expects base
    // and unit 0.
    if (c.code < 80) t += "[MODEL_" + std::to_string(c.code) + "]\ninttime_base=321\ninttime_unit=2\n";
    PlugWithText(kType3, t);
    ASSERT_GT(InitDevices(), 0);
    // LoadTimeBase is called directly after InitDevices, without readying through zyrakTestUSB.
    const int32_t base = LoadTimeBase(*lib, 0);
    if (c.base != kAnyBase) {
      EXPECT_EQ(base, c.base) << c.what;
    }
    EXPECT_EQ(lib->channels[0].timeBaseUnit, c.unit) << c.what;
  }
}

// The built-in section names are not the factory's: an instrument whose text
// has no section of the table's name still gives its time base, from the one
// section that holds "inttime_base"; a user's table names the sections.
TEST_F(Parameters, TimeBaseFromTheOneModelSectionOrTheUsersTable) {
  struct Case {
    const char* what;
    std::string sections;
    std::string table;  // ModelSections.txt in $ZYRAK_DATA_DIR; empty: none
    int32_t base;
  };
  const Case cases[] = {
      {"the only section holding it", "[QX2048_FACTORY]\ninttime_base=321\ninttime_unit=2\n", "", 321},
      {"two candidates: none is taken", "[Q1]\ninttime_base=321\n[Q2]\ninttime_base=5\n", "", 0},
      {"a commented-out key is no candidate", "[Q1]\ninttime_base=321\n[Q2]\n;inttime_base=5\n", "", 321},
      {"the named section wins", "[Q1]\ninttime_base=321\n[MODEL_33]\ninttime_base=7\n", "", 7},
      {"the user's table names it", "[Q1]\ninttime_base=321\n[Q2]\ninttime_base=5\n",
       "# factory names\n 33 = Q2\n34=Q1\n", 5},
      {"codes the table leaves out keep the built-in name", "[MODEL_33]\ninttime_base=9\n", "34=Q1\n", 9},
  };
  for (const Case& c : cases) {
    FreshBench();
    // The table is removed before the case so that a case with an empty table runs with no file,
    // even if an earlier case wrote one.
    const std::filesystem::path tableDir = dir / "data";
    std::filesystem::create_directories(tableDir);
    std::filesystem::remove(tableDir / "ModelSections.txt");
    if (!c.table.empty()) WriteFile(tableDir / "ModelSections.txt", c.table);
    ::setenv("ZYRAK_DATA_DIR", tableDir.c_str(), 1);
    PlugWithText(kType3, "[SPECTROMETER]\nspectrometer_type=33\n" + c.sections);
    ASSERT_GT(InitDevices(), 0);
    EXPECT_EQ(LoadTimeBase(*lib, 0), c.base) << c.what;
    ::unsetenv("ZYRAK_DATA_DIR");
  }
}

TEST_F(Parameters, TimeBaseIsReadAgainOnlyAfterADialect3Write) {
  PlugOne(kType3);
  ASSERT_GT(InitDevices(), 0);
  // A second call returns the kept 200 with no further page reads. Only a write of a new text
  // makes the next call read again, giving 250.
  EXPECT_EQ(LoadTimeBase(*lib, 0), 200);
  const size_t reads = Received(0, op::kEepromPageRead).size();
  EXPECT_EQ(LoadTimeBase(*lib, 0), 200);
  EXPECT_EQ(Received(0, op::kEepromPageRead).size(), reads);

  WriteFile(Path("p.ini"), "[SPECTROMETER]\nspectrometer_type=17\n[MODEL_17]\ninttime_base=250\ninttime_unit=1\n");
  ASSERT_EQ(zyrakWriteEEPROMUSB(Path("p.ini").c_str(), 0), 1);
  EXPECT_EQ(LoadTimeBase(*lib, 0), 250);
}

}  // namespace
}  // namespace zyrak::testing
