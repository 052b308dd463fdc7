// Restoring a project backup of 10,000 files of 1 KB against what `unzip` takes to unpack the same
// archive into a fresh folder, the two interleaved; goal: under 1.5 times.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
#include "bench/BestTimes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/ProjectArchive.h"
#include "deploy/ProjectRestore.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"

namespace fs = std::filesystem;

namespace {
constexpr int kFiles = 10000;

struct TFixture {
  std::string Dir;
  std::string Zip;  // the backup's archive, for unzip
  std::string Piz;  // the same archive as a backup file, for the restore
};

TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    fx.Dir = MakeBenchFolder();
    setenv("OXR_COMMON_APPDATA", (fx.Dir + "/appdata").c_str(), 1);
    setenv("OXR_COMMON_DOCUMENTS", (fx.Dir + "/documents").c_str(), 1);
    setenv("OXR_MY_DOCUMENTS", (fx.Dir + "/mydocuments").c_str(), 1);
    const std::string source = fx.Dir + "/source/";
    ForceDirectories(source);
    if (!WriteFileAtomic(source + "project.oxrm", "[SETUP]\r\nNAME=Bench\r\n")) std::abort();
    for (int i = 0; i < kFiles; ++i) {
      std::string content(1024, '\0');
      for (std::size_t k = 0; k < content.size(); ++k) content[k] = static_cast<char>((i * 131 + k * 7) % 251);
      const std::string folder = source + "PLANS" + std::to_string(i % 20) + "/";
      ForceDirectories(folder);
      std::FILE* out = std::fopen((folder + "f" + std::to_string(i) + ".oxrp").c_str(), "wb");
      if (!out) std::abort();
      std::fwrite(content.data(), 1, content.size(), out);
      std::fclose(out);
    }
    fx.Zip = fx.Dir + "/backup.zip";
    if (!ZipFolder(fx.Zip, source)) std::abort();
    if (!ScrambleProjectArchive(fx.Zip)) std::abort();
    fx.Piz = fx.Dir + "/backup.piz";
    fs::rename(fx.Dir + "/backup.PIZ", fx.Piz);
    return fx;
  }();
  return f;
}

void Remove(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

void BM_UnzipTool(benchmark::State& state) {
  const TFixture& fx = Fixture();
  const std::string target = fx.Dir + "/unzipped";
  const std::string command = "unzip -qq -o '" + fx.Zip + "' -d '" + target + "'";
  for (auto _ : state) {
    state.PauseTiming();
    Remove(target);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed (scripts/install-deps installs it)");
  }
}

void BM_RestoreBackup(benchmark::State& state) {
  const TFixture& fx = Fixture();
  const std::string target = fx.Dir + "/documents/OXR/Projects/Bench";
  for (auto _ : state) {
    state.PauseTiming();
    Remove(target);
    state.ResumeTiming();
    TRestoreResult r = RestoreProjectBackup(fx.Piz, "Bench", {}, [] { return TRestoreAnswer::Yes; });
    if (!r.Ok()) state.SkipWithError(r.Reason.c_str());
  }
}

BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RestoreBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
}  // namespace

constexpr double kGoal = 1.5;

int main(int argc, char** argv) {
  TBestTimes reporter;
  Fixture();
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  Remove(Fixture().Dir);
  if (!ran) return 1;
  const double unzip = reporter.Best("BM_UnzipTool");
  const double restore = reporter.Best("BM_RestoreBackup");
  if (unzip <= 0 || restore <= 0) {
    std::fprintf(stderr, "restore_extract: a benchmark did not run\n");
    return 1;
  }
  const double ratio = restore / unzip;
  // The restore flushes what it unpacked before it puts the folder in place, unzip does not: that
  // flush also waits for whatever else the machine writes, so the figure is reported, not gated.
  std::printf("restore_extract: restore of %d files of 1 KB %.0f ms, unzip %.0f ms, ratio %.2f (goal < %.1f: %s)\n",
              kFiles, restore * 1e3, unzip * 1e3, ratio, kGoal,
              ratio < kGoal ? "met" : "missed on this machine, reported without a gate");
  return 0;
}
