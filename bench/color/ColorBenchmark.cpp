// zyrakColorCal on a 401-point spectrum, against its baseline: reading the
// nine blocks of the colour table alone (the calculation re-reads the file on
// every call, so the file access is the floor it stands on).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "api/TheLibrary.h"
#include "color/ColorTableFile.h"
#include "zyrakusb.h"

namespace {

using namespace zyrak::color;

void BM_ReadNineBlocks(benchmark::State& state) {
  std::vector<double> buffer(kTableRows * kSampleCount);
  const TableBlock blocks[] = {kObserver2Block,   kObserver10Block, kLocus2Block,
                               kLocus10Block,     kIlluminantABlock, kIlluminantD65Block,
                               kPhotopicBlock,    kScotopicBlock,    kSamplesBlock};
  for (auto _ : state) {
    for (const TableBlock& b : blocks) benchmark::DoNotOptimize(ReadTableBlock(ZYRAK_COLOR_TABLE_PATH, b, buffer.data()));
  }
}
BENCHMARK(BM_ReadNineBlocks);

void BM_ColorCal401(benchmark::State& state) {
  ::setenv("ZYRAK_DATA_DIR", std::filesystem::path(ZYRAK_COLOR_TABLE_PATH).parent_path().c_str(), 1);
  zyrak::TheLibrary().devicesPresent = 1;
  // A 3000 K incandescent lamp, 380..780 nm, relative to 560 nm.
  std::vector<double> lamp;
  const double c = 1.4388e7 / 3000;  // c2 / T in nm
  for (int nm = 380; nm <= 780; ++nm)
    lamp.push_back(std::pow(560.0 / nm, 5) * std::expm1(c / 560) / std::expm1(c / nm));
  for (auto _ : state) benchmark::DoNotOptimize(zyrakColorCal(1, 3, 0, 380, 780, 1, lamp.data()));
  if (zyrakColorCal(1, 3, 0, 380, 780, 1, lamp.data()) != 1) state.SkipWithError("zyrakColorCal failed");
}
BENCHMARK(BM_ColorCal401);

}  // namespace
