// The library side of the numpy comparison (bench/python/numpy_ratios.py runs
// this program and numpy in turns and divides). Each case calls the C export
// the way a C or C++ caller does, on the data the script builds for numpy:
//
//   PolyCalc/n            zyrakPolyCalc of a cubic at the pixels 0 .. n-1
//   PolyCalcWrapped/n     the same at i % 65536: n points of 65,536-pixel spectra
//   PolyCalcFraction/n    the same at the half pixels 0.5 .. n-0.5
//   DataExport/n          zyrakDataExport, wavelength axis, n points onto n pixels
//   DataExportWavenumber/n  the same onto a wavenumber axis (cm^-1, step 10)
//   FourierSmoothing/n    zyrakSmoothingUSB method 1 (Fourier low-pass), 50 %
//   DifferenceQuotient/n  zyrakDifferentiateDouble, interval 5
//
// Run on its own it prints Google Benchmark's table (CPU time is the column
// the script reads).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "zyrakusb.h"

namespace {

// The same formula as the script's spectrum().
std::vector<double> Spectrum(int64_t n) {
  std::vector<double> y(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) y[i] = 1000.0 + 500.0 * std::sin(i * 0.01) + static_cast<double>((i * 7919) % 101);
  return y;
}

constexpr double kCubic[4] = {350.0, 0.2, -2e-6, 1e-11};

void PolyCalcAt(benchmark::State& state, double offset, int64_t wrap = INT64_MAX) {
  const int64_t n = state.range(0);
  std::vector<double> x(static_cast<size_t>(n)), out(x.size());
  for (int64_t i = 0; i < n; ++i) x[i] = static_cast<double>(i % wrap) + offset;
  for (auto _ : state) {
    for (int64_t i = 0; i < n; ++i) zyrakPolyCalc(kCubic, 3, x[i], &out[i]);
    benchmark::DoNotOptimize(out.data());
  }
}
void PolyCalc(benchmark::State& state) { PolyCalcAt(state, 0.0); }
void PolyCalcWrapped(benchmark::State& state) { PolyCalcAt(state, 0.0, 65536); }
void PolyCalcFraction(benchmark::State& state) { PolyCalcAt(state, 0.5); }

// Pixel p at 400 + p nm; the inverse is exact.
constexpr double kExportCoefs[9] = {0.0, 400.0, 1.0, 0.0, 0.0, -400.0, 1.0, 0.0, 0.0};

void ExportWith(benchmark::State& state, int32_t option, int32_t start, int32_t end, int32_t inc) {
  const int32_t pixels = static_cast<int32_t>(state.range(0));
  const auto spectrum = Spectrum(pixels);
  const int32_t params[5] = {option, start, end, inc, pixels};
  std::vector<double> out(static_cast<size_t>((end - start) / inc + 1));
  int32_t count = 0;
  for (auto _ : state) {
    zyrakDataExport(params, kExportCoefs, spectrum.data(), out.data(), &count);
    benchmark::DoNotOptimize(out.data());
  }
  if (count != static_cast<int32_t>(out.size())) state.SkipWithError("zyrakDataExport refused");
}
void DataExport(benchmark::State& state) {
  const int32_t pixels = static_cast<int32_t>(state.range(0));
  ExportWith(state, 0, 400, 400 + pixels - 1, 1);
}
// 1e7 / 25000 = 400 nm is pixel 0; the axis runs down to pixel 2,047.
void DataExportWavenumber(benchmark::State& state) { ExportWith(state, 1, 4090, 25000, 10); }

void FourierSmoothing(benchmark::State& state) {
  // In place, round after round: the transform's cost does not depend on
  // the values, and numpy's round trip is timed the same way.
  auto data = Spectrum(state.range(0));
  for (auto _ : state) {
    zyrakSmoothingUSB(1, 50, data.data(), static_cast<int32_t>(data.size()));
    benchmark::DoNotOptimize(data.data());
  }
}

void DifferenceQuotient(benchmark::State& state) {
  const int64_t n = state.range(0);
  const auto y = Spectrum(n);
  std::vector<double> x(static_cast<size_t>(n)), out(x.size());
  for (int64_t i = 0; i < n; ++i) x[i] = 400.0 + 0.25 * static_cast<double>(i);
  for (auto _ : state) {
    zyrakDifferentiateDouble(5, y.data(), x.data(), out.data(), static_cast<int32_t>(n));
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(PolyCalc)->Arg(2048)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(PolyCalcWrapped)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(PolyCalcFraction)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(DataExport)->Arg(2048)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(DataExportWavenumber)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(FourierSmoothing)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(DifferenceQuotient)->Arg(2048)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
