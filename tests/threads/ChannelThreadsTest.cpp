// Calls on different channels from different threads, through the public
// interface on a bench of four instruments: each channel's thread reads and
// commands its own instrument while other threads use the library-wide tables,
// rediscover and close the devices. Every read either gives its channel's
// spectrum or fails cleanly; nothing crashes, mixes channels up or hangs.
#include <array>
#include <cmath>
#include <latch>
#include <mutex>
#include <sstream>

#include "ThreadBench.h"
#include "core/Status.h"

namespace zyrak::testing {
namespace {

using namespace std::chrono_literals;

using ChannelThreads = ThreadBench;

constexpr int kChannels = 4;
// Rounds each channel's thread makes at least while the library-wide thread
// works; the hammering stops once both are done, or at the latest after
// kHardStop (which then fails the test rather than hanging it).
constexpr int kMinRounds = 25;
constexpr auto kHardStop = 20s;

// What went wrong on one thread, told once at the end rather than thousands
// of times from inside the loop.
class Faults {
 public:
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> lock(m_);
    if (++count_ <= 10) text_ << what << "\n";
  }
  int Count() {
    std::lock_guard<std::mutex> lock(m_);
    return count_;
  }
  std::string Text() {
    std::lock_guard<std::mutex> lock(m_);
    return text_.str();
  }

 private:
  std::mutex m_;
  int count_ = 0;
  std::ostringstream text_;
};

std::string On(int32_t ch, const char* what, int32_t got) {
  return "channel " + std::to_string(ch) + ": " + what + " gave " + std::to_string(got);
}

// The channel threads' progress and the signal to stop.
struct Progress {
  std::array<std::atomic<int>, kChannels> rounds{};
  std::atomic<bool> stop{false};
  const std::chrono::steady_clock::time_point hardStop = std::chrono::steady_clock::now() + kHardStop;

  bool ChannelsDone() const {
    for (const auto& r : rounds)
      if (r.load() < kMinRounds) return false;
    return true;
  }
  bool TimeUp() const { return std::chrono::steady_clock::now() >= hardStop; }
};

// One channel's share of the hammering: reads of every kind and commands in
// turn until told to stop, each read compared with the channel's first
// spectrum. With `mayBeClosed` a read may also fail (-1) while another
// thread has the devices closed.
void HammerChannel(int32_t ch, Progress& progress, bool mayBeClosed, Faults& faults) {
  const int32_t n = FourSeats()[static_cast<size_t>(ch)].pixels;
  std::vector<uint16_t> first(static_cast<size_t>(n)), data(first.size());
  if (zyrakDataReadUSB(0, first.data(), ch) != n) {
    faults.Add(On(ch, "first read", -1));
    return;
  }
  auto check = [&](const char* what, int32_t got, int32_t want) {
    if (got == status::kFailed && mayBeClosed) return;
    if (got != want) faults.Add(On(ch, what, got));
    else if (want == n && data != first) faults.Add(On(ch, what, got) + " with another spectrum");
  };
  for (int k = 0; !progress.stop.load(); ++k) {
    std::fill(data.begin(), data.end(), 0);
    switch (k % 5) {
      case 0:
        check("zyrakDataReadUSB", zyrakDataReadUSB(0, data.data(), ch), n);
        break;
      case 1: {
        double start = -1, end = -1;
        const int32_t r = zyrakDataReadUSB_0(0, data.data(), &start, &end, ch);
        check("zyrakDataReadUSB_0", r, n);
        // The stamps are this read's own, around its exposure.
        if (r == n && !(end - start >= kIntegrationMs / 1000.0 * 0.9 && end - start < 5.0))
          faults.Add(On(ch, "zyrakDataReadUSB_0", r) + " stamped " + std::to_string(start) + " .. " + std::to_string(end));
        break;
      }
      case 2: {
        const int32_t started = zyrakSendCmd4Int(0, ch);
        if (started != 1 && !mayBeClosed) faults.Add(On(ch, "zyrakSendCmd4Int", started));
        check("zyrakGetDataUSB", zyrakGetDataUSB(data.data(), ch), n);
        break;
      }
      case 3: {
        const int32_t r = zyrakAveDataReadUSB(2, 0, data.data(), ch);
        check("zyrakAveDataReadUSB", r, 1);
        if (r == 1 && data != first) faults.Add(On(ch, "zyrakAveDataReadUSB", r) + " with another spectrum");
        break;
      }
      case 4: {
        int32_t time = 0, type = -1;
        if (zyrakGetTimeUSB(&time, ch) == 1 && time != kIntegrationMs) faults.Add(On(ch, "zyrakGetTimeUSB", time));
        const int32_t r = GetUSBType(&type, ch);
        if (r != 1 && !mayBeClosed) faults.Add(On(ch, "GetUSBType", r));
        if (zyrakWarmUpDone(ch) < -1) faults.Add(On(ch, "zyrakWarmUpDone", -2));
        break;
      }
    }
    ++progress.rounds[static_cast<size_t>(ch)];
  }
}

TEST_F(ChannelThreads, EachChannelOnItsOwnThreadWhileTheTablesAreBusy) {
  // Nothing discovered yet: the channel threads' first calls race to run
  // discovery, which takes every lock while the others wait.
  Faults faults;
  Progress progress;
  constexpr int kRediscoveries = 4;
  int tableRounds = 0, rediscoveries = 0;
  std::latch readied(kChannels + 1);
  OnThreads(kChannels + 1, [&](int i) {
    if (i < kChannels) {
      const BenchSeat& s = FourSeats()[static_cast<size_t>(i)];
      if (zyrakTestUSB(0, s.pixels, s.mode, i, 0) != 1 || zyrakSetTimeUSB(kIntegrationMs, i) <= 0)
        faults.Add(On(i, "readying", -1));
      readied.arrive_and_wait();
      HammerChannel(i, progress, false, faults);
      return;
    }
    readied.arrive_and_wait();
    // The library-wide tables: the parameter file and temp directory, the
    // toolbox, discovery's results, and discovery itself now and then.
    auto lastDiscovery = std::chrono::steady_clock::now();
    for (int k = 0; !progress.TimeUp(); ++k) {
      if (rediscoveries == kRediscoveries && progress.ChannelsDone()) break;
      const int32_t ch = k % kChannels;
      int32_t st = 0;
      std::array<double, 8> coefs{};
      const int32_t r = zyrakGetCoeff(&st, coefs.data(), ch);
      if (r != 1) faults.Add(On(ch, "zyrakGetCoeff", r));
      else if (std::abs(coefs[0] - (300.0 + 50.0 * ch)) > 1e-6) faults.Add(On(ch, "zyrakGetCoeff", r) + " wrong");
      std::array<double, 64> spectrum{};
      spectrum[32] = 64;
      if (zyrakSmoothingUSB(0, 2, spectrum.data(), 64) < 0) faults.Add("zyrakSmoothingUSB failed");
      if (GetDeviceCount() != kChannels) faults.Add("GetDeviceCount gave " + std::to_string(GetDeviceCount()));
      if (rediscoveries < kRediscoveries && std::chrono::steady_clock::now() - lastDiscovery > 100ms) {
        if (InitDevices() != 1) faults.Add("InitDevices failed");
        ++rediscoveries;
        lastDiscovery = std::chrono::steady_clock::now();
      }
      ++tableRounds;
    }
    progress.stop = true;
  });
  EXPECT_EQ(faults.Count(), 0) << faults.Text();
  EXPECT_FALSE(progress.TimeUp()) << "the channels made too little progress";
  EXPECT_EQ(rediscoveries, kRediscoveries);
  EXPECT_GE(tableRounds, kRediscoveries);
  EXPECT_EQ(GetDeviceCount(), kChannels);
}

TEST_F(ChannelThreads, DevicesClosedAndRediscoveredUnderRunningReads) {
  ReadyAll();
  Faults faults;
  Progress progress;
  constexpr int kCloses = 6;
  int closes = 0;
  OnThreads(kChannels + 1, [&](int i) {
    if (i < kChannels) {
      HammerChannel(i, progress, true, faults);
      return;
    }
    while (!progress.TimeUp() && (closes < kCloses || !progress.ChannelsDone())) {
      std::this_thread::sleep_for(40ms);
      if (closes == kCloses) continue;
      if (CloseDevices() != 1) faults.Add("CloseDevices failed");
      std::this_thread::sleep_for(10ms);
      if (InitDevices() != 1) faults.Add("InitDevices failed");
      ++closes;
    }
    progress.stop = true;
  });
  EXPECT_EQ(faults.Count(), 0) << faults.Text();
  EXPECT_FALSE(progress.TimeUp()) << "the channels made too little progress";
  EXPECT_EQ(closes, kCloses);
  // Every channel reads its spectrum again afterwards.
  for (int32_t ch = 0; ch < kChannels; ++ch) {
    std::vector<uint16_t> data(static_cast<size_t>(FourSeats()[static_cast<size_t>(ch)].pixels));
    EXPECT_EQ(zyrakDataReadUSB(0, data.data(), ch), static_cast<int32_t>(data.size())) << "channel " << ch;
  }
}

TEST_F(ChannelThreads, ClosingWithAsynchronousReadsRunningNeverHangs) {
  // Two channels wait for a trigger that never comes (no time limit), two
  // for a frame that comes after the integration time. Closing ends them all
  // at once, whether everything goes or the channels one by one (the last
  // of which closes the devices).
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(InitDevices(), 1);
    ReadyAll();
    for (int32_t ch = 0; ch < kChannels; ++ch) ASSERT_EQ(zyrakSendCmd4Int(ch < 2 ? 1 : 0, ch), 1);
    const bool everything = round % 2 == 0;
    const double ms = RealMs([&] {
      if (everything) {
        EXPECT_EQ(CloseDevices(), 1);
      } else {
        for (int32_t ch = 0; ch < kChannels; ++ch) EXPECT_EQ(zyrakCloseUSB(ch), 1);
      }
    });
    EXPECT_LT(ms, 2000.0) << (everything ? "CloseDevices" : "zyrakCloseUSB");
    for (int32_t ch = 0; ch < kChannels; ++ch) EXPECT_FALSE(lib->acquire.async[static_cast<size_t>(ch)].Joinable());
  }
}

TEST_F(ChannelThreads, CloseFromAnotherThreadEndsTheAsynchronousReads) {
  ReadyAll();
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    for (int32_t ch = 0; ch < kChannels; ++ch) ASSERT_EQ(zyrakSendCmd4Int(1, ch), 1);
    double ms = 0;
    std::thread closer([&] { ms = RealMs([] { EXPECT_EQ(CloseDevices(), 1); }); });
    closer.join();
    EXPECT_LT(ms, 2000.0);
    ASSERT_EQ(InitDevices(), 1);
  }
}

}  // namespace
}  // namespace zyrak::testing
