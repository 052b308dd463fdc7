// Making the web page set of a project with 60 plans, each with a plan picture of 90 KB (the set
// "Save configuration to controller" writes into a fresh folder and swaps in), against writing the
// same files with the same bytes into a fresh folder flushed once, the previous copy deleted: the goal is under 2 times, the
// making of the pages on top of their bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/BenchFolder.h"
#include "bench/BestTimes.h"
#include "deploy/DeployFiles.h"
#include "deploy/web/WebPageSet.h"
#include "deploy/web/WebProject.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {
constexpr double kGoal = 2.0;
constexpr int kPlans = 60;
constexpr std::size_t kPictureBytes = 90000;

struct TFixture {
  std::string Dir;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;
  TTimeProgList TimePrograms;
  std::map<std::string, std::string> SetFiles;  // relative path -> bytes, of one made set
  uint64_t SetBytes = 0;
  int Round = 0;

  TWebProject Project() {
    TWebProject p;
    p.ProjectIni = Ini.get();
    p.ProjectFile = Dir + "house.oxrm";
    p.ProjectDir = Dir;
    p.Hardware = &Hardware;
    p.TimePrograms = &TimePrograms;
    return p;
  }
};

TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    fx.Dir = MakeBenchFolder() + "/";
    fx.Ini = std::make_unique<TMemIniFile>(fx.Dir + "house.oxrm");
    fx.Ini->WriteString("SETUP", "NAME", "House");
    uint32_t x = 11;
    for (int i = 0; i < kPlans; ++i) {
      const std::string key = "PLAN" + std::to_string(i + 1);
      fx.Ini->WriteString("PLANS", key, "Floor " + std::to_string(i + 1));
      WriteFileAtomic(fx.Dir + key + ".oxrp", "[SETUP]\n\n[OBJECTS]\n", nullptr);
      std::string picture(kPictureBytes, 0);
      for (char& c : picture) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
      WriteFileAtomic(fx.Dir + key + ".jpg", picture, nullptr);
    }
    const std::string web = fx.Dir + "WEB-first";
    MakeWebPageSet(fx.Project(), web, "");
    std::error_code ec;
    for (fs::recursive_directory_iterator it(web, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file()) {
        std::string bytes;
        ReadWholeFile(it->path().string(), bytes);
        fx.SetBytes += bytes.size();
        fx.SetFiles[fs::relative(it->path(), web).string()] = std::move(bytes);
      }
    fs::remove_all(web, ec);
    return fx;
  }();
  return f;
}

void BM_MakeWebPageSet(benchmark::State& state) {
  TFixture& f = Fixture();
  const std::string web = f.Dir + "WEB";
  for (auto _ : state) {
    const TWebSetResult result = MakeWebPageSet(f.Project(), web, "");
    if (!result.Written) {
      state.SkipWithError("the set was not written");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.SetBytes));
}

void BM_WriteSameFiles(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    const std::string folder = f.Dir + "copy" + std::to_string(++f.Round) + "/";
    for (const char* sub : {"images", "IMGLIB", "plans"}) ForceDirectories(folder + sub);
    bool ok = true;
    for (const auto& [name, bytes] : f.SetFiles) ok = WriteFileUnflushed(folder + name, bytes, nullptr) && ok;
    ok = FlushFolder(folder, nullptr) && ok;
    // The set replaces the one before it, which is deleted.
    std::error_code ec;
    fs::remove_all(f.Dir + "copy" + std::to_string(f.Round - 1), ec);
    if (!ok) {
      state.SkipWithError("the files were not written");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.SetBytes));
}

BENCHMARK(BM_MakeWebPageSet)->UseRealTime()->Iterations(5)->Repetitions(6);
BENCHMARK(BM_WriteSameFiles)->UseRealTime()->Iterations(5)->Repetitions(6);
}  // namespace

int main(int argc, char** argv) {
  TBestTimes reporter;
  if (!RunWithBestTimes(argc, argv, reporter)) return 1;
  const double set = reporter.Best("BM_MakeWebPageSet");
  const double files = reporter.Best("BM_WriteSameFiles");
  std::error_code ec;
  fs::remove_all(Fixture().Dir, ec);
  if (set <= 0.0 || files <= 0.0) {
    std::printf("web page set: not measured\n");
    return 1;
  }
  const double ratio = set / files;
  std::printf("web page set: %zu files of %llu bytes, %.1f ms against %.1f ms for their bytes, %.2fx (goal < %.1fx)\n",
              Fixture().SetFiles.size(), static_cast<unsigned long long>(Fixture().SetBytes), set * 1e3, files * 1e3,
              ratio, kGoal);
  return ratio < kGoal ? 0 : 1;
}
