// zyrakClassifyModel of one sample against 2,048 models of 2,048 points, per
// measure, against one plain pass of the same measure over the same models
// (no resampling, preprocessing, normalisation or dump) in the same run. The
// ratio of the two is printed at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "api/Library.h"
#include "ident/Comparison.h"
#include "zyrakusb.h"

namespace {

// Every measure in kMethods gets one PlainPass and one ClassifyModel benchmark, and Finalize finds
// each pair again by these same values.
constexpr int kModels = 2048;
constexpr int kPoints = 2048;
const int32_t kMethods[] = {1, 2, 4, 8, 16, 32, 64};

// A rising baseline of 100 + 0.01 i plus four Gaussian peaks (width 6) near 200, 600, 1000 and
// 1400, shifted and scaled by the seed; e.g. seed 0, peak 1: centre 200 + 400 + 11 = 611, height
// 300 + 7 = 307.
std::vector<double> Synthetic(int seed) {
  std::vector<double> y(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    double v = 100.0 + 0.01 * i;
    for (int p = 0; p < 4; ++p) {
      const double centre = 200.0 + 400.0 * p + (seed * 37 + p * 11) % 150;
      v += (300.0 + (seed * 13 + p * 7) % 500) * std::exp(-0.5 * std::pow((i - centre) / 6.0, 2));
    }
    y[static_cast<std::size_t>(i)] = v;
  }
  return y;
}

struct Fixture {
  Fixture() {
    auto& lib = zyrak::TheLibrary();
    char tmpl[] = "/tmp/zyrak-ident-bench-XXXXXX";
    // The temporary directory becomes the identification work directory; the destructor removes it
    // with everything written there.
    dir = mkdtemp(tmpl);
    lib.ident.workDir = dir;
    lib.devicesPresent = 1;
    const double start = 400.0, end = start + kPoints, step = 1.0;
    const int32_t tag = 0;
    // All models share the sample's axis, 400 to 2,448 in steps of 1, so the plain pass can
    // compare raw arrays.
    for (int k = 0; k < kModels; ++k) {
      const auto y = Synthetic(k);
      zyrakAddProject(("model " + std::to_string(k)).c_str(), &start, &end, &step, &tag, y.data(), 0);
    }
    // The sample is the same data handed in as "model 1024", so one model matches it exactly.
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
  // Built on first use and shared by both benchmarks, so the 2,048 additions run only once and are
  // never timed.
  static Fixture f;
  return f;
}

void BM_ClassifyModel(benchmark::State& state) {
  auto& f = TheFixture();
  const int32_t method = static_cast<int32_t>(state.range(0)), preprocess = 0, tag = 0;
  const double start = 400.0, end = start + kPoints, step = 1.0;
  double score = 0;
  char best[80];
  for (auto _ : state) {
    zyrakClassifyModel(&method, &preprocess, &start, &end, &step, &tag, f.sample.data(), &score, best);
    benchmark::DoNotOptimize(score);
  }
}

void BM_PlainPass(benchmark::State& state) {
  auto& f = TheFixture();
  const int32_t method = static_cast<int32_t>(state.range(0));
  const auto& models = zyrak::TheLibrary().ident.project.lstModels;
  for (auto _ : state) {
    // Starts at 2.0 and keeps the smallest dissimilarity found.
    double best = 2.0;
    for (const auto& m : models) {
      const double d = zyrak::ident::MeasureDissimilarity(method, m->pData, f.sample);
      if (d < best) best = d;
    }
    benchmark::DoNotOptimize(best);
  }
}

void Register() {
  for (int32_t method : kMethods) {
    // Arg appends the value again, so the reported name is e.g. "PlainPass/8/8", which Finalize
    // rebuilds.
    benchmark::RegisterBenchmark(("PlainPass/" + std::to_string(method)).c_str(), BM_PlainPass)
        ->Arg(method)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ClassifyModel/" + std::to_string(method)).c_str(), BM_ClassifyModel)
        ->Arg(method)
        ->Unit(benchmark::kMillisecond);
  }
}

// Console output as usual, plus the ratio of each ClassifyModel to the plain
// pass of its measure.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Only iteration runs are kept, so mean or median rows cannot overwrite a time under the same
    // name.
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nClassifyModel / plain pass of the same measure (target <= 1.5):\n");
    for (int32_t method : kMethods) {
      const std::string arg = "/" + std::to_string(method) + "/" + std::to_string(method);
      const auto c = times_.find("ClassifyModel" + arg), p = times_.find("PlainPass" + arg);
      // Skips measures whose pair did not both run (for example under a filter) and avoids
      // dividing by a zero time.
      if (c == times_.end() || p == times_.end() || p->second <= 0) continue;
      std::printf("  method %2d: %.2f\n", method, c->second / p->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
