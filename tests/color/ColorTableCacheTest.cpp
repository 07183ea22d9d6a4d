// The colour table file kept decoded between calculations: a replaced or
// rewritten file is always picked up at the next call, an unchanged one is
// not read again, and the tables a calculation uses are those of its own
// request whatever came before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ColorTestSupport.h"
#include "MessageRecorder.h"
#include "color/ColorCalculation.h"
#include "color/ColorTableCache.h"
#include "color/ColorTableFile.h"
#include "color/TableLoading.h"
#include "platform/LittleEndian.h"

namespace zyrak::color::test {
namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class ColorTableCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zyrak-colortable-XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ / "ColorVal.zrk";
    original_ = ReadFile(TablePath());
    ASSERT_EQ(original_.size(), static_cast<size_t>(kColorTableBytes));
    Replace(original_);
    log_.Attach(ui_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The table with the 2-degree observer's values multiplied by `factor`.
  std::vector<uint8_t> ScaledObserver(double factor) const {
    auto bytes = original_;
    for (int32_t i = 0; i < kObserver2Block.count; ++i) {
      double v;
      uint8_t* at = bytes.data() + kObserver2Block.offset + 8 * i;
      DecodeLittleEndianDoubles(at, 1, &v);
      const auto bits = std::bit_cast<uint64_t>(v * factor);
      PutLe32(at, static_cast<uint32_t>(bits));
      PutLe32(at + 4, static_cast<uint32_t>(bits >> 32));
    }
    return bytes;
  }
  // A new file renamed over the old one (a new inode).
  void Replace(const std::vector<uint8_t>& bytes) const {
    const auto fresh = dir_ / "fresh.zrk";
    std::ofstream(fresh, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    std::filesystem::rename(fresh, path_);
  }
  // The same file written over in place: same inode, same size.
  void Rewrite(const std::vector<uint8_t>& bytes) const {
    const int fd = ::open(path_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  timespec Modified() const {
    struct stat st {};
    ::stat(path_.c_str(), &st);
    return st.st_mtim;
  }
  void SetModified(timespec t) const {
    const timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
  }

  // X of a flat emission spectrum under the 2-degree observer (illuminant E).
  double X(ColorState& state) {
    const std::vector<double> flat(401, 1.0);
    EXPECT_EQ(ColorCalculation(state, ui_, path_.string(), true, {1, 4, 0, 380, 780, 1}, flat.data()), 1);
    return state.result.X;
  }

  std::filesystem::path dir_, path_;
  std::vector<uint8_t> original_;
  Ui ui_;
  testing::MessageRecorder log_;
};

// Each change lands within milliseconds of the one before, inside one
// timestamp tick of the file system: the file was changed moments before it
// was read, so it is read again at the next call.
TEST_F(ColorTableCacheTest, ReplacedOrRewrittenFileIsUsedAtTheNextCalculation) {
  ColorState state;
  const double x = X(state);
  ASSERT_GT(x, 0.0);
  Replace(ScaledObserver(2.0));
  EXPECT_EQ(X(state), 2 * x) << "renamed over";
  Rewrite(original_);
  EXPECT_EQ(X(state), x) << "rewritten in place";
  const timespec before = Modified();
  Rewrite(ScaledObserver(4.0));
  SetModified(before);
  EXPECT_EQ(X(state), 4 * x) << "rewritten in place with the modification time put back";
  std::filesystem::remove(path_);
  log_.texts.clear();
  X(state);
  EXPECT_EQ(log_.texts, std::vector<std::string>{kCannotOpenMessage}) << "removed";
  Replace(original_);
  EXPECT_EQ(X(state), x) << "back again";
  EXPECT_EQ(log_.texts.size(), 1u);
}

TEST_F(ColorTableCacheTest, FileIsReadAgainOnlyWhenItChanged) {
  ColorTableCache cache(/*settleSeconds=*/0);
  const ColorTableImage* image = cache.Current(path_.string());
  ASSERT_NE(image, nullptr);
  const uint64_t generation = image->Generation();
  for (int i = 0; i < 10; ++i) ASSERT_EQ(cache.Current(path_.string()), image);
  EXPECT_EQ(cache.Reads(), 1u);

  // Other contents with a later modification time.
  timespec t = Modified();
  Rewrite(ScaledObserver(3.0));
  t.tv_sec += 1;
  SetModified(t);
  image = cache.Current(path_.string());
  EXPECT_EQ(cache.Reads(), 2u);
  EXPECT_NE(image->Generation(), generation);
  double v = 0.0, w = 0.0;
  ASSERT_TRUE(image->Read(kObserver2Block.offset + 8, 1, &v));
  DecodeLittleEndianDoubles(original_.data() + kObserver2Block.offset + 8, 1, &w);
  EXPECT_EQ(v, 3 * w);

  // A copy with the same contents under the same name: read, but the same
  // generation, so the colour state copies nothing again.
  const uint64_t scaled = image->Generation();
  Replace(ScaledObserver(3.0));
  image = cache.Current(path_.string());
  EXPECT_EQ(cache.Reads(), 3u);
  EXPECT_EQ(image->Generation(), scaled);

  // A short file holds the blocks it reaches; one it cannot reach is refused
  // and leaves the destination alone.
  std::filesystem::resize_file(path_, 60000);
  image = cache.Current(path_.string());
  double photopic[3] = {7, 7, 7};
  EXPECT_TRUE(image->Read(kPhotopicBlock.offset, 3, photopic));
  EXPECT_NE(photopic[2], 7.0);
  double untouched = 9.0;
  EXPECT_FALSE(image->Read(kSamplesBlock.offset + 8 * (kSamplesBlock.count - 1), 1, &untouched));
  EXPECT_EQ(untouched, 9.0);
  EXPECT_EQ(cache.Current((dir_ / "missing.zrk").string()), nullptr);
}

// One colour state through a run of requests, against a fresh state for each:
// the blocks the arrays already hold are skipped, so which ones a request
// needs must be right for every observer, illuminant and mode, including an
// unknown observer or illuminant (they keep the previous tables).
TEST_F(ColorTableCacheTest, ResultsDoNotDependOnTheRequestsBefore) {
  struct Request {
    int32_t mode;
    uint32_t illuminant;
    int32_t observer;
  };
  const Request run[] = {{1, 3, 0}, {0, 3, 0}, {0, 0, 1}, {1, 4, 1}, {0, 4, 0}, {0, 2, 1},
                         {0, 1, 0}, {0, 3, 0}, {1, 0, 0}, {0, 3, 1}, {0, 9, 1}, {0, 3, 2}};
  std::vector<double> lamp(401);
  for (size_t i = 0; i < lamp.size(); ++i) lamp[i] = 50.0 + 0.1 * static_cast<double>(i) + (i % 7);
  ColorState kept;
  std::vector<const Request*> before;
  for (const Request& r : run) {
    const ColorRequest request{r.mode, r.illuminant, r.observer, 380, 780, 1};
    ASSERT_EQ(ColorCalculation(kept, ui_, path_.string(), true, request, lamp.data()), 1);
    // A fresh state through the same requests, told before each that its
    // arrays hold nothing known, so that every block is copied every time
    // (the unknown values carry the tables of the request before them).
    ColorState fresh;
    for (const Request* b : before) {
      fresh.loaded = LoadedTables{};
      ColorCalculation(fresh, ui_, TablePath(), true, {b->mode, b->illuminant, b->observer, 380, 780, 1}, lamp.data());
    }
    fresh.loaded = LoadedTables{};
    ASSERT_EQ(ColorCalculation(fresh, ui_, TablePath(), true, request, lamp.data()), 1);
    EXPECT_EQ(kept.weights, fresh.weights) << r.mode << "/" << r.illuminant << "/" << r.observer;
    EXPECT_EQ(kept.locus, fresh.locus) << r.mode << "/" << r.illuminant << "/" << r.observer;
    EXPECT_EQ(kept.result.X, fresh.result.X) << r.mode << "/" << r.illuminant << "/" << r.observer;
    EXPECT_EQ(kept.result.ra, fresh.result.ra) << r.mode << "/" << r.illuminant << "/" << r.observer;
    before.push_back(&r);
  }
  EXPECT_TRUE(log_.texts.empty());
}

}  // namespace
}  // namespace zyrak::color::test
