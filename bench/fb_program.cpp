// Building a program of n blocks with a lookup by key and by name for each must grow about
// linearly: the 3000-block run has to take less than 15 times the 300-block run (medians of five
// repetitions, so that a busy machine does not decide).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "generator/program/Plc_program.h"

namespace {

// Each timed iteration sets up an empty program and adds n blocks, looking each one up by key and
// by name before and after it is allocated. TimeCollector picks the median times out of the
// reports, and main divides them and turns the ratio into the exit code.
void BuildProgram(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  // Built before the timed loop, so formatting the names does not count.
  for (int i = 0; i < n; ++i) names.push_back("GRP_SA" + std::to_string(i));
  for (auto _ : state) {
    TFBProgram program;
    TFBProgramLayout layout;
    layout.MaxFB = 3000;
    if (!SetupFBProgram(program, layout)) state.SkipWithError("set-up refused");
    for (int i = 0; i < n; ++i) {
      // The index fills the low 16 bits, so keys stay distinct up to 65536 blocks: i = 2999 gives
      // 0x00FF0BB7.
      const int32_t key = 0x00FF0000 | i;
      const int type = i % 2 ? fbLAr : fbIMS;
      // Both lookups must miss here, so the cost of a failed search is timed too.
      if (FindBlock(&program, type, &key, "") || FindBlock(&program, type, nullptr, names[static_cast<std::size_t>(i)]))
        state.SkipWithError("found a block that was not made yet");
      if (!AllocateBlock(type, false, &key, names[static_cast<std::size_t>(i)], &program, nullptr, i % 7 == 0))
        state.SkipWithError("allocation failed");
      benchmark::DoNotOptimize(FindBlock(&program, type, &key, ""));
      benchmark::DoNotOptimize(FindBlock(&program, type, nullptr, names[static_cast<std::size_t>(i)]));
    }
  }
}
BENCHMARK(BuildProgram)
    ->Arg(300)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

class TimeCollector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Times;
  void ReportRuns(const std::vector<Run>& runs) override {
    // The key has no repetition suffix, giving "BuildProgram/300" as main looks it up.
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        Times[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TimeCollector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto small = reporter.Times.find("BuildProgram/300");
  const auto large = reporter.Times.find("BuildProgram/3000");
  // A command-line filter can leave out one size; the last test keeps the division valid.
  if (small == reporter.Times.end() || large == reporter.Times.end() || small->second <= 0) {
    std::fprintf(stderr, "fb_program: both runs are needed for the check\n");
    return 1;
  }
  // Both times are in microseconds, so the unit cancels.
  const double ratio = large->second / small->second;
  std::printf("fb_program: 3000 blocks take %.2f times 300 blocks (goal: below 15)\n", ratio);
  return ratio < 15.0 ? 0 : 1;
}
