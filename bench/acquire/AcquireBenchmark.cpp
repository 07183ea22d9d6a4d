// Spectra per second of zyrakDataReadUSB on the simulated bench (virtual
// clock, so the integration time costs nothing), against the conversion of
// one raw frame alone and against the simulated detector making one frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "RatioReporter.h"
#include "acquire/FrameConversion.h"
#include "api/TheLibrary.h"
#include "platform/Clock.h"
#include "sim/SimDetector.h"
#include "sim/SimDriver.h"
#include "zyrakusb.h"

namespace {

constexpr int32_t kPixels = 2048;

void BM_DataReadUSB(benchmark::State& state) {
  zyrak::Library& lib = zyrak::ResetLibrary();
  auto clock = std::make_shared<zyrak::VirtualClock>();
  lib.clock = clock;
  auto driver = std::make_unique<zyrak::sim::SimDriver>(zyrak::sim::DefaultBench());
  driver->SetRecording(false);
  driver->SetClock(clock);
  driver->Instrument(0).Firmware().recording = false;
  lib.SetDriver(std::move(driver));
  if (zyrakTestUSB(0, kPixels, 1, 0, 0) != 1) state.SkipWithError("no simulated instrument");
  zyrakSetTimeUSB(10, 0);
  std::vector<uint16_t> data(kPixels);
  for (auto _ : state) {
    if (zyrakDataReadUSB(0, data.data(), 0) != kPixels) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations());
  zyrak::ResetLibrary();
}
BENCHMARK(BM_DataReadUSB);

void BM_ConvertFrame(benchmark::State& state) {
  std::vector<uint8_t> frame(6 * kPixels);
  std::mt19937 rng(1);
  for (auto& b : frame) b = static_cast<uint8_t>(rng());
  std::vector<uint16_t> data(kPixels);
  const zyrak::acquire::FrameFormat f{3, 1, 0, kPixels, kPixels};
  for (auto _ : state) {
    benchmark::DoNotOptimize(zyrak::acquire::ConvertFrame(frame, f, data));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertFrame);

// The simulated detector's share: counts with noise, packed into a frame.
void BM_SimulatedExposure(benchmark::State& state) {
  const zyrak::sim::InstrumentConfig c;
  std::mt19937 rng(1);
  std::vector<double> shape;
  std::vector<int32_t> meant;
  const zyrak::sim::PackedFormat f{3, 1, 0, kPixels};
  for (auto _ : state) {
    const auto counts = zyrak::sim::ExposeCounts(c, 10, kPixels, 0xFFFF, rng, shape);
    benchmark::DoNotOptimize(zyrak::sim::PackFrame(f, counts, meant).data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimulatedExposure);

}  // namespace

int main(int argc, char** argv) {
  return zyrak::bench::RatioMain(argc, argv,
                                 {{"BM_DataReadUSB", "BM_ConvertFrame"}, {"BM_DataReadUSB", "BM_SimulatedExposure"}});
}
