// The single-read family end to end: time stamps, the pixel counts each
// member reports, series of reads, the averaging read, the post-processed
// read and the instrument-averaged (DSP) reads, against what the detector
// meant to send.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

#include "ReadVariantsFixture.h"
#include "acquire/ReadResult.h"
#include "usb/Opcodes.h"

namespace zyrak::testing {
namespace {

// Tests the single-read family end to end on the simulated bench: timed reads, the pixel count
// each read reports, series of reads, the averaging read, the post-processed read, and the reads
// averaged on the instrument. Every test readies channel 0 with ReadyQuiet or ReadyNoisy, and
// FreshBench clears the bench between cases. Results are checked against Meant, the detector's
// last intended frame. The shared buffer is filled with the 0xBEEF sentinel, so Untouched shows
// that a failing call wrote nothing. Time stamps and pauses come from the virtual clock, so they
// can be compared exactly.
constexpr uint32_t kPixels = 512;

class ReadFamilyTest : public ReadVariantsFixture {
 protected:
  // Room for four frames: the series test fills three slots and then checks that the fourth still
  // holds the sentinel.
  std::vector<uint16_t> data = std::vector<uint16_t>(4 * kPixels, 0xBEEF);
  bool Untouched() {
    return std::all_of(data.begin(), data.end(), [](uint16_t v) { return v == 0xBEEF; });
  }
};

TEST_F(ReadFamilyTest, TimedReadStampsStartAndEnd) {
  ReadyQuiet(kType3, 1);
  zyrakSetTimeUSB(80, 0);
  double start = -1, end = -1;
  // NowMs is in milliseconds; dividing by 1000 gives the seconds the stamps are reported in.
  const double t0 = clock->NowMs() / 1000;
  EXPECT_EQ(zyrakDataReadUSB_0(0, data.data(), &start, &end, 0), static_cast<int32_t>(kPixels));
  EXPECT_DOUBLE_EQ(start, t0);
  // The 80 ms integration time set above puts the end stamp 0.08 s after the start.
  EXPECT_DOUBLE_EQ(end, t0 + 0.08);
  EXPECT_EQ(Meant(kPixels), std::vector<uint16_t>(data.begin(), data.begin() + kPixels));
  // A null start pointer is refused with -1 rather than written through.
  EXPECT_EQ(zyrakDataReadUSB_0(0, data.data(), nullptr, &end, 0), -1);
  EXPECT_EQ(zyrakDataReadUSB2(0, data.data(), 0), static_cast<int32_t>(kPixels));
}

TEST_F(ReadFamilyTest, EachMemberReportsItsPixelCount) {
  struct Case {
    int32_t mode;
    uint32_t plain, timed;  // the bytes received are divided by these
  };
  // Two-word modes: the plain read reports Received / 4 for 14 and 24..29,
  // the timed reads only for 14 and 24..26; the 2D read always Received / 2.
  const Case cases[] = {{0, 2, 2}, {24, 4, 4}, {27, 4, 2}, {15, 8, 8}};
  for (const Case& c : cases) {
    FreshBench();
    ReadyQuiet(kType2, c.mode);
    // Two bytes arrive per pixel of the readied row, and the readied pixel count can differ from
    // kPixels.
    const uint32_t received = 2 * Row().pixelCount;
    // The buffer is resized to the row because a two-word mode can make it larger than the default
    // four frames.
    data.assign(2 * Row().pixelCount, 0);
    double s = 0, e = 0;
    // For example, mode 27 reports received / 4 from the plain read but received / 2 from the
    // timed read.
    EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), static_cast<int32_t>(received / c.plain)) << c.mode;
    EXPECT_EQ(zyrakDataReadUSB_0(0, data.data(), &s, &e, 0), static_cast<int32_t>(received / c.timed)) << c.mode;
    EXPECT_EQ(zyrakDataReadUSB_Mode2D(0, data.data(), 0), static_cast<int32_t>(received / 2)) << c.mode;
    // All three reads leave the same byte count in the row's transfer.
    EXPECT_EQ(Row().transfer.received, received);
  }
}

TEST_F(ReadFamilyTest, SeriesFillsOneSlotPerReadWithPauses) {
  ReadyQuiet(kType3, 1);
  zyrakSetTimeUSB(40, 0);
  double starts[3] = {}, ends[3] = {};
  clock->ClearSleeps();
  // Three reads with a 50 ms pause each; the result is one frame's pixel count, not the total.
  EXPECT_EQ(zyrakNSpecDataReadUSB_0(3, 50, 0, data.data(), starts, ends, 0), static_cast<int32_t>(kPixels));
  EXPECT_EQ(std::count(clock->Sleeps().begin(), clock->Sleeps().end(), 50u), 3);
  const auto meant = Meant(kPixels);
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(std::equal(meant.begin(), meant.end(), data.begin() + kPixels * k)) << k;
    EXPECT_NEAR(ends[k] - starts[k], 0.04, 1e-9);
    if (k > 0) {
      // Starts are 0.09 s apart: 40 ms of integration plus the 50 ms pause.
      EXPECT_NEAR(starts[k] - starts[k - 1], 0.09, 1e-9);
    }
  }
  // Exactly three frames were written, so the value just past them is still the sentinel.
  EXPECT_EQ(data[3 * kPixels], 0xBEEF);
  // A count of zero reads nothing and returns 0.
  EXPECT_EQ(zyrakNSpecDataReadUSB(0, 0, 0, data.data(), 0), 0);
  EXPECT_EQ(zyrakNSpecDataReadUSB(2, 0, 0, data.data(), 0), static_cast<int32_t>(kPixels));
  // This variant reports 1 on success and refuses a zero count with -2.
  EXPECT_EQ(zyrakDataReadUSB1(2, 0, data.data(), starts, ends, 0), 1);
  EXPECT_EQ(zyrakDataReadUSB1(0, 0, data.data(), starts, ends, 0), -2);
}

TEST_F(ReadFamilyTest, SeriesWithFailedReadsReportsTheFailure) {
  ReadyQuiet(kType3, 1);
  Inst(0).SetFault(sim::Fault::Silent);
  double starts[2] = {}, ends[2] = {};
  // A silent instrument makes every series and averaging call return -1 with the buffer left as it
  // was.
  EXPECT_EQ(zyrakNSpecDataReadUSB(2, 0, 0, data.data(), 0), -1);
  EXPECT_EQ(zyrakDataReadUSB1(2, 0, data.data(), starts, ends, 0), -1);
  EXPECT_EQ(zyrakAveDataReadUSB(2, 0, data.data(), 0), -1);
  EXPECT_TRUE(Untouched());
}

TEST_F(ReadFamilyTest, AveragingASteadyLightGivesItsValues) {
  ReadyQuiet(kType3, 1);
  // The averaging read returns 1, not a pixel count, and starts one acquisition per averaged read.
  EXPECT_EQ(zyrakAveDataReadUSB(5, 0, data.data(), 0), 1);
  EXPECT_EQ(Meant(kPixels), std::vector<uint16_t>(data.begin(), data.begin() + kPixels));
  EXPECT_EQ(Detector().starts, 5u);
  EXPECT_EQ(zyrakAveDataReadUSB(0, 0, data.data(), 0), -2);
}

TEST_F(ReadFamilyTest, AveragingWithTheTriggerArmsOnlyTheFirstRead) {
  ReadyQuiet(kType3, 1);
  // The trigger fires 10 ms in, so the one armed read can complete.
  clock->ScheduleAt(clock->NowMs() + 10, [&] { Inst(0).FireTrigger(); });
  EXPECT_EQ(zyrakAveDataReadUSB(3, 1, data.data(), 0), 1);
  const auto starts = Received(0, op::kStartAcquisition);
  ASSERT_EQ(starts.size(), 3u);
  // Byte 1 of each start packet is the trigger flag: set only on the first of the three reads.
  EXPECT_EQ(starts[0][1], 1);
  EXPECT_EQ(starts[1][1], 0);
  EXPECT_EQ(starts[2][1], 0);
}

TEST_F(ReadFamilyTest, AveragingNoisyReadsComesCloseToTheLight) {
  ReadyNoisy(kType3, 1, 20, kPixels);
  ASSERT_EQ(zyrakAveDataReadUSB(64, 0, data.data(), 0), 1);
  // The light without noise: the same detector with the noise taken away.
  FreshBench();
  ReadyQuiet(kType3, 1);
  std::vector<uint16_t> quiet(kPixels);
  ASSERT_EQ(zyrakDataReadUSB(0, quiet.data(), 0), static_cast<int32_t>(kPixels));
  double err = 0;
  // Mean signed error per pixel across the frame.
  for (uint32_t i = 0; i < kPixels; ++i) err += (static_cast<double>(data[i]) - quiet[i]) / kPixels;
  // 64 reads of 20 counts rms: the mean is off by well under a count, minus
  // the half count truncation loses.
  EXPECT_NEAR(err, -0.5, 0.5);
}

// The mean of noisy reads is the exact mean truncated: the library's reads,
// replayed one by one on an identical bench (same noise seed), summed exactly.
// A running floating-point mean lands one count low on some pixels.
TEST_F(ReadFamilyTest, AveragingIsTheExactMeanTruncated) {
  constexpr int32_t kReads = 11;
  constexpr uint32_t kWide = 1024;
  ReadyNoisy(kType3, 1, 20, kWide);
  std::vector<uint64_t> sum(kWide, 0);
  std::vector<uint16_t> one(kWide);
  for (int32_t k = 0; k < kReads; ++k) {
    ASSERT_EQ(zyrakDataReadUSB(0, one.data(), 0), static_cast<int32_t>(kWide));
    // Sums are kept in 64 bits, so the reference mean has no rounding of its own.
    for (uint32_t i = 0; i < kWide; ++i) sum[i] += one[i];
  }
  FreshBench();
  // An identical bench replays the same noise, so the averaging call sees the same eleven frames.
  ReadyNoisy(kType3, 1, 20, kWide);
  std::vector<uint16_t> mean(kWide, 0xBEEF);
  ASSERT_EQ(zyrakAveDataReadUSB(kReads, 0, mean.data(), 0), 1);
  int wrong = 0;
  // The integer division is the truncated exact mean; for example, a sum of 11011 must give 1001.
  for (uint32_t i = 0; i < kWide; ++i) wrong += mean[i] != sum[i] / kReads;
  EXPECT_EQ(wrong, 0);
}

// A series lands in count x pixel values and count time stamps: a count whose
// byte size no 32-bit size holds cannot be a caller's buffer. Refused before
// anything is sent or written.
TEST_F(ReadFamilyTest, SeriesCountsBeyondAnyBufferAreRefused) {
  ReadyQuiet(kType3, 1);
  double starts[2] = {7, 7}, ends[2] = {7, 7};
  // 512 pixels: 2,097,151 reads are 2^31 - 1,024 bytes; one more is past 2^31 - 1.
  for (int32_t count : {2097152, INT32_MAX}) {
    SCOPED_TRACE(count);
    // With 512 pixels of 2 bytes, 2,097,152 reads come to 2^31 bytes.
    EXPECT_EQ(zyrakNSpecDataReadUSB(count, 0, 0, data.data(), 0), -2);
    EXPECT_EQ(zyrakNSpecDataReadUSB_0(count, 0, 0, data.data(), starts, ends, 0), -2);
    EXPECT_EQ(zyrakDataReadUSB1(count, 0, data.data(), starts, ends, 0), -2);
  }
  EXPECT_TRUE(Received(0, op::kStartAcquisition).empty());
  EXPECT_TRUE(Untouched());
  // All four stamps still hold 7, and 28 is their sum.
  EXPECT_EQ(starts[0] + starts[1] + ends[0] + ends[1], 28.0);
}

TEST_F(ReadFamilyTest, ReadResultAveragesAndSmooths) {
  ReadyQuiet(kType3, 1);
  std::vector<uint16_t> plain(kPixels);
  ASSERT_EQ(zyrakDataReadUSB(0, plain.data(), 0), static_cast<int32_t>(kPixels));
  struct Case {
    int32_t average, processing, strength;
    std::vector<uint16_t> expected;
  };
  std::vector<uint16_t> smoothed = plain;
  // The expected result for strength 3 is computed from the same plain frame.
  acquire::SmoothQuadratic(smoothed, 3);
  const Case cases[] = {
      {4, 0, 0, plain},      // averaged steady light: itself
      {0, 2, 1, plain},      // strength 1 has no smoothing window
      {1, 2, 3, smoothed},
  };
  for (const Case& c : cases) {
    std::fill(data.begin(), data.end(), 0);
    EXPECT_EQ(zyrakReadResultUSB(0, c.average, c.processing, c.strength, data.data(), 0), static_cast<int32_t>(kPixels));
    EXPECT_EQ(std::vector<uint16_t>(data.begin(), data.begin() + kPixels), c.expected);
  }
  std::vector<uint16_t> strongest(kPixels);
  // Strengths 100 and 150 give the same output, and that output differs from the plain frame.
  zyrakReadResultUSB(0, 1, 1, 100, strongest.data(), 0);
  zyrakReadResultUSB(0, 1, 1, 150, data.data(), 0);
  EXPECT_EQ(std::vector<uint16_t>(data.begin(), data.begin() + kPixels), strongest);
  EXPECT_NE(strongest, plain);
  Inst(0).SetFault(sim::Fault::Silent);
  // A failed read makes this call return -99 rather than the family's -1.
  EXPECT_EQ(zyrakReadResultUSB(0, 2, 0, 0, data.data(), 0), -99);
}

TEST(ReadResultProcessing, QuadraticSmoothingKeepsParabolasAndSpreadsSpikes) {
  std::vector<uint16_t> parabola(40);
  // Values 3(i-20)^2 + 100 reach at most 1300, so they fit in 16 bits; quadratic smoothing should
  // give back any parabola exactly.
  for (int i = 0; i < 40; ++i) parabola[static_cast<size_t>(i)] = static_cast<uint16_t>(3 * (i - 20) * (i - 20) + 100);
  for (int w = 2; w <= 5; ++w) {
    auto v = parabola;
    acquire::SmoothQuadratic(v, w);
    EXPECT_EQ(v, parabola) << w;
  }
  std::vector<uint16_t> spike(11, 0);
  // 35000 / 35 is exactly 1000, so the weights scale to whole numbers: 12000 and 17000.
  spike[5] = 35000;
  acquire::SmoothQuadratic(spike, 2);
  // 35000 x (-3, 12, 17, 12, -3) / 35, negatives clamped to 0; ends kept.
  EXPECT_EQ(spike, (std::vector<uint16_t>{0, 0, 0, 0, 12000, 17000, 12000, 0, 0, 0, 0}));
}

TEST(ReadResultProcessing, FourierLowPassTakesTheHighestFrequenciesOut) {
  std::vector<uint16_t> v(256);
  // The alternating ±100 sits at the highest frequency a 256-sample signal can carry, while the
  // slow sine should survive the filter.
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint16_t>(1000 + (i % 2 ? 100 : -100) + 50 * std::sin(i * 0.05));
  acquire::FourierLowPass(v, 10);
  // Ten samples are skipped at each end, where the filter's edge effects are allowed.
  for (size_t i = 10; i < 246; ++i) EXPECT_NEAR(v[i], 1000 + 50 * std::sin(i * 0.05), 3.0) << i;
  std::vector<uint16_t> odd(100, 7);
  odd[3] = 9000;
  const auto before = odd;
  acquire::FourierLowPass(odd, 50);  // not a power of two: left alone
  EXPECT_EQ(odd, before);
}

TEST_F(ReadFamilyTest, DspReadAveragesOnTheInstrumentAndSkipsSettlingOnceActive) {
  ReadyNoisy(kType3, 1, 30, kPixels);
  double s = 0, e = 0;
  clock->ClearSleeps();
  EXPECT_EQ(zyrakDSPDataReadUSB_0(8, 1, 0, 0, data.data(), &s, &e, 0), static_cast<int32_t>(kPixels));
  // The first DSP read waits 100, 100 and 200 ms of settling; once the DSP read is active, the
  // second read waits for none.
  EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{100, 100, 200}));
  const auto setup = Received(0, op::kDspReadSetup).at(0);
  // The setup packet carries the averaging count 8 and the flag 1 in bytes 2 and 3.
  EXPECT_EQ(Head(setup, 5), (std::vector<uint8_t>{54, 0, 8, 1, 0}));
  EXPECT_EQ(Received(0, op::kDspReadStart).size(), 1u);
  EXPECT_EQ(Meant(kPixels), std::vector<uint16_t>(data.begin(), data.begin() + kPixels));
  EXPECT_EQ(lib->acquire.dspReadActive, 1);
  EXPECT_GT(e, s);

  clock->ClearSleeps();
  EXPECT_EQ(zyrakDSPDataReadUSB_0(8, 1, 0, 0, data.data(), &s, &e, 0), static_cast<int32_t>(kPixels));
  EXPECT_TRUE(clock->Sleeps().empty());
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), static_cast<int32_t>(kPixels));
  // A plain read in between clears the active flag, so the next DSP read has to settle again.
  EXPECT_EQ(lib->acquire.dspReadActive, 0);
  clock->ClearSleeps();
  EXPECT_EQ(zyrakDSPDataReadUSB(8, 0, 0, 0, data.data(), 0), static_cast<int32_t>(kPixels));
  // With the second argument 0, only a single 100 ms wait is made.
  EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{100}));
}

TEST_F(ReadFamilyTest, DspReadFailuresAndTheDialect2Path) {
  ReadyQuiet(kType3, 1);
  Inst(0).SetFault(sim::Fault::Silent);
  EXPECT_EQ(zyrakDSPDataReadUSB(4, 0, 0, 0, data.data(), 0), -1);
  // Each of the three attempts sends its own setup and abort packet.
  EXPECT_EQ(Received(0, op::kDspReadSetup).size(), 3u);
  EXPECT_EQ(Received(0, op::kAbortRead).size(), 3u);
  EXPECT_TRUE(Untouched());
  EXPECT_EQ(zyrakDSPDataReadUSB(4, 0, 0, 0, data.data(), 32), -55);

  FreshBench();
  // On this UsbType 2 instrument the DSP read sends no DSP setup and makes one plain acquisition.
  ReadyQuiet(kType2, 0);
  double s = 0, e = 0;
  EXPECT_EQ(zyrakDSPDataReadUSB_0(4, 0, 0, 0, data.data(), &s, &e, 0), static_cast<int32_t>(kPixels));
  EXPECT_TRUE(Received(0, op::kDspReadSetup).empty());
  EXPECT_EQ(Received(0, op::kStartAcquisition).size(), 1u);
}

}  // namespace
}  // namespace zyrak::testing
