// The project file: layout to the byte, save and load through paths and
// dialogs, and files that are damaged or hostile.
#include <bit>
#include <cstring>
#include <regex>

#include "IdentFixture.h"
#include "ident/ProjectFile.h"

namespace zyrak::ident::test {
namespace {

using ProjectFileTest = IdentTest;

// Calls zyrakCreateProject with mode 4, which these tests use to save. The path is copied because
// the call takes a writable char buffer.
int32_t Save(const std::string& path) {
  int32_t mode = 4;
  std::string text = path;
  return zyrakCreateProject(&mode, text.data());
}

// Mode 2 loads. The buffer is at least 80 bytes because the call writes the loaded project's name
// back into it, and name receives that text.
int32_t Load(const std::string& path, std::string* name = nullptr) {
  int32_t mode = 2;
  std::vector<char> text(std::max<std::size_t>(80, path.size() + 1), '\0');
  std::memcpy(text.data(), path.data(), path.size());
  const int32_t r = zyrakCreateProject(&mode, text.data());
  if (name) *name = text.data();
  return r;
}

// Reads a 32-bit integer stored low byte first. The top byte is widened to uint32 before the shift
// by 24, so a set high bit does not overflow int.
int32_t Int32At(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}
// Builds the 64-bit pattern from the highest byte down, so byte at ends up lowest, then
// reinterprets the pattern as a double.
double DoubleAt(const std::vector<uint8_t>& b, std::size_t at) {
  uint64_t u = 0;
  for (int k = 7; k >= 0; --k) u = u << 8 | b[at + k];
  return std::bit_cast<double>(u);
}

// 316 = 180 bytes of header and project name + a 112-byte model record (name 80, three doubles,
// points, tag) + 3 values of 8 bytes each.
TEST_F(ProjectFileTest, OneModelOfThreePointsIs316BytesAndLoadsBack) {
  int32_t mode = 1;
  char name[80] = "Polymers";
  zyrakCreateProject(&mode, name);
  auto& p = State().project;
  // Each header field gets a distinct value so it can be found at its own offset. 0x01020304 also
  // shows the byte order, with 0x04 written first.
  p.nHeaderA = 0x01020304;
  p.nBaseModels = 7;
  p.nHeaderB = -5;
  ASSERT_EQ(Add("PET", {1.5, -2.25, 1e-3}, 785.0, 0, 99), 1);
  const auto path = File("p.zrk").string();
  ASSERT_EQ(Save(path), 1);

  const auto b = ReadBytes(path);
  ASSERT_EQ(b.size(), 316u);
  const std::string header(reinterpret_cast<const char*>(b.data()));
  EXPECT_TRUE(std::regex_match(header, std::regex(R"(ZRID Library v4703 \d\d/\d\d/\d{4}   \d\d:\d\d:\d\d)")))
      << header;
  EXPECT_TRUE(std::all_of(b.begin() + static_cast<long>(header.size()), b.begin() + 80, [](uint8_t c) { return c == 0; }));
  EXPECT_EQ(b[80], 0x04);  // little-endian
  EXPECT_EQ(b[83], 0x01);
  EXPECT_EQ(Int32At(b, 84), 1);
  EXPECT_EQ(Int32At(b, 88), 7);
  // 2048 is written at offset 92 although the test never sets it, and it comes back as nScoreSlots
  // on load.
  EXPECT_EQ(Int32At(b, 92), 2048);
  EXPECT_EQ(Int32At(b, 96), -5);
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[100]), "Polymers");
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[180]), "PET");
  EXPECT_EQ(DoubleAt(b, 260), 785.0);
  // The end is start plus the point count: 785 + 3 = 788.
  EXPECT_EQ(DoubleAt(b, 268), 788.0);
  EXPECT_EQ(DoubleAt(b, 276), 1.0);
  EXPECT_EQ(Int32At(b, 284), 3);
  EXPECT_EQ(Int32At(b, 288), 99);
  // The values start at 292, right after the 112-byte model record, so the second value is at 300.
  EXPECT_EQ(DoubleAt(b, 300), -2.25);

  // A copy is taken before the project is replaced, to compare against what the load brings back.
  const DEZ::CProjectData saved = p;
  mode = 1;
  zyrakCreateProject(&mode, name);
  std::string loadedName;
  ASSERT_EQ(Load(path, &loadedName), 1);
  EXPECT_EQ(loadedName, "Polymers");
  EXPECT_EQ(p.nHeaderA, saved.nHeaderA);
  EXPECT_EQ(p.nModels, 1);
  EXPECT_EQ(p.nBaseModels, 7);
  EXPECT_EQ(p.nScoreSlots, 2048);
  EXPECT_EQ(p.nHeaderB, -5);
  const auto& m = *p.lstModels.front();
  const auto& s = *saved.lstModels.front();
  EXPECT_EQ(std::memcmp(m.szName, s.szName, 80), 0);
  EXPECT_EQ(m.dStart, s.dStart);
  EXPECT_EQ(m.dEnd, s.dEnd);
  EXPECT_EQ(m.dStep, s.dStep);
  EXPECT_EQ(m.nPoints, s.nPoints);
  EXPECT_EQ(m.nTag, s.nTag);
  EXPECT_EQ(m.pData, s.pData);
}

// Only the first 12 bytes, "ZRID Library", are compared. The rest of the header text may be
// anything, but a lower-case letter at byte 5 makes the load fail with -16 and empties the
// project.
TEST_F(ProjectFileTest, OnlyTheFirstTwelveBytesIdentifyAProject) {
  Add("A", {1, 2, 3});
  const auto path = File("p.zrk");
  ASSERT_EQ(Save(path.string()), 1);
  auto bytes = ReadBytes(path);
  std::memcpy(bytes.data(), "ZRID Library v1 whenever", 25);
  WriteBytes(path, bytes);
  EXPECT_EQ(Load(path.string()), 1);
  EXPECT_EQ(zyrakGetModelNo(), 1);

  bytes[5] = 'l';  // "ZRID library"
  WriteBytes(path, bytes);
  EXPECT_EQ(Load(path.string()), -16);
  EXPECT_EQ(zyrakGetModelNo(), 0);
}

TEST_F(ProjectFileTest, SaveWithoutModelsWritesNothing) {
  // With no models, save returns -4 before any file or dialog is touched.
  EXPECT_EQ(Save(File("none.zrk").string()), -4);
  EXPECT_FALSE(std::filesystem::exists(File("none.zrk")));
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(ProjectFileTest, EmptyOrUnusablePathsAskThroughTheDialog) {
  Add("A", {1, 2, 3});
  const std::string expected = std::string("|") + kProjectFilter + "|.zrk";

  // An empty or unusable path opens the dialog with the project filter and ".zrk". Cancel gives
  // -1, and a chosen path that also fails gives -2.
  EXPECT_EQ(Save(""), -1);  // cancelled
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "save" + expected);

  dialogAnswer = File("chosen.zrk").string();
  EXPECT_EQ(Save(File("no/such/dir/p.zrk").string()), 1);
  EXPECT_EQ(ReadBytes(dialogAnswer).size(), 316u);

  dialogAnswer = File("no/such/dir/p.zrk").string();
  EXPECT_EQ(Save(""), -2);
  EXPECT_EQ(zyrakGetModelNo(), 1) << "a failed save leaves the project";

  // A failed load still empties the project, unlike a failed save.
  EXPECT_EQ(Load(""), -2);
  EXPECT_EQ(dialogs.back(), "open" + expected);
  EXPECT_EQ(zyrakGetModelNo(), 0);

  dialogAnswer = File("chosen.zrk").string();
  // A missing file also asks through the dialog, and loading the file chosen there succeeds.
  EXPECT_EQ(Load(File("missing.zrk").string()), 1);
  dialogAnswer.clear();
  EXPECT_EQ(Load(File("missing.zrk").string()), -1);
  EXPECT_EQ(zyrakGetModelNo(), 0);
}

TEST_F(ProjectFileTest, WithoutADialogHandlerTheDialogAnswersCancel) {
  TheLibrary().ui.SetFileDialogHandler(nullptr, nullptr);
  Add("A", {1, 2, 3});
  // With no handler set, the dialog counts as Cancel, so both calls return -1.
  EXPECT_EQ(Save(""), -1);
  EXPECT_EQ(Load(""), -1);
}

// A file that is damaged or built to hurt: every one is refused with -16 and
// leaves an empty project, and none makes the loader allocate what the file
// cannot hold.
TEST_F(ProjectFileTest, DamagedFilesAreRefused) {
  Add("A", {1, 2, 3});
  Add("B", {4, 5, 6, 7, 8});
  const auto path = File("p.zrk");
  ASSERT_EQ(Save(path.string()), 1);
  const auto good = ReadBytes(path);
  // 180 + (112 + 3 * 8) + (112 + 5 * 8) = 180 + 136 + 152 = 468 bytes. The second model's record
  // starts at 316, so its point count is at 316 + 104 = 420.
  ASSERT_EQ(good.size(), 180u + 112 + 24 + 112 + 40);

  // Overwrites the bytes from offset at onward in a copy of the good file.
  auto with = [&](std::size_t at, const std::vector<uint8_t>& patch) {
    auto b = good;
    std::copy(patch.begin(), patch.end(), b.begin() + static_cast<long>(at));
    return b;
  };
  const std::vector<uint8_t> noNul(80, 'z');
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"negative model count", with(84, {0xff, 0xff, 0xff, 0xff})},
      {"model count too large", with(84, {0xff, 0xff, 0xff, 0x7f})},
      {"one model more than present", with(84, {3, 0, 0, 0})},
      {"negative point count", with(180 + 104, {0xfe, 0xff, 0xff, 0xff})},
      {"point count too large", with(180 + 104, {0xff, 0xff, 0xff, 0x3f})},
      {"point count past the file", with(180 + 112 + 24 + 104, {6, 0, 0, 0})},
      {"project name without NUL", with(100, noNul)},
      {"model name without NUL", with(180 + 112 + 24, noNul)},
      {"empty file", {}},
  };
  for (const auto& c : cases) {
    // A stale model is added before each case, so each case also shows that a refused load clears
    // what was there.
    Add("stale", {1, 2, 3});
    WriteBytes(path, c.bytes);
    EXPECT_EQ(Load(path.string()), -16) << c.what;
    EXPECT_EQ(zyrakGetModelNo(), 0) << c.what;
    EXPECT_TRUE(State().project.lstModels.empty()) << c.what;
  }
  // Every proper prefix of the good file, down to the empty one, must be refused by ParseProject
  // itself.
  for (std::size_t size = 0; size < good.size(); ++size) {
    ASSERT_EQ(ParseProject(std::span(good).first(size), State().project), -16) << "truncated to " << size;
  }
}

}  // namespace
}  // namespace zyrak::ident::test
