// How much of one colour calculation goes into getting the colour table.
// zyrakColorCal on a 401-point lamp spectrum (380..780 nm at 1 nm, emission,
// D65, 2 degree observer), and on its own the table step that call starts
// with: finding the file and loading the tables into the library's colour
// state, as the call does. Both on CPU time in one run; the figure is the
// table step's time over the whole call's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "CpuRatioMain.h"
#include "api/TheLibrary.h"
#include "color/ColorTableFile.h"
#include "color/TableLoading.h"
#include "zyrakusb.h"

namespace {

using namespace zyrak;

void UseTheBuiltTable() {
  ::setenv("ZYRAK_DATA_DIR", std::filesystem::path(ZYRAK_COLOR_TABLE_PATH).parent_path().c_str(), 1);
  TheLibrary().devicesPresent = 1;
}

// A 3000 K incandescent lamp, 380..780 nm, relative to 560 nm.
std::vector<double> Lamp() {
  std::vector<double> lamp;
  const double c = 1.4388e7 / 3000;  // c2 / T in nm
  for (int nm = 380; nm <= 780; ++nm)
    lamp.push_back(std::pow(560.0 / nm, 5) * std::expm1(c / 560) / std::expm1(c / nm));
  return lamp;
}

void ColorCal401(benchmark::State& state) {
  UseTheBuiltTable();
  const auto lamp = Lamp();
  for (auto _ : state) benchmark::DoNotOptimize(zyrakColorCal(1, 3, 0, 380, 780, 1, lamp.data()));
  if (zyrakColorCal(1, 3, 0, 380, 780, 1, lamp.data()) != 1) state.SkipWithError("zyrakColorCal failed");
}

void TableStep(benchmark::State& state) {
  UseTheBuiltTable();
  Library& lib = TheLibrary();
  for (auto _ : state) {
    color::LoadColorTables(lib.color, lib.ui, color::FindColorTable(), 1, 3, 0);
    benchmark::DoNotOptimize(lib.color.weights.data());
  }
}

BENCHMARK(ColorCal401)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return zyrak::bench::CpuRatioMain(argc, argv, {{"table share of one colour calculation", "TableStep", "ColorCal401"}});
}
