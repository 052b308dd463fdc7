// Writing the project backup file (.piz) of the largest project (288 modules, 2,000 events, ten plans
// of 200 objects and ten plan pictures of 933 KB together) must take less than 1.5 times what `zip`
// takes to pack the same folder at its default level (best runs, the two alternating). `zip` is told
// to store the pictures, as the backup does: deflating what is compressed already gains nothing, and
// the comparison is of the deflating and the writing. The backup's side is the whole command: the
// archive, its scrambled copy, the copy over the chosen file flushed to disk, the work copies removed.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
#include "bench/BestTimes.h"
#include "bench/LargestProject.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "deploy/Projectbackup.h"

namespace fs = std::filesystem;

namespace {
constexpr double kGoal = 1.5;

struct TFixture {
  std::string Dir;
  std::string Project;  // the project folder
  uint64_t Bytes = 0;   // of the project folder's files
};

TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    fx.Dir = MakeBenchFolder();
    setenv("OXR_COMMON_APPDATA", (fx.Dir + "/appdata").c_str(), 1);
    fx.Project = fx.Dir + "/project";
    fs::create_directories(fx.Project);
    MakeLargestProject(fx.Project, 2000);
    for (const auto& e : fs::directory_iterator(fx.Project)) fx.Bytes += e.file_size();
    return fx;
  }();
  return f;
}

void BM_ZipTool(benchmark::State& state) {
  const TFixture& fx = Fixture();
  const std::string target = fx.Dir + "/tool.zip";
  const std::string command = "cd '" + fx.Project + "' && zip -q -r -n .jpg:.jpeg:.zip:.piz:.gz '" + target + "' .";
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove(target, ec);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("zip failed (scripts/install-deps installs it)");
      break;
    }
  }
}

void BM_ProjectBackup(benchmark::State& state) {
  const TFixture& fx = Fixture();
  const std::string chosen = fx.Dir + "/backup.piz";
  for (auto _ : state) {
    const TBackupFileResult r = WriteProjectBackupFile(fx.Project + "/project.oxrm", chosen);
    if (!r.Ok) {
      state.SkipWithError(r.Reason.c_str());
      break;
    }
  }
}

BENCHMARK(BM_ZipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(8);
BENCHMARK(BM_ProjectBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(8);
}  // namespace

int main(int argc, char** argv) {
  TBestTimes reporter;
  Fixture();
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  std::error_code ec;
  fs::remove_all(Fixture().Dir, ec);
  if (!ran) return 1;
  const double zip = reporter.Best("BM_ZipTool");
  const double backup = reporter.Best("BM_ProjectBackup");
  if (zip <= 0 || backup <= 0) {
    std::fprintf(stderr, "project_backup: a side did not run\n");
    return 1;
  }
  const double ratio = backup / zip;
  std::printf("project_backup: backup file of %.1f MB of project best %.1f ms, zip at its default level %.1f ms: "
              "%.2fx (goal < %.1fx)\n",
              static_cast<double>(Fixture().Bytes) / 1e6, backup * 1e3, zip * 1e3, ratio, kGoal);
  return ratio < kGoal ? 0 : 1;
}
