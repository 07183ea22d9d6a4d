// zyrakClassifyModel of one sample against 2,048 models of 2,048 points, per
// measure, against one plain pass of the same measure over the same models
// (no resampling, preprocessing, normalisation or dump) in the same run: the
// "ratio" counter (target: at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SyntheticSignals.h"
#include "api/TheLibrary.h"
#include "ident/Comparison.h"
#include "zyrakusb.h"

namespace {

constexpr int kModels = 2048;
constexpr int kPoints = 2048;
const int32_t kMethods[] = {1, 2, 4, 8, 16, 32, 64};

std::vector<double> Synthetic(int seed) { return zyrak::bench::SyntheticSpectrum(seed, kPoints); }

struct Fixture {
  Fixture() {
    auto& lib = zyrak::TheLibrary();
    char tmpl[] = "/tmp/zyrak-ident-benchmark-XXXXXX";
    dir = mkdtemp(tmpl);
    lib.ident.workDir = dir;
    lib.devicesPresent = 1;
    const double start = 400.0, end = start + kPoints, step = 1.0;
    const int32_t tag = 0;
    for (int k = 0; k < kModels; ++k) {
      const auto y = Synthetic(k);
      zyrakAddProject(("model " + std::to_string(k)).c_str(), &start, &end, &step, &tag, y.data(), 0);
    }
    sample = Synthetic(kModels / 2);
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::vector<double> sample;
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

double PlainPass(const Fixture& f, int32_t method) {
  double best = 2.0;
  for (const auto& m : zyrak::TheLibrary().ident.project.lstModels) {
    const double d = zyrak::ident::MeasureDissimilarity(method, m->pData, f.sample);
    if (d < best) best = d;
  }
  return best;
}

double Classify(const Fixture& f, int32_t method) {
  const int32_t preprocess = 0, tag = 0;
  const double start = 400.0, end = start + kPoints, step = 1.0;
  double score = 0;
  char best[80];
  zyrakClassifyModel(&method, &preprocess, &start, &end, &step, &tag, f.sample.data(), &score, best);
  return score;
}

// Each iteration runs the plain pass and then the export, timed apart; the
// machine is shared, so the two alternate and the ratio of their fastest
// runs is the figure (a neighbour's load hits both alike). The reported time
// is the export's.
void BM_ClassifyModel(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto& f = TheFixture();
  const auto method = static_cast<int32_t>(state.range(0));
  double plainMin = 1e30, classifyMin = 1e30, plainSum = 0, classifySum = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(PlainPass(f, method));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(Classify(f, method));
    const auto t2 = Clock::now();
    const double plain = std::chrono::duration<double>(t1 - t0).count();
    const double classify = std::chrono::duration<double>(t2 - t1).count();
    plainMin = std::min(plainMin, plain);
    classifyMin = std::min(classifyMin, classify);
    plainSum += plain;
    classifySum += classify;
    state.SetIterationTime(classify);
  }
  state.counters["plain_ms"] = plainMin * 1e3;
  state.counters["ratio"] = classifyMin / plainMin;
  state.counters["ratio_mean"] = classifySum / plainSum;
}

void Register() {
  for (int32_t method : kMethods)
    benchmark::RegisterBenchmark("ClassifyModel", BM_ClassifyModel)
        ->Arg(method)
        ->UseManualTime()
        ->MinTime(1.0)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
