// How much of a classification goes into the comparison dump "ExcelData.txt".
// zyrakClassifyModel of one sample against 256 models of 2,048 points, and on
// its own the dump step that call ends with (the last model against the
// resampled sample, written to a file of its own), both on CPU time in one
// run. Two patterns of use: the same sample classified again ("repeat"), and
// two samples taking turns, so that every call changes the dump ("turns").
// The figure is the dump step's time over the whole call's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CpuRatioMain.h"
#include "SyntheticSignals.h"
#include "api/TheLibrary.h"
#include "ident/Comparison.h"
#include "zyrakusb.h"

namespace {

using namespace zyrak;

constexpr int kModels = 256;
constexpr int kPoints = 2048;
constexpr double kStart = 400.0, kEnd = kStart + kPoints, kStep = 1.0;

std::vector<double> Synthetic(int seed) { return zyrak::bench::SyntheticSpectrum(seed, kPoints); }

std::filesystem::path ScratchDir() {
  char tmpl[] = "/tmp/zyrak-dump-share-XXXXXX";
  return mkdtemp(tmpl);
}

struct Fixture {
  Fixture() : classifyDir(ScratchDir()), dumpDir(ScratchDir()) {
    auto& lib = TheLibrary();
    lib.ident.workDir = classifyDir;
    lib.devicesPresent = 1;
    const int32_t tag = 0;
    for (int k = 0; k < kModels; ++k) {
      const auto y = Synthetic(k);
      zyrakAddProject(("model " + std::to_string(k)).c_str(), &kStart, &kEnd, &kStep, &tag, y.data(), 0);
    }
    for (int s = 0; s < 2; ++s) {
      samples[s] = Synthetic(1000 + s);
      const ident::DEZ::CPixelData sample("sample", kStart, kEnd, kStep, 0, samples[s].data());
      const ident::DEZ::CPixelData& last = *lib.ident.project.lstModels.back();
      resampled[s].resize(static_cast<size_t>(last.nPoints));
      ident::Resample(sample, last, resampled[s]);
    }
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(classifyDir, ec);
    std::filesystem::remove_all(dumpDir, ec);
  }
  std::filesystem::path classifyDir, dumpDir;
  std::vector<double> samples[2], resampled[2];
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

// The dump step exactly as the classification takes it, with a dump state of
// its own (the call's is the library's).
void DumpLikeTheCall(const std::filesystem::path& path, std::span<const double> model, std::span<const double> sample) {
  static ident::ComparisonDump dump;
  dump.Write(path, model, sample);
}

// range(0): the measure; range(1): 0 repeat, 1 turns.
void Classify256(benchmark::State& state) {
  auto& f = TheFixture();
  int32_t method = static_cast<int32_t>(state.range(0));
  const int32_t preprocess = 0, tag = 0;
  int turn = 0;
  for (auto _ : state) {
    double score = 0;
    char best[80];
    zyrakClassifyModel(&method, &preprocess, &kStart, &kEnd, &kStep, &tag, f.samples[turn].data(), &score, best);
    benchmark::DoNotOptimize(score);
    turn ^= static_cast<int>(state.range(1));
  }
}

void DumpStep(benchmark::State& state) {
  auto& f = TheFixture();
  const auto& last = *TheLibrary().ident.project.lstModels.back();
  const std::filesystem::path path = f.dumpDir / ident::kComparisonDumpName;
  int turn = 0;
  for (auto _ : state) {
    DumpLikeTheCall(path, std::span(last.pData).first(static_cast<size_t>(last.nPoints)), f.resampled[turn]);
    turn ^= static_cast<int>(state.range(1));
  }
}

BENCHMARK(Classify256)->Args({8, 0})->Args({8, 1})->Args({32, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(DumpStep)->Args({8, 0})->Args({8, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return zyrak::bench::CpuRatioMain(
      argc, argv,
      {{"dump share, measure 8, repeat", "DumpStep/8/0", "Classify256/8/0"},
       {"dump share, measure 8, turns", "DumpStep/8/1", "Classify256/8/1"},
       {"dump share, measure 32, turns", "DumpStep/8/1", "Classify256/32/1"}});
}
