// Peak-table calibration and HQI classification on synthetic spectra.
#include "IdentFixture.h"
#include "ident/Calibration.h"
#include "ident/PeakFinding.h"

namespace zyrak::ident::test {
namespace {

// Every spectrum in this file has 512 points, and each calibration call passes the index range 0
// .. kN - 1 with step 1.
constexpr int kN = 512;
// The four peaks are 100 points apart, each as {centre, height}, and each keeps the default width
// of 3. They never overlap, so method 1 finds exactly four peaks.
const std::vector<Peak> kPeaks = {{100, 900}, {200, 500}, {300, 700}, {400, 300}};

class CalibrationTest : public IdentTest {
 protected:
  // Calibrates from the given training spectra (kN points) with one method.
  int32_t Calibrate(const std::vector<std::vector<double>>& training, int32_t method) {
    // The first training spectrum is passed with mode 0 and every later one with mode 1, as
    // RefusedArguments also shows. A call that does not return 1 makes this helper return -1000,
    // which is never 99, so a failed accumulation cannot pass the 99 checks.
    int32_t mode = 0;
    for (const auto& y : training) {
      if (zyrakBuildCalibration(mode, 0, kN - 1, 1, y.data(), method) != 1) return -1000;
      mode = 1;
    }
    // The last call passes -99 and no spectrum. It builds the table from what was accumulated and
    // writes ModelCal.zrk, and its result is returned unchanged (99 on success).
    return zyrakBuildCalibration(-99, 0, kN - 1, 1, nullptr, method);
  }
  // zyrakClassify may leave threshold untouched when it fails. Callers therefore seed it with a
  // known value and check afterwards whether the call wrote it.
  int32_t Classify(const std::vector<double>& y, double& threshold, int32_t method) {
    return zyrakClassify(method, y.data(), &threshold, 0);
  }
};

// For both methods, a sample identical to the single training spectrum must classify as 1, with
// threshold 0 and hqi exactly 100.
TEST_F(CalibrationTest, SameSpectrumMatchesWithScoreZero) {
  for (int32_t method : {0, 1}) {
    ASSERT_EQ(Calibrate({Spectrum(kN, kPeaks)}, method), 99) << method;
    // The negated second derivative also rises out of the dips beside each
    // peak, so it finds a few shoulders as well as the four peaks.
    EXPECT_GE(State().calibration.nPeaks, 4) << method;
    // Only method 1 is held to exactly the four peaks of kPeaks. Method 0 may add shoulders, so
    // for it only the lower bound above applies.
    if (method == 1) {
      EXPECT_EQ(State().calibration.nPeaks, 4);
    }
    double threshold = 0.0;
    EXPECT_EQ(Classify(Spectrum(kN, kPeaks), threshold, method), 1) << method;
    EXPECT_EQ(threshold, 0.0) << method;
    EXPECT_EQ(State().hqi, 100.0) << method;
  }
}

// The two training spectra differ only in baseline (120 against 100) and slope (0.04 against
// 0.05), so their peaks lie at the same positions.
TEST_F(CalibrationTest, OnePixelShiftStillMatchesTwoDoNot) {
  ASSERT_EQ(Calibrate({Spectrum(kN, kPeaks), Spectrum(kN, kPeaks, 120.0, 0.04)}, 1), 99);
  // Moves only the third peak (centre 300) by the given number of points and leaves the other
  // three where calibration saw them.
  auto shifted = [](double by) {
    auto p = kPeaks;
    p[2].centre += by;
    return Spectrum(kN, p);
  };
  // Seeded at 10 so the checks below show that a match writes a threshold in [0, 10).
  double threshold = 10.0;
  EXPECT_EQ(Classify(shifted(1), threshold, 1), 1);
  EXPECT_LT(threshold, 10.0);
  EXPECT_GE(threshold, 0.0);
  threshold = 10.0;
  // A shift of two points is refused with -1. hqi turns negative and threshold becomes -100, the
  // same value the flat sample gets.
  EXPECT_EQ(Classify(shifted(-2), threshold, 1), -1);
  EXPECT_LT(State().hqi, 0.0);
  EXPECT_EQ(threshold, -100.0);
}

// A flat line at 100 has no peak at all. The sample table stays empty and both methods fail with
// threshold -100.
TEST_F(CalibrationTest, FlatSampleHasNegativeHqi) {
  for (int32_t method : {0, 1}) {
    ASSERT_EQ(Calibrate({Spectrum(kN, kPeaks)}, method), 99);
    double threshold = 50.0;
    EXPECT_EQ(Classify(std::vector<double>(kN, 100.0), threshold, method), -1) << method;
    EXPECT_EQ(State().sample.nPeaks, 0) << method;
    EXPECT_LT(State().hqi, 0.0) << method;
    EXPECT_EQ(threshold, -100.0) << method;
  }
}

TEST_F(CalibrationTest, CalibrationFileRoundTripsAndIsRequired) {
  double threshold = 5.0;
  // With nothing built yet, classification tries to load ModelCal.zrk, fails with -2, leaves
  // threshold at 5 and posts exactly one message.
  EXPECT_EQ(Classify(Spectrum(kN, kPeaks), threshold, 1), -2);
  EXPECT_EQ(threshold, 5.0);
  EXPECT_EQ(messages.texts, (std::vector<std::string>{"Can not open ModelCal.zrk file!"}));

  ASSERT_EQ(Calibrate({Spectrum(kN, kPeaks)}, 1), 99);
  const auto bytes = ReadBytes(File("ModelCal.zrk"));
  // 6016 = a 16-byte header + 300 positions of 4 bytes + 300 heights and 300 prominences of 8
  // bytes each. The file has room for 300 peaks whatever nPeaks is.
  ASSERT_EQ(bytes.size(), 6016u);
  const PeakTable built = State().calibration;

  // ResetLibrary gives a fresh state, so the folder is set again before the file can be found.
  ResetLibrary();
  TheLibrary().ident.workDir = dir_;
  // Passing -9 with no spectrum loads the table from the file and returns 9. The range 0 .. 9
  // given here does not set the loaded length, which comes back as kN.
  EXPECT_EQ(zyrakBuildCalibration(-9, 0, 9, 1, nullptr, 0), 9);
  EXPECT_EQ(SerializePeakTable(State().calibration), bytes);
  EXPECT_EQ(State().calibLength, kN);
  // The noise value stored with the table is restored into State().noise as well.
  EXPECT_EQ(State().noise, built.dNoise);

  // Classification also loads it by itself when nothing is in memory.
  ResetLibrary();
  TheLibrary().ident.workDir = dir_;
  EXPECT_EQ(Classify(Spectrum(kN, kPeaks), threshold, 1), 1);
}

TEST_F(CalibrationTest, DamagedCalibrationFilesAreRefused) {
  ASSERT_EQ(Calibrate({Spectrum(kN, kPeaks)}, 1), 99);
  const auto good = ReadBytes(File("ModelCal.zrk"));
  // Returns a copy of the good file with v written low byte first at offset at. The offsets used
  // follow the layout: 0 length, 4 peak count, 16 first position, 20 second position.
  auto with = [&](std::size_t at, int32_t v) {
    auto b = good;
    if (b.size() < at + 4) return b;  // (also keeps GCC's overflow analysis quiet)
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"one byte long", [&] { auto b = good; b.push_back(0); return b; }()},
      {"301 peaks", with(4, 301)},
      {"negative peak count", with(4, -1)},
      {"zero length", with(0, 0)},
      {"peak outside the spectrum", with(16, kN)},
      {"negative peak position", with(16 + 4, -2147483647 - 1)},
  };
  // Each damaged file must be refused by the explicit load (-1) and leave no peaks in memory.
  // Classification must then fail with -2 without touching threshold, and the two calls together
  // post two messages.
  for (const auto& c : cases) {
    WriteBytes(File("ModelCal.zrk"), c.bytes);
    messages.texts.clear();
    EXPECT_EQ(zyrakBuildCalibration(-9, 0, 9, 1, nullptr, 0), -1) << c.what;
    EXPECT_EQ(State().calibration.nPeaks, 0) << c.what;
    double threshold = 5.0;
    EXPECT_EQ(Classify(Spectrum(kN, kPeaks), threshold, 1), -2) << c.what;
    EXPECT_EQ(threshold, 5.0) << c.what;
    EXPECT_EQ(messages.texts.size(), 2u) << c.what;
  }
}

TEST_F(CalibrationTest, RefusedArguments) {
  const auto y = Spectrum(kN, kPeaks);
  // Each refused call returns -2 and leaves the accumulation as it was, as the count of 1 checked
  // below shows.
  EXPECT_EQ(zyrakBuildCalibration(0, 0, kN - 1, 0, y.data(), 1), -2) << "step 0";
  EXPECT_EQ(zyrakBuildCalibration(0, 10, 0, 1, y.data(), 1), -2) << "end before start";
  EXPECT_EQ(zyrakBuildCalibration(0, 0, kN - 1, 1, nullptr, 1), -2) << "no spectrum";
  EXPECT_EQ(zyrakBuildCalibration(-99, 0, kN - 1, 1, nullptr, 1), -2) << "nothing accumulated";
  ASSERT_EQ(zyrakBuildCalibration(0, 0, kN - 1, 1, y.data(), 1), 1);
  // Every spectrum after the first must cover the same range. The range 0 .. kN, one point longer,
  // is refused, and so is finishing with that length.
  EXPECT_EQ(zyrakBuildCalibration(1, 0, kN, 1, y.data(), 1), -2) << "length differs from the accumulation";
  EXPECT_EQ(zyrakBuildCalibration(-99, 0, kN, 1, nullptr, 1), -2);
  EXPECT_EQ(State().accumulated, 1u);
  // The method number is not checked while accumulating. It matters only when classifying, where 3
  // gives -1 and the message "error in Method".
  EXPECT_EQ(zyrakBuildCalibration(2, 0, kN - 1, 1, y.data(), 7), 1) << "unknown method still counts";
  EXPECT_EQ(State().accumulated, 2u);

  ASSERT_EQ(zyrakBuildCalibration(-99, 0, kN - 1, 1, nullptr, 1), 99);
  double threshold = 5.0;
  EXPECT_EQ(zyrakClassify(3, y.data(), &threshold, 0), -1);
  EXPECT_EQ(threshold, 5.0);
  EXPECT_EQ(messages.texts.back(), "error in Method");
  EXPECT_EQ(zyrakClassify(1, nullptr, &threshold, 0), -2);
}

// A save that cannot open its file keeps the accumulated spectra. The retry then builds the same
// table as the failed attempt, so the spectra are not averaged twice.
TEST_F(CalibrationTest, FailedSaveKeepsTheAccumulationForAnotherTry) {
  const auto y = Spectrum(kN, kPeaks);
  ASSERT_EQ(zyrakBuildCalibration(0, 0, kN - 1, 1, y.data(), 1), 1);
  ASSERT_EQ(zyrakBuildCalibration(1, 0, kN - 1, 1, y.data(), 1), 1);
  std::filesystem::create_directory(File("ModelCal.zrk"));  // cannot be opened as a file
  EXPECT_EQ(zyrakBuildCalibration(-99, 0, kN - 1, 1, nullptr, 1), -1);
  EXPECT_EQ(messages.texts, (std::vector<std::string>{"Can not open a model file!"}));
  const PeakTable first = State().calibration;
  std::filesystem::remove(File("ModelCal.zrk"));
  ASSERT_EQ(zyrakBuildCalibration(-99, 0, kN - 1, 1, nullptr, 1), 99);
  EXPECT_EQ(SerializePeakTable(State().calibration), SerializePeakTable(first)) << "averaged only once";
}

TEST_F(CalibrationTest, ASymbolicLinkInPlaceOfTheCalibrationFileIsNotFollowed) {
  const auto y = Spectrum(kN, kPeaks);
  WriteBytes(File("victim"), {1, 2, 3});
  // With ModelCal.zrk a symbolic link to another file, saving fails with -1 and the link's target
  // keeps its three bytes.
  std::filesystem::create_symlink(File("victim"), File("ModelCal.zrk"));
  ASSERT_EQ(zyrakBuildCalibration(0, 0, kN - 1, 1, y.data(), 1), 1);
  EXPECT_EQ(zyrakBuildCalibration(-99, 0, kN - 1, 1, nullptr, 1), -1);
  EXPECT_EQ(messages.texts, (std::vector<std::string>{"Can not open a model file!"}));
  EXPECT_EQ(ReadBytes(File("victim")), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(PeakFinding, MonotonicHasNoPeaksAndTheTableStopsAt300) {
  std::vector<double> ramp(200);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<double>(i) * 0.5;
  PeakTable t;
  // A strictly rising ramp has no point above both neighbours, so FindPeaks finds nothing.
  FindPeaks(ramp, 2, 0.0, t);
  EXPECT_EQ(t.nPeaks, 0);

  std::vector<double> comb(2000, 0.0);  // 499 peaks of height 1, 4 points apart
  for (std::size_t i = 4; i + 4 < comb.size(); i += 4) comb[i] = 1.0;
  FindPeaks(comb, 2, 0.1, t);
  // The table holds at most 300 entries. Spikes after the 300th are dropped, so the last kept
  // position is 4 * 300 = 1200.
  EXPECT_EQ(t.nPeaks, 300);
  EXPECT_EQ(t.nPos[0], 4);
  EXPECT_EQ(t.nPos[299], 1200);
  // Each spike stands on zeros, so its prominence equals its height of 1.
  EXPECT_EQ(t.dProminence[0], 1.0);
}

TEST(PeakFinding, TopAtTheEndOfTheWindowDoesNotReadPastTheSpectrum) {
  // The top is found at n - m; the valley walk then starts on the last point.
  // Run under ASan this reads out of bounds without the bound test first.
  std::vector<double> x = {0, 0, 1, 2, 3, 4, 5, 4};
  PeakTable t;
  FindPeaks(std::span(x.data(), x.size()), 2, 0.5, t);
  EXPECT_EQ(t.nPeaks, 1);
  // Index 6 holds the top value 5, one before the last point. It equals 8 - 2, the n - m of the
  // comment above, with 2 passed as the second argument.
  EXPECT_EQ(t.nPos[0], 6);
}

}  // namespace
}  // namespace zyrak::ident::test
