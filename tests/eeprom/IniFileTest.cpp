// The INI reader/writer on files: lookups, rewrites, malformed text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EepromFixture.h"
#include "eeprom/IniFile.h"

namespace zyrak::testing {
namespace {

using eeprom::CIniFile;
using eeprom::IniRecord;

// Each test uses its own file in the system temp directory, named after the test, and deletes it
// afterwards.
class IniFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (std::filesystem::temp_directory_path() /
            ("zyrak-ini-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini"))
               .string();
  }
  void TearDown() override { std::filesystem::remove(path); }
  std::string path;
};

// One ReadValue case: the text to load, the section and key to ask for, and the value expected,
// empty when nothing should be found.
struct Lookup {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  const char* expected;
};

TEST_F(IniFile, ReadValueFindsTheFirstExactMatchInEffect) {
  const Lookup cases[] = {
      {"blanks around a section line", "  [COMMON]  \nlnmode=1\n", "COMMON", "lnmode", "1"},
      {"second '=' stays in the value", "[A]\nk=v=w\n", "A", "k", "v=w"},
      {"commented-out key still found", "[A]\n;k=5\n", "A", "k", "5"},
      {"section names are case-sensitive", "[common]\nlnmode=1\n", "COMMON", "lnmode", ""},
      {"blanks around '=' belong to key and value", "[A]\nk = 5\n", "A", "k ", " 5"},
      {"...so the bare key is not found", "[A]\nk = 5\n", "A", "k", ""},
      {"keys before any section", "k=1\n[A]\nk=2\n", "", "k", "1"},
      {"first of two equal keys", "[A]\nk=1\nk=2\n", "A", "k", "1"},
      {"Windows line ends", "[A]\r\nk=v\r\n", "A", "k", "v"},
      {"section line without ']'", "[A\nk=3\n", "A", "k", "3"},
      {"junk line between records", "[A]\njunk line\nk=4\n", "A", "k", "4"},
      {"commented-out section line", "#[B]\nk=6\n", "B", "k", "6"},
      {"missing key", "[A]\nk=1\n", "A", "x", ""},
      {"'[' inside a value is no section", "[E]\nHardware Code=AB[1]\n", "E", "Hardware Code", "AB[1]"},
      {"...and the keys after it stay in their section", "[E]\nh=AB[1]\nnext=2\n", "E", "next", "2"},
      {"a key in effect wins over a commented-out one", "[A]\n;k=old\nk=new\n", "A", "k", "new"},
      {"a comment naming a bracket is no section", "[A]\n; see [manual]\nk=7\n", "A", "k", "7"},
      {"section line with a comment after it", "[A] ; main\nk=8\n", "A", "k", "8"},
  };
  // Each case overwrites the same file, so no text carries over between cases.
  for (const Lookup& c : cases) {
    WriteFile(path, c.text);
    EXPECT_EQ(CIniFile::ReadValue(c.key, c.section, path), c.expected) << c.what;
  }
  // A missing file reads as empty, the same as a missing key.
  EXPECT_EQ(CIniFile::ReadValue("k", "A", path + ".missing"), "");
}

TEST_F(IniFile, RecordsKeepMarkersAndComments) {
  // Two leading comment lines, a section line and a commented-out key.
  WriteFile(path, "# factory\n; second\n[COMMON]\n;lnmode=1\n");
  std::vector<IniRecord> r;
  ASSERT_TRUE(CIniFile::LoadRecords(path, r));
  // Comment lines are not records of their own: they attach to the section line's record, whose
  // marker is a blank.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].CommentText, "# factory\n; second\n");
  EXPECT_EQ(r[0].Section, "COMMON");
  EXPECT_EQ(r[0].Marker, ' ');
  // A commented-out key keeps ';' as its marker, with key and value split as usual.
  EXPECT_EQ(r[1].Marker, ';');
  EXPECT_EQ(r[1].Key, "lnmode");
  EXPECT_EQ(r[1].Value, "1");
}

// One WriteValue case: the file before, the key and value to set, and the exact file expected
// after.
struct Rewrite {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST_F(IniFile, WriteValueRewritesTheWholeFile) {
  const Rewrite cases[] = {
      {"comment stays above its section", "# factory\n[COMMON]\nlnmode=0\n", "COMMON", "lnmode", "1",
       "# factory\n [COMMON]\n lnmode=1\n"},
      {"new key directly under the section line", "[A]\nx=1\n[B]\n", "A", "y", "2", " [A]\n y=2\n x=1\n [B]\n"},
      {"new section at the end", "[A]\nx=1\n", "B", "k", "v", " [A]\n x=1\n [B]\n k=v\n"},
      {"commented-out record keeps its marker", "[A]\n;k=5\n", "A", "z", "1", " [A]\n z=1\n;k=5\n"},
      {"trailing comment survives", "[A]\nk=1\n# end\n", "A", "k", "2", " [A]\n k=2\n# end\n"},
      {"junk line is not written back", "[A]\njunk\nk=1\n", "A", "k", "2", " [A]\n k=2\n"},
      {"key only commented out: it stays, the value goes beside it", "[A]\n;k=5\nx=1\n", "A", "k", "6",
       " [A]\n;k=5\n k=6\n x=1\n"},
      {"key in effect after a commented-out one", "[A]\n;k=5\nk=1\n", "A", "k", "6", " [A]\n;k=5\n k=6\n"},
      {"a comment with a bracket stays a comment", "[A]\n; see [manual]\nk=1\n", "A", "k", "2",
       " [A]\n; see [manual]\n k=2\n"},
      {"a value with brackets", "[E]\nh=1\nnext=2\n", "E", "h", "AB[1]", " [E]\n h=AB[1]\n next=2\n"},
  };
  // The expected texts show the writer's habits: a blank before every record line, comments copied
  // as they were, junk lines dropped, a new key right under its section line and a new section at
  // the end.
  for (const Rewrite& c : cases) {
    WriteFile(path, c.before);
    EXPECT_TRUE(CIniFile::WriteValue(c.key, c.value, c.section, path)) << c.what;
    EXPECT_EQ(ReadFile(path), c.after) << c.what;
  }
}

// What a setter writes is what the next read finds, whatever the value holds
// and whether or not the key was commented out before.
TEST_F(IniFile, WrittenValuesReadBack) {
  // Values that look like sections, comments or key=value pairs.
  const char* values[] = {"AB[1]", "[x]", "]", "a=b", "#1", ";2", "[E]"};
  for (const char* v : values) {
    // Section F has its own h, which must stay "f".
    WriteFile(path, "[E]\n;h=old\nnext=2\n[F]\nh=f\n");
    ASSERT_TRUE(CIniFile::WriteValue("h", v, "E", path)) << v;
    EXPECT_EQ(CIniFile::ReadValue("h", "E", path), v) << v;
    EXPECT_EQ(CIniFile::ReadValue("next", "E", path), "2") << v;
    EXPECT_EQ(CIniFile::ReadValue("h", "F", path), "f") << v;
    // Rewriting another key in E must leave h as it was written.
    ASSERT_TRUE(CIniFile::WriteValue("next", "3", "E", path)) << v;
    EXPECT_EQ(CIniFile::ReadValue("h", "E", path), v) << v;
  }
}

TEST_F(IniFile, WriteValueNeverCreatesAFile) {
  // The file does not exist: WriteValue returns false rather than create it.
  EXPECT_FALSE(CIniFile::WriteValue("k", "v", "A", path));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniFile, BinaryGarbageLoadsWithoutHarm) {
  std::string garbage;
  uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    // A linear congruential step; the top byte of each state becomes one character, 20000 in all,
    // the same on every run.
    x = x * 1103515245u + 12345u;
    garbage += static_cast<char>(x >> 24);
  }
  // The valid section follows a line end, so it starts its own line after the garbage.
  garbage += "\n[A]\nk=1\n";
  WriteFile(path, garbage);
  EXPECT_EQ(CIniFile::ReadValue("k", "A", path), "1");
  EXPECT_TRUE(CIniFile::WriteValue("k", "2", "A", path));
  EXPECT_EQ(CIniFile::ReadValue("k", "A", path), "2");
}

}  // namespace
}  // namespace zyrak::testing
