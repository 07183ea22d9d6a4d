// Figures that are one measurement over another taken in the same run, on
// CPU time. Every benchmark of the program is repeated (10 times unless
// --benchmark_repetitions says otherwise) in random interleaving, so a burst
// of a neighbour's load does not land on one side of a pair only, and each
// benchmark's fastest repetition counts: on a shared machine interference
// only ever adds. After Google Benchmark's table the program prints, per
// pair, both CPU times and measured / baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zyrak::bench {

struct CpuPair {
  std::string label;     // what the figure is, e.g. "share spent on the table"
  std::string measured;  // benchmark names as Google Benchmark prints them
  std::string baseline;
};

class CpuTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0 || r.error_occurred) continue;
      const double cpu = r.GetAdjustedCPUTime();
      const auto [it, fresh] = fastest_.emplace(r.benchmark_name(), cpu);
      if (!fresh) it->second = std::min(it->second, cpu);
    }
  }

  // 0 when the benchmark did not run (filtered out or failed).
  double Fastest(const std::string& name) const {
    const auto it = fastest_.find(name);
    return it == fastest_.end() ? 0.0 : it->second;
  }

  void PrintPairs(const std::vector<CpuPair>& pairs) const {
    std::printf("\nCPU time, fastest of the interleaved repetitions (%s)\n", "time unit as above");
    std::printf("%-44s %14s %14s %8s\n", "figure", "measured", "baseline", "ratio");
    for (const CpuPair& p : pairs) {
      const double m = Fastest(p.measured), b = Fastest(p.baseline);
      if (m <= 0 || b <= 0) continue;
      std::printf("%-44s %14.4g %14.4g %8.3f\n", p.label.c_str(), m, b, m / b);
    }
  }

 private:
  std::map<std::string, double> fastest_;
};

inline int CpuRatioMain(int argc, char** argv, const std::vector<CpuPair>& pairs) {
  // Defaults first: flags given on the command line come later and win.
  std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_repetitions=10"),
                          const_cast<char*>("--benchmark_enable_random_interleaving=true"),
                          const_cast<char*>("--benchmark_min_time=0.05")};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  CpuTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintPairs(pairs);
  benchmark::Shutdown();
  return 0;
}

}  // namespace zyrak::bench
