// Benchmarks here are reported as ratios to a baseline measured in the same
// run. RatioMain runs the registered benchmarks and prints, for each pair
// (measured, baseline), measured time / baseline time.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zyrak::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    std::printf("\n%-48s %-40s %s\n", "measured", "baseline", "ratio");
    for (const auto& [m, b] : pairs) {
      const auto im = times_.find(m), ib = times_.find(b);
      if (im == times_.end() || ib == times_.end() || ib->second <= 0) continue;
      std::printf("%-48s %-40s %.3f\n", m.c_str(), b.c_str(), im->second / ib->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

inline int RatioMain(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(pairs);
  benchmark::Shutdown();
  return 0;
}

}  // namespace zyrak::bench
