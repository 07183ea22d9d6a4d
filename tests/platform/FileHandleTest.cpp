// The system's file calls behind FileHandle, on whichever system the suite
// runs (Linux, or Windows under Wine): what each mode does to an existing
// file, and that a stamp tells a file written over in place or replaced from
// the one read before.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FileHandle.h"
#include "platform/TempDir.h"

namespace zyrak::testing {
namespace {

namespace fs = std::filesystem;

class FileHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.Path().empty()); }
  fs::path File(const char* name) { return dir_.Path() / name; }
  static void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TempDir dir_;
};

TEST_F(FileHandleTest, ModesOnAnExistingFile) {
  const auto p = File("work.txt");
  Write(p, "0123456789");

  FileHandle read(p, FileHandle::Mode::ReadNoFollow);
  ASSERT_TRUE(read.IsOpen());
  uint8_t buf[32] = {};
  EXPECT_EQ(read.ReadUpTo(buf, sizeof buf), 10u);  // stops at the end
  const auto stamp = read.Stamp();
  ASSERT_TRUE(stamp);
  EXPECT_TRUE(stamp->regular);
  EXPECT_EQ(stamp->size, 10);

  {
    FileHandle write(p, FileHandle::Mode::WriteNoFollow);  // contents kept
    ASSERT_TRUE(write.IsOpen());
    EXPECT_TRUE(write.WriteAt(2, "ab", 2));
  }
  EXPECT_EQ(Read(p), "01ab456789");
  {
    FileHandle write(p, FileHandle::Mode::WriteNoFollow);
    EXPECT_TRUE(write.Truncate(4));
  }
  EXPECT_EQ(Read(p), "01ab");

  FileHandle truncate(p, FileHandle::Mode::TruncateNoFollow);  // emptied
  FILE* stream = truncate.ReleaseToStream("wb");
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(truncate.IsOpen());
  std::fputs("new", stream);
  std::fclose(stream);
  EXPECT_EQ(Read(p), "new");
}

TEST_F(FileHandleTest, MissingFiles) {
  EXPECT_FALSE(StampOf(File("absent")));
  EXPECT_FALSE(FileHandle(File("absent"), FileHandle::Mode::Read).IsOpen());
  EXPECT_FALSE(FileHandle(File("absent"), FileHandle::Mode::ReadNoFollow).IsOpen());
  EXPECT_TRUE(FileHandle(File("made"), FileHandle::Mode::WriteNoFollow).IsOpen());  // created
  EXPECT_TRUE(fs::exists(File("made")));
  EXPECT_FALSE(FileHandle(dir_.Path() / "no" / "dir", FileHandle::Mode::TruncateNoFollow).IsOpen());
}

TEST_F(FileHandleTest, StampTellsVersionsApart) {
  const auto p = File("table.bin");
  Write(p, "aaaa");
  const auto first = StampOf(p);
  ASSERT_TRUE(first);
  EXPECT_EQ(StampOf(p), first);  // nothing changed
  EXPECT_EQ(FileHandle(p, FileHandle::Mode::Read).Stamp(), first);

  // Another file renamed over it: another file number.
  Write(File("fresh.bin"), "bbbb");
  fs::rename(File("fresh.bin"), p);
  const auto replaced = StampOf(p);
  ASSERT_TRUE(replaced);
  EXPECT_NE(replaced->fileId, first->fileId);

  // Written over in place with a modification time from the past: same
  // file, same size, another time.
  const auto past = fs::last_write_time(p) - std::chrono::hours(48);
  fs::last_write_time(p, past);
  const auto backdated = StampOf(p);
  ASSERT_TRUE(backdated);
  EXPECT_EQ(backdated->fileId, replaced->fileId);
  EXPECT_EQ(backdated->size, 4);
  EXPECT_LT(backdated->modifiedNs, replaced->modifiedNs);
}

}  // namespace
}  // namespace zyrak::testing
