// The comparison dump "ExcelData.txt": exactly printf's text after every
// classification, written only when it changes.
#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "IdentFixture.h"
#include "ident/ComparisonDump.h"

namespace zyrak::ident::test {
namespace {

std::string ToChars(double v) {
  char buf[kFixed6Room];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6).ptr);
}

std::string Fixed6(double v) {
  std::string s;
  AppendFixed6(s, v);
  return s;
}

// The fast conversion must give the text the dump always had (to_chars with
// six decimals, which is printf's %f) for every value: random magnitudes,
// values on and next to the half-millionths where rounding turns (ties go to
// even), the edges of the fast range and the values outside it.
TEST(Fixed6, SameTextAsPrintf) {
  std::vector<double> values = {0.0,    -0.0,       1e-5,    -1e-5,  0x1p32,      -0x1p32, 1e-7,  -1e-7, 0.5,
                                1.5,    2.5,        0.0078125, 0.0234375, 123.4567885, 1e300, 5e-324,
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::nan("")};
  for (double edge : {1e-5, 0x1p32, 4294967295.9999995}) {
    double below = edge, above = edge;
    for (int i = 0; i < 4; ++i) {
      values.push_back(below = std::nextafter(below, 0.0));
      values.push_back(above = std::nextafter(above, 1e300));
    }
  }
  std::mt19937_64 rng(13);
  std::uniform_real_distribution<double> exponent(-6.0, 10.5), unit(0.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    const double v = std::pow(10.0, exponent(rng));
    values.push_back(unit(rng) < 0.5 ? v : -v);
  }
  // Exact ties: odd multiples of 2^-j millionths are halves for j = 1 after
  // scaling; k / 2^7 (0.0078125 ...) and k / 2^20 carry more.
  for (int j = 1; j <= 30; ++j)
    for (int k = 1; k < 2000; k += 2) values.push_back(std::ldexp(k, -j));
  // Just around N + 0.5 millionths for random N.
  std::uniform_int_distribution<uint64_t> millionths(10, 4000000000000000ull);
  for (int i = 0; i < 100000; ++i) {
    double v = (static_cast<double>(millionths(rng)) + 0.5) / 1e6;
    for (int s = 0; s < 3; ++s) values.push_back(v = std::nextafter(v, 1e300));
  }
  int checked = 0;
  for (double v : values) {
    ASSERT_EQ(Fixed6(v), ToChars(v)) << std::hexfloat << v;
    if (std::isfinite(v) && std::fabs(v) < 1e15) {
      char printed[kFixed6Room];
      std::snprintf(printed, sizeof printed, "%f", v);
      ASSERT_EQ(Fixed6(v), printed) << std::hexfloat << v;
    }
    ++checked;
  }
  EXPECT_GT(checked, 400000);
}

class ComparisonDumpTest : public IdentTest {
 protected:
  std::filesystem::path Dump() const { return File("ExcelData.txt"); }
  std::string Expected(std::span<const double> model, std::span<const double> sample) const {
    std::string text;
    for (size_t i = 0; i < model.size(); ++i) {
      char line[2 * kFixed6Room];
      std::snprintf(line, sizeof line, "%f \t%f\r\n", model[i], sample[i]);
      text += line;
    }
    return text;
  }
  std::string OnDisk() const {
    const auto bytes = ReadBytes(Dump());
    return {bytes.begin(), bytes.end()};
  }
  void Classify(const std::vector<double>& y) {
    int32_t method = 8, preprocess = 0, tag = 0;
    const double start = 400.0, end = start + static_cast<double>(y.size()), step = 1.0;
    double score = 0;
    char best[80];
    ASSERT_EQ(zyrakClassifyModel(&method, &preprocess, &start, &end, &step, &tag, y.data(), &score, best), 1);
  }
  void Age() const {  // a modification time long past, to see whether the file is written again
    std::filesystem::last_write_time(Dump(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  }
  bool Aged() const {
    return std::filesystem::last_write_time(Dump()) <
           std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  }
};

// The same classification again leaves the file alone; a file changed,
// removed or grown by someone else meanwhile gets the dump's text back.
TEST_F(ComparisonDumpTest, UnchangedDumpIsNotWrittenAgain) {
  const auto model = Spectrum(64, {{20, 500}}), sample = Spectrum(64, {{22, 400}});
  Add("m", model);
  Classify(sample);
  const std::string text = Expected(model, sample);
  ASSERT_EQ(OnDisk(), text);
  Age();
  Classify(sample);
  EXPECT_EQ(OnDisk(), text);
  EXPECT_TRUE(Aged()) << "written again";

  std::string changed = text;
  changed[3] = changed[3] == '1' ? '2' : '1';
  WriteBytes(Dump(), {changed.begin(), changed.end()});
  Classify(sample);
  EXPECT_EQ(OnDisk(), text) << "changed by someone else";
  WriteBytes(Dump(), {});
  Classify(sample);
  EXPECT_EQ(OnDisk(), text) << "emptied";
  std::filesystem::remove(Dump());
  Classify(sample);
  EXPECT_EQ(OnDisk(), text) << "removed";
  std::string longer = text + "trailing\r\n";
  WriteBytes(Dump(), {longer.begin(), longer.end()});
  Classify(sample);
  EXPECT_EQ(OnDisk(), text) << "grown";
}

// Another sample, another (longer or shorter) last model, another folder:
// the file holds exactly the new dump, cut where the old one was longer.
TEST_F(ComparisonDumpTest, ChangedDumpIsExactlyTheNewText) {
  const auto first = Spectrum(64, {{20, 500}});
  Add("m", first);
  const auto a = Spectrum(64, {{22, 400}}), b = Spectrum(64, {{30, 90000}});
  Classify(a);
  Classify(b);
  EXPECT_EQ(OnDisk(), Expected(first, b));
  Classify(a);
  EXPECT_EQ(OnDisk(), Expected(first, a));

  const auto shorter = Spectrum(20, {{10, 5}});
  Add("m", shorter, 400.0, /*replace=*/1);
  Classify(a);
  const std::vector<double> resampled(a.begin(), a.begin() + 20);
  EXPECT_EQ(OnDisk(), Expected(shorter, resampled));

  const auto other = dir_ / "other";
  std::filesystem::create_directory(other);
  State().workDir = other;
  Classify(a);
  EXPECT_EQ(ReadBytes(other / "ExcelData.txt"), ReadBytes(Dump()));
}

// The writer's own rules, apart from the classification: a path it cannot
// write is left alone, and the next call with the same values writes it.
TEST_F(ComparisonDumpTest, UnwritablePathIsLeftAndRetried) {
  ComparisonDump dump;
  const std::vector<double> model{1.0, 2.0}, sample{3.0, 4.0};
  const auto blocked = dir_ / "sub" / "ExcelData.txt";
  dump.Write(blocked, model, sample);
  EXPECT_FALSE(std::filesystem::exists(blocked));
  std::filesystem::create_directory(dir_ / "sub");
  dump.Write(blocked, model, sample);
  const auto bytes = ReadBytes(blocked);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "1.000000 \t3.000000\r\n2.000000 \t4.000000\r\n");
  EXPECT_EQ(FormatComparisonDump(model, sample), std::string(bytes.begin(), bytes.end()));
}

}  // namespace
}  // namespace zyrak::ident::test
