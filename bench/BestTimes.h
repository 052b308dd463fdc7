#pragma once
// A console reporter that also keeps the fastest real time per iteration of each benchmark (by
// function name) over every run it is given: the fastest run is the one least disturbed by whatever
// else the machine does, so the speed goals compare those.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TBestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0) continue;
      const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
      auto [it, added] = FBest.try_emplace(r.run_name.function_name, t);
      if (!added) it->second = std::min(it->second, t);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Clear() { FBest.clear(); }
  // Seconds per iteration; 0 when the benchmark did not run.
  double Best(std::string_view name) const {
    auto it = FBest.find(std::string(name));
    return it == FBest.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> FBest;
};

// Runs the benchmarks the command line names, reporting through the given reporter; false for an
// argument the library does not know. Repetitions are interleaved unless `interleave` is false, so a
// stretch of load on the machine falls on both sides of a comparison instead of on one.
inline bool RunWithBestTimes(int argc, char** argv, TBestTimes& reporter, bool interleave = true) {
  static char interleaved[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args{argv[0]};
  if (interleave) args.push_back(interleaved);
  args.insert(args.end(), argv + 1, argv + argc);
  args.push_back(nullptr);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}
