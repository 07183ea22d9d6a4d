// Spectra per second of one 100-frame read against 100 single reads of the
// same channel, on the simulated bench (virtual clock, so exposures cost no
// wall time and what is measured is the host's and the bench's work per
// spectrum: packets, transfers, conversion).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "RatioReporter.h"
#include "api/TheLibrary.h"
#include "platform/Clock.h"
#include "sim/SimDriver.h"
#include "zyrakusb.h"

namespace {

constexpr int32_t kPixels = 2048;
constexpr int32_t kFrames = 100;

// A fresh Library with the default bench, channel 0 readied. `noise`: the
// detector's read noise, whose random numbers are most of the bench's own
// cost per spectrum.
bool ReadyBench(bool noise) {
  zyrak::Library& lib = zyrak::ResetLibrary();
  auto clock = std::make_shared<zyrak::VirtualClock>();
  lib.clock = clock;
  zyrak::sim::BenchConfig bench = zyrak::sim::DefaultBench();
  if (!noise)
    for (auto& c : bench.instruments) c.readNoise = 0;
  auto driver = std::make_unique<zyrak::sim::SimDriver>(bench);
  driver->SetRecording(false);
  driver->SetClock(clock);
  driver->Instrument(0).Firmware().recording = false;
  lib.SetDriver(std::move(driver));
  if (zyrakTestUSB(0, kPixels, 1, 0, 0) != 1) return false;
  zyrakSetTimeUSB(10, 0);
  return true;
}

void BM_FrameRead100(benchmark::State& state) {
  if (!ReadyBench(state.range(0) != 0)) state.SkipWithError("no simulated instrument");
  std::vector<uint16_t> data(kFrames * kPixels);
  for (auto _ : state) {
    if (zyrakFrameDataReadUSB(kFrames, 0, data.data(), 0) != kFrames * kPixels) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  zyrak::ResetLibrary();
}
BENCHMARK(BM_FrameRead100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SingleReads100(benchmark::State& state) {
  if (!ReadyBench(state.range(0) != 0)) state.SkipWithError("no simulated instrument");
  std::vector<uint16_t> data(kFrames * kPixels);
  for (auto _ : state) {
    for (int32_t k = 0; k < kFrames; ++k)
      if (zyrakDataReadUSB(0, data.data() + k * kPixels, 0) != kPixels) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  zyrak::ResetLibrary();
}
BENCHMARK(BM_SingleReads100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return zyrak::bench::RatioMain(argc, argv, {{"BM_FrameRead100/0", "BM_SingleReads100/0"}, {"BM_FrameRead100/1", "BM_SingleReads100/1"}});
}
