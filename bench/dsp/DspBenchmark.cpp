// Each routine of the spectral toolbox against a plain loop of the same
// arithmetic (ReferenceLoops.h), on a short (2,048) and a long (1,048,576)
// spectrum. After the usual table the run prints, per pair, the time of the
// library routine divided by the time of its reference measured in the same
// run: 1.00 means the layers (exports, containers, in-place buffering) cost
// nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ReferenceLoops.h"
#include "dsp/Containers.h"
#include "dsp/Savgol.h"
#include "platform/Ui.h"
#include "zyrakusb.h"

namespace {

using namespace zyrak::dsp;

std::vector<double> Spectrum(int64_t n) {
  std::mt19937 rng(42);
  std::normal_distribution<double> noise(0.0, 20.0);
  std::vector<double> v(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i)
    v[i] = 1000.0 + 8000.0 * std::exp(-std::pow((i % 2048 - 900.0) / 12.0, 2.0)) + noise(rng);
  return v;
}

// The parameters reach both sides at run time, as they reach the library
// from a caller: a reference loop compiled for one constant window would be
// measuring the compiler's unrolling, not the library's layers.
int32_t Opaque(int32_t v) {
  volatile int32_t hidden = v;
  return hidden;
}
const int32_t kHalf = Opaque(5);        // moving-average half-width
const int32_t kWindow = Opaque(5);      // fixed Savitzky-Golay table, 11 points
const int32_t kDerivHalf = Opaque(10);  // Savitzky-Golay derivative window, 21 points
const int32_t kFourierStrength = Opaque(50);

void MovingAverage_Library(benchmark::State& st) {
  auto data = Spectrum(st.range(0));
  for (auto _ : st) {
    zyrakSmoothingUSB(0, kHalf, data.data(), static_cast<int32_t>(data.size()));
    benchmark::DoNotOptimize(data.data());
  }
}
void MovingAverage_Reference(benchmark::State& st) {
  auto in = Spectrum(st.range(0));
  std::vector<double> out(in.size());
  for (auto _ : st) {
    reference::MovingAverage(in.data(), out.data(), static_cast<int32_t>(in.size()), kHalf);
    benchmark::DoNotOptimize(out.data());
  }
}

void SavitzkyGolayTable_Library(benchmark::State& st) {
  auto data = Spectrum(st.range(0));
  for (auto _ : st) {
    zyrakSmoothingUSB(2, kWindow, data.data(), static_cast<int32_t>(data.size()));
    benchmark::DoNotOptimize(data.data());
  }
}
void SavitzkyGolayTable_Reference(benchmark::State& st) {
  auto in = Spectrum(st.range(0));
  std::vector<double> out(in.size());
  for (auto _ : st) {
    reference::SavitzkyGolayTable(in.data(), out.data(), static_cast<int32_t>(in.size()), kWindow);
    benchmark::DoNotOptimize(out.data());
  }
}

void SavitzkyGolayDerivative_Library(benchmark::State& st) {
  auto in = Spectrum(st.range(0));
  std::vector<double> out(in.size());
  for (auto _ : st) {
    zyrakConvertDerivativeDouble(1, kDerivHalf, 3, 1, in.data(), out.data(), static_cast<int32_t>(in.size()));
    benchmark::DoNotOptimize(out.data());
  }
}
void SavitzkyGolayDerivative_Reference(benchmark::State& st) {
  auto in = Spectrum(st.range(0));
  std::vector<double> out(in.size());
  zyrak::Ui ui;
  DoubleVector c(2 * kDerivHalf + 1);
  savgol(c, 2 * kDerivHalf + 1, kDerivHalf, kDerivHalf, 1, 3, ui);
  for (auto _ : st) {
    reference::Convolve(c.Data(), kDerivHalf, in.data(), out.data(), static_cast<int32_t>(in.size()));
    benchmark::DoNotOptimize(out.data());
  }
}

void FourierLowPass_Library(benchmark::State& st) {
  auto data = Spectrum(st.range(0));
  for (auto _ : st) {
    zyrakSmoothingUSB(1, kFourierStrength, data.data(), static_cast<int32_t>(data.size()));
    benchmark::DoNotOptimize(data.data());
  }
}
void FourierLowPass_Reference(benchmark::State& st) {
  auto in = Spectrum(st.range(0));
  std::vector<double> out(in.size());
  for (auto _ : st) {
    reference::FourierLowPass(in.data(), out.data(), static_cast<int32_t>(in.size()), kFourierStrength);
    benchmark::DoNotOptimize(out.data());
  }
}

// Pixel to wavelength pairs of a grating, fitted by a cubic.
struct Calibration {
  std::vector<double> pixel, wavelength;
  explicit Calibration(int64_t n) : pixel(static_cast<size_t>(n)), wavelength(static_cast<size_t>(n)) {
    for (int64_t i = 0; i < n; ++i) {
      pixel[i] = static_cast<double>(i % 4096);
      wavelength[i] = 400.0 + 0.15 * pixel[i] - 1e-6 * pixel[i] * pixel[i];
    }
  }
};

void PolyFit3_Library(benchmark::State& st) {
  Calibration c(st.range(0));
  double coefs[4];
  for (auto _ : st) {
    zyrakPolyFit(c.pixel.data(), c.wavelength.data(), static_cast<int32_t>(c.pixel.size()), coefs, 3);
    benchmark::DoNotOptimize(coefs);
  }
}
void PolyFit3_Reference(benchmark::State& st) {
  Calibration c(st.range(0));
  double coefs[4];
  for (auto _ : st) {
    reference::PolyFit3(c.pixel.data(), c.wavelength.data(), static_cast<int32_t>(c.pixel.size()), coefs);
    benchmark::DoNotOptimize(coefs);
  }
}

// Wavelength export onto 1 nm steps, one output point per pixel: the
// calibration puts pixel p at 400 + p nm.
struct ExportJob {
  std::vector<double> spectrum;
  int32_t params[5];
  double coefs[9] = {0.0, 400.0, 1.0, 0.0, 0.0, -400.0, 1.0, 0.0, 0.0};
  std::vector<double> out;
  explicit ExportJob(int64_t n) : spectrum(Spectrum(n)), out(static_cast<size_t>(n)) {
    const int32_t pixels = static_cast<int32_t>(n);
    params[0] = 0;
    params[1] = 400;
    params[2] = 400 + pixels - 1;
    params[3] = 1;
    params[4] = pixels;
  }
};

void DataExport_Library(benchmark::State& st) {
  ExportJob job(st.range(0));
  int32_t count = 0;
  for (auto _ : st) {
    zyrakDataExport(job.params, job.coefs, job.spectrum.data(), job.out.data(), &count);
    benchmark::DoNotOptimize(job.out.data());
  }
}
void DataExport_Reference(benchmark::State& st) {
  ExportJob job(st.range(0));
  reference::Segment segments[10];
  const int32_t pixels = job.params[4];
  for (auto _ : st) {
    reference::BuildSegments(job.coefs + 1, pixels, segments);
    reference::ResampleWavelength(job.coefs + 5, segments, pixels / 10, job.spectrum.data(), pixels, job.params[1],
                                  job.params[3], pixels, job.out.data());
    benchmark::DoNotOptimize(job.out.data());
  }
}

#define ZYRAK_PAIR(name)                                                                          \
  BENCHMARK(name##_Reference)->Arg(2048)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);            \
  BENCHMARK(name##_Library)->Arg(2048)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

ZYRAK_PAIR(MovingAverage)
ZYRAK_PAIR(SavitzkyGolayTable)
ZYRAK_PAIR(SavitzkyGolayDerivative)
ZYRAK_PAIR(FourierLowPass)
ZYRAK_PAIR(PolyFit3)
ZYRAK_PAIR(DataExport)

// Prints the usual table and keeps each run's CPU time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // "Name_Library/2048" -> CPU time per iteration, the best of the
  // repetitions: the machine is shared, and interference only ever adds.
  std::map<std::string, double> cpu;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      const auto [it, fresh] = cpu.emplace(r.benchmark_name(), r.GetAdjustedCPUTime());
      if (!fresh) it->second = std::min(it->second, r.GetAdjustedCPUTime());
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Defaults for a shared machine: repetitions in random interleaving, so a
  // burst of someone else's work does not land on one side of a pair, and
  // the best repetition counts. Flags given on the command line come later
  // and win.
  std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_repetitions=5"),
                          const_cast<char*>("--benchmark_enable_random_interleaving=true"),
                          const_cast<char*>("--benchmark_min_time=0.1")};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-26s %10s %10s\n", "routine / points", "library", "ratio");
  for (const auto& [name, time] : reporter.cpu) {
    const auto cut = name.find("_Library");
    if (cut == std::string::npos) continue;
    const std::string base = name.substr(0, cut), size = name.substr(cut + 8);
    const auto ref = reporter.cpu.find(base + "_Reference" + size);
    if (ref == reporter.cpu.end() || ref->second <= 0) continue;
    std::printf("%-26s %10.4g %10.2f\n", (base + size).c_str(), time, time / ref->second);
  }
  benchmark::Shutdown();
  return 0;
}
