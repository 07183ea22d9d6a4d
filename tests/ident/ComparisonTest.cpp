// Whole-spectrum comparison of a sample against every model.
#include <cstring>

#include "IdentFixture.h"
#include "ident/Comparison.h"

namespace zyrak::ident::test {
namespace {

// The 256 points lie on the grid 400 .. 655 that Add and ClassifyModel build with step 1.
constexpr int kN = 256;
// A and B put their peaks in different places, so a sample equal to one of them scores clearly
// apart from the other.
const std::vector<Peak> kPeaksA = {{60, 800}, {130, 300}, {200, 500}};
const std::vector<Peak> kPeaksB = {{80, 600}, {150, 600}};

// The method numbers tried in the loop below. 3 is not among them and is tested on its own as an
// unknown method.
const int32_t kMethods[] = {1, 2, 4, 8, 16, 32, 64};
const int32_t kPreprocesses[] = {0, 2, 4, 8};

class ComparisonTest : public IdentTest {
 protected:
  // Classifies y on the grid 400, 401, ...; returns the best name.
  std::string ClassifyModel(const std::vector<double>& y, int32_t method, int32_t preprocess, double& score,
                            double start = 400.0) {
    // The end is start + size, as Add computes it, so a sample and a model of equal length line up
    // point for point.
    const double end = start + static_cast<double>(y.size()), step = 1.0;
    const int32_t tag = 0;
    char best[80];
    // The 'x' fill shows that the library itself writes the name and its terminating NUL, even the
    // empty name of an empty project.
    std::memset(best, 'x', sizeof best);
    EXPECT_EQ(zyrakClassifyModel(&method, &preprocess, &start, &end, &step, &tag, y.data(), &score, best), 1);
    return best;
  }
};

// For every method and preprocessing, a sample equal to target scores 0 and beats other. Doubling
// the sample must leave target's score unchanged.
TEST_F(ComparisonTest, IdenticalAndScaledSamplesScoreAsTheModelItself) {
  Add("other", Spectrum(kN, kPeaksB));
  Add("target", Spectrum(kN, kPeaksA));
  auto doubled = Spectrum(kN, kPeaksA);
  for (double& v : doubled) v *= 2.0;
  for (int32_t method : kMethods) {
    for (int32_t pre : kPreprocesses) {
      double score = -1.0;
      EXPECT_EQ(ClassifyModel(Spectrum(kN, kPeaksA), method, pre, score), "target") << method << "/" << pre;
      // sqrt(1 - r) turns a rounding error of 1e-16 in r into 1e-8.
      EXPECT_NEAR(score, 0.0, method == 1 ? 1e-5 : 1e-12) << method << "/" << pre;
      // dScores holds one score per model in the order added, so index 1 is target and index 0 is
      // other.
      const double self = State().project.dScores[1];
      EXPECT_GT(State().project.dScores[0], self) << method << "/" << pre;
      ClassifyModel(doubled, method, pre, score);
      EXPECT_EQ(State().project.dScores[1], self) << "normalisation " << method << "/" << pre;
    }
  }
}

// Method 3 is unknown, so the model scores 1, reported as 100, just as -1 is reported as -100 when
// no spectrometer is present.
TEST_F(ComparisonTest, UnknownMethodScoresOne) {
  Add("a", Spectrum(kN, kPeaksA));
  double score = 0;
  EXPECT_EQ(ClassifyModel(Spectrum(kN, kPeaksA), 3, 0, score), "a");
  EXPECT_EQ(score, 100.0);
}

// Three ones in the window: r = 3 / (sqrt(3) * sqrt(3)) rounds to just above 1.
TEST_F(ComparisonTest, CorrelationDistanceOfAnExactMatchIsZeroNotNaN) {
  ASSERT_LT(std::sqrt(3.0) * std::sqrt(3.0), 3.0) << "the fixture relies on this rounding";
  std::vector<double> spikes(32, 0.0);
  spikes[10] = spikes[15] = spikes[20] = 1.0;
  // The r just above 1 must not reach sqrt(1 - r) as a negative value, so the distance is exactly
  // 0 and not NaN.
  EXPECT_EQ(MeasureDissimilarity(kCorrelationDistance, spikes, spikes), 0.0);

  // worse differs from the sample in one point and scores above 0, so exact must win with exactly
  // 0.
  auto worse = spikes;
  worse[21] = 0.5;
  Add("worse", worse);
  Add("exact", spikes);
  double score = -1;
  EXPECT_EQ(ClassifyModel(spikes, 1, 0, score), "exact");
  EXPECT_EQ(score, 0.0);
}

// With devicesPresent at 0 every model scores -1. The first one added wins the tie and no dump
// file is written.
TEST_F(ComparisonTest, WithoutASpectrometerEveryModelScoresMinusOne) {
  TheLibrary().devicesPresent = 0;
  Add("first", Spectrum(kN, kPeaksB));
  Add("second", Spectrum(kN, kPeaksA));
  double score = 0;
  EXPECT_EQ(ClassifyModel(Spectrum(kN, kPeaksA), 8, 0, score), "first");
  EXPECT_EQ(score, -100.0);
  EXPECT_FALSE(std::filesystem::exists(File("ExcelData.txt")));
}

// With no models, the name is empty and score keeps the caller's 12.5.
TEST_F(ComparisonTest, EmptyProjectGivesAnEmptyNameAndKeepsTheScore) {
  double score = 12.5;
  EXPECT_EQ(ClassifyModel(Spectrum(kN, kPeaksA), 8, 0, score), "");
  EXPECT_EQ(score, 12.5);
}

// broken equals the sample except for one NaN point. Its NaN score must lose to peaks, although
// peaks has a different shape.
TEST_F(ComparisonTest, NaNScoresNeverWin) {
  auto broken = Spectrum(kN, kPeaksA);
  broken[100] = NAN;
  Add("broken", broken);
  Add("peaks", Spectrum(kN, kPeaksB));
  double score = 0;
  EXPECT_EQ(ClassifyModel(Spectrum(kN, kPeaksA), 8, 0, score), "peaks");
  EXPECT_TRUE(std::isfinite(score));
}

// last has 14 points from 402 while the sample starts at 400, so sample value i + 2 falls on model
// point i. The dump pairs the last model with these 14 resampled values.
TEST_F(ComparisonTest, DumpHoldsTheLastModelAgainstTheResampledSample) {
  Add("first", std::vector<double>(16, 9.0));
  Add("last", std::vector<double>(14, 1.5), 402.0);
  std::vector<double> sample(20);
  for (int i = 0; i < 20; ++i) sample[i] = i;
  double score = 0;
  ClassifyModel(sample, 8, 0, score, 400.0);
  std::string expected;
  for (int i = 0; i < 14; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%f \t%f\r\n", 1.5, i + 2.0);
    expected += line;
  }
  const auto bytes = ReadBytes(File("ExcelData.txt"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  EXPECT_EQ(expected.substr(0, 20), "1.500000 \t2.000000\r\n");
}

TEST_F(ComparisonTest, ASymbolicLinkInPlaceOfTheDumpIsNotFollowed) {
  // The same comparison that writes the dump above.
  Add("first", std::vector<double>(16, 9.0));
  Add("last", std::vector<double>(14, 1.5), 402.0);
  WriteBytes(File("victim"), {1, 2, 3});
  std::filesystem::create_symlink(File("victim"), File("ExcelData.txt"));
  std::vector<double> sample(20);
  for (int i = 0; i < 20; ++i) sample[i] = i;
  double score = 0;
  ClassifyModel(sample, 8, 0, score, 400.0);
  EXPECT_EQ(ReadBytes(File("victim")), (std::vector<uint8_t>{1, 2, 3}));
}

// 2049 models plus match make 2050, more than the 2048 entries of dScores. match lies past the
// table yet still wins with 0.
TEST_F(ComparisonTest, ModelsPastTheScoreTableStillCompete) {
  std::vector<double> other(16, 1.0), match(16, 1.0);
  other[8] = 3.0;
  match[9] = 3.0;
  for (int k = 0; k < 2049; ++k) Add("m" + std::to_string(k), other);
  Add("match", match);
  double score = -1;
  EXPECT_EQ(ClassifyModel(match, 8, 0, score), "match");
  EXPECT_EQ(score, 0.0);
  EXPECT_GT(State().project.dScores[2047], 0.0);
}

// The normalising factor of a model is kept between comparisons; a caller
// that changed the values through the address zyrakGetModelInfo gave must not
// be scored against the old factor.
TEST_F(ComparisonTest, ModelValuesChangedByTheCallerAreScoredAsTheyAreNow) {
  Add("a", Spectrum(kN, kPeaksA));
  double score = 0;
  ClassifyModel(Spectrum(kN, kPeaksA), 8, 0, score);
  ASSERT_EQ(score, 0.0);
  int32_t index = 0, tag = 0, points = 0;
  char name[80];
  double d = 0;
  double* data = nullptr;
  // zyrakGetModelInfo returns the address of the model's stored values and its point count, which
  // the test then changes in place.
  ASSERT_EQ(zyrakGetModelInfo(&index, name, &d, &d, &d, &tag, &data, &points), 1);
  for (int32_t i = 0; i < points; ++i) data[i] *= 4.0;
  ClassifyModel(Spectrum(kN, kPeaksA), 8, 0, score);
  EXPECT_EQ(score, 0.0) << "a scaled model normalises to the same shape";
  // A bump at the middle point changes the model's shape, so the score must rise above 1.
  data[kN / 2] += 5000.0;
  ClassifyModel(Spectrum(kN, kPeaksA), 8, 0, score);
  EXPECT_GT(score, 1.0);
}

// The sample covers x = 10 .. 14 with dEnd 15, and the model grid has 18 points from 8 in steps of
// 0.5. Points between sample points are interpolated linearly (10.5 gives 1.5), points from 14 up
// to 15 hold the last value 5, and the rest become 0.
TEST(Resample, EdgesOfTheSample) {
  const double data[] = {1, 2, 3, 4, 5};
  const DEZ::CPixelData sample("Sample", 10.0, 15.0, 1.0, 0, data);  // x = 10 .. 14, dEnd 15
  const std::vector<double> none(18, 0.0);
  const DEZ::CPixelData model("m", 8.0, 17.0, 0.5, 0, none.data());  // x = 8, 8.5, .. 16.5
  std::vector<double> out(18, -1.0);
  Resample(sample, model, out);
  const std::vector<double> expected = {0, 0, 0, 0,    // left of dStart
                                        1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5,
                                        5, 5,          // past the last point, up to dEnd: held
                                        0, 0, 0};      // right of dEnd
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace zyrak::ident::test
