// Reads of 100 spectra on the simulated bench as an application gets it
// (ZYRAK_SIMULATOR, real clock, nothing recorded, integration time 0): the
// averaged read of 100 and the one 100-frame read, each against 100 single
// reads of the same channel, measured in the same run on CPU time.
#include <benchmark/benchmark.h>

#include <vector>

#include "ApplicationBench.h"
#include "CpuRatioMain.h"

namespace {

constexpr int32_t kPixels = 2048;
constexpr int32_t kReads = 100;

void BM_SingleReads100(benchmark::State& state) {
  if (!zyrak::bench::ReadyApplicationBench(kPixels)) state.SkipWithError("no simulated instrument");
  std::vector<uint16_t> data(kReads * kPixels);
  for (auto _ : state) {
    for (int32_t k = 0; k < kReads; ++k)
      if (zyrakDataReadUSB(0, data.data() + k * kPixels, 0) != kPixels) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * kReads);
  zyrak::ResetLibrary();
}
BENCHMARK(BM_SingleReads100)->Unit(benchmark::kMicrosecond);

void BM_AveragedRead100(benchmark::State& state) {
  if (!zyrak::bench::ReadyApplicationBench(kPixels)) state.SkipWithError("no simulated instrument");
  std::vector<uint16_t> data(kPixels);
  for (auto _ : state) {
    if (zyrakAveDataReadUSB(kReads, 0, data.data(), 0) != 1) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * kReads);
  zyrak::ResetLibrary();
}
BENCHMARK(BM_AveragedRead100)->Unit(benchmark::kMicrosecond);

void BM_FrameRead100(benchmark::State& state) {
  if (!zyrak::bench::ReadyApplicationBench(kPixels)) state.SkipWithError("no simulated instrument");
  std::vector<uint16_t> data(kReads * kPixels);
  for (auto _ : state) {
    if (zyrakFrameDataReadUSB(kReads, 0, data.data(), 0) != kReads * kPixels) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * kReads);
  zyrak::ResetLibrary();
}
BENCHMARK(BM_FrameRead100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return zyrak::bench::CpuRatioMain(argc, argv,
                                    {{"averaged read of 100 / 100 single reads", "BM_AveragedRead100", "BM_SingleReads100"},
                                     {"one 100-frame read / 100 single reads", "BM_FrameRead100", "BM_SingleReads100"}});
}
