// The single read on the simulated bench as an application gets it
// (ZYRAK_SIMULATOR, real clock, nothing recorded), against the raw driver
// path: the same requests sent to a SimDriver directly, measured in the same
// run. Their difference is the library's own time per read (start packet,
// endpoint layer, conversion); the raw path is the simulator's. Before the
// benchmarks run, one read of each is recorded and the two request lists
// compared, so the baseline is the same work as the export minus the library.
//
// Also: the simulated detector making one frame, the conversion of one frame
// alone, and the memory an application's bench keeps per read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ApplicationBench.h"
#include "CpuRatioMain.h"
#include "acquire/FrameConversion.h"
#include "sim/SimDetector.h"

namespace {

using zyrak::bench::RawDriverPath;
using zyrak::bench::ReadyApplicationBench;

// Arguments: pixels, read noise (1: the default 4 counts rms, 0: none).
void BM_ReadExport(benchmark::State& state) {
  const auto pixels = static_cast<int32_t>(state.range(0));
  if (!ReadyApplicationBench(pixels, state.range(1) != 0)) state.SkipWithError("no simulated instrument");
  std::vector<uint16_t> data(static_cast<size_t>(pixels));
  for (auto _ : state) {
    if (zyrakDataReadUSB(0, data.data(), 0) != pixels) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations());
  zyrak::ResetLibrary();
}
BENCHMARK(BM_ReadExport)->Args({2048, 1})->Args({8192, 1})->Args({65536, 1})->Args({2048, 0});

void BM_RawDriverRead(benchmark::State& state) {
  RawDriverPath raw(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    if (!raw.Read()) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(raw.Frame().data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawDriverRead)->Args({2048, 1})->Args({8192, 1})->Args({65536, 1})->Args({2048, 0});

// The simulated detector's share of a read: counts with noise, packed.
void BM_SimulatedFrame(benchmark::State& state) {
  const auto pixels = static_cast<uint32_t>(state.range(0));
  const zyrak::sim::InstrumentConfig c;
  zyrak::sim::DetectorState d;
  std::vector<uint8_t> frame(2 * pixels);
  const zyrak::sim::PackedFormat f{3, 1, 0, pixels};
  for (auto _ : state) {
    zyrak::sim::ExposeCounts(c, 0, pixels, 0xFFFF, d, d.counts);
    zyrak::sim::PackFrame(f, d.counts, d.lastMeant, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimulatedFrame)->Arg(2048);

// The conversion alone (input mode 1, the fast path).
void BM_ConvertFrame(benchmark::State& state) {
  const auto pixels = static_cast<uint32_t>(state.range(0));
  std::vector<uint8_t> frame(2 * pixels);
  std::mt19937 rng(1);
  for (auto& b : frame) b = static_cast<uint8_t>(rng());
  std::vector<uint16_t> data(pixels);
  const zyrak::acquire::FrameFormat f{3, 1, 0, pixels, pixels};
  for (auto _ : state) {
    benchmark::DoNotOptimize(zyrak::acquire::ConvertFrame(frame, f, data));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertFrame)->Arg(2048)->Arg(65536);

// Wall time of reads with an integration time of 5 ms on the real clock: how
// late the wait for the frame ends (counter late_percent: wall time per read
// beyond the integration time, in per cent of it). The clock sleeps to
// absolute deadlines, so what is left is one wake-up latency and the read's
// own work.
void BM_ReadWallTime(benchmark::State& state) {
  constexpr int32_t kPixels = 2048;
  const auto ms = static_cast<int32_t>(state.range(0));
  if (!ReadyApplicationBench(kPixels) || zyrakSetTimeUSB(ms, 0) != ms) state.SkipWithError("no simulated instrument");
  std::vector<uint16_t> data(kPixels);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    if (zyrakDataReadUSB(0, data.data(), 0) != kPixels) state.SkipWithError("read failed");
  const double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  state.counters["late_percent"] = 100.0 * (wallMs - ms) / ms;
  zyrak::ResetLibrary();
}
BENCHMARK(BM_ReadWallTime)->Arg(5)->Iterations(200)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Resident memory of the process in bytes (Linux).
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Growth of the resident memory per read over 100,000 reads on the bench an
// application gets (counter rss_per_read, bytes); /1 switches recording on,
// as the tests have it, to show what the counter sees when a bench keeps
// what it is sent.
void BM_ResidentGrowth(benchmark::State& state) {
  constexpr int32_t kPixels = 2048;
  if (!ReadyApplicationBench(kPixels)) state.SkipWithError("no simulated instrument");
  if (state.range(0) != 0) dynamic_cast<zyrak::sim::SimDriver&>(zyrak::TheLibrary().Driver()).SetRecording(true);
  std::vector<uint16_t> data(kPixels);
  // Warm up: buffers that grow to their size once are not growth.
  for (int k = 0; k < 1000; ++k) zyrakDataReadUSB(0, data.data(), 0);
  const double before = ResidentBytes();
  for (auto _ : state)
    if (zyrakDataReadUSB(0, data.data(), 0) != kPixels) state.SkipWithError("read failed");
  state.counters["rss_per_read"] = (ResidentBytes() - before) / static_cast<double>(state.iterations());
  zyrak::ResetLibrary();
}
BENCHMARK(BM_ResidentGrowth)->Arg(0)->Arg(1)->Iterations(100000)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The requests (code, request block, buffer size) and command packets of one
// read, as the driver recorded them.
struct OneRead {
  std::vector<zyrak::sim::RecordedRequest> requests;
  std::vector<zyrak::sim::Packet> packets;
};

OneRead Recorded(zyrak::sim::SimDriver& d, const std::function<bool()>& read) {
  d.SetRecording(true);
  d.ClearRequests();
  d.Instrument(0).Firmware().received.clear();
  OneRead r;
  if (read()) {
    r.requests = d.Requests();
    r.packets = d.Instrument(0).Firmware().received;
  }
  d.SetRecording(false);
  return r;
}

// Whether the raw path makes the requests the export makes.
bool SameRequests(int32_t pixels, bool noise) {
  if (!ReadyApplicationBench(pixels, noise)) return false;
  std::vector<uint16_t> data(static_cast<size_t>(pixels));
  auto& appDriver = dynamic_cast<zyrak::sim::SimDriver&>(zyrak::TheLibrary().Driver());
  const OneRead a = Recorded(appDriver, [&] { return zyrakDataReadUSB(0, data.data(), 0) == pixels; });
  zyrak::ResetLibrary();
  RawDriverPath raw(pixels, noise);
  const OneRead b = Recorded(raw.Driver(), [&] { return raw.Read(); });
  bool same = !a.requests.empty() && a.requests.size() == b.requests.size() && a.packets == b.packets;
  for (size_t i = 0; same && i < a.requests.size(); ++i)
    same = a.requests[i].code == b.requests[i].code && a.requests[i].in == b.requests[i].in &&
           a.requests[i].outSize == b.requests[i].outSize;
  if (!same)
    std::fprintf(stderr, "%d pixels: the raw path's requests (%zu) are not the export's (%zu)\n", pixels,
                 b.requests.size(), a.requests.size());
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  for (int32_t pixels : {2048, 8192, 65536})
    if (!SameRequests(pixels, true)) return 1;
  if (!SameRequests(2048, false)) return 1;
  // CpuRatioMain's defaults: 10 repetitions in random interleaving, the
  // fastest of each counted; flags given on the command line win.
  std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_repetitions=10"),
                          const_cast<char*>("--benchmark_enable_random_interleaving=true"),
                          const_cast<char*>("--benchmark_min_time=0.05")};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  zyrak::bench::CpuTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::vector<std::string> sizes{"2048/1", "8192/1", "65536/1", "2048/0"};
  std::vector<zyrak::bench::CpuPair> pairs;
  for (const std::string& s : sizes)
    pairs.push_back({"raw driver path / read export, " + s, "BM_RawDriverRead/" + s, "BM_ReadExport/" + s});
  reporter.PrintPairs(pairs);
  // The library's own time per read: the export less the raw path, both the
  // fastest of their repetitions.
  std::printf("\n%-44s %14s %14s\n", "library's own time per read (pixels/noise)", "ns", "ns / pixel");
  for (const std::string& s : sizes) {
    const double own = reporter.Fastest("BM_ReadExport/" + s) - reporter.Fastest("BM_RawDriverRead/" + s);
    std::printf("%-44s %14.1f %14.4f\n", s.c_str(), own, own / std::stod(s));
  }
  const double read = reporter.Fastest("BM_ReadExport/2048/1");
  if (read > 0) std::printf("\nreads per CPU second through the export, 2048 px: %.0f\n", 1e9 / read);
  benchmark::Shutdown();
  return 0;
}
