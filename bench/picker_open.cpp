// Opening the project picker over fifty projects of 2 MB each, the largest an installation keeps:
// the picker reads each project's name from its [SETUP] section alone, wherever the section stands. Alternated with reading the
// same names from the whole files, as a full load of each project file would. Goal: the picker
// opens in under 50 ms.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
#include "bench/OffscreenApplication.h"
#include "bench/BestTimes.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/Frm_openproject.h"
#include "app/OpenProjectList.h"
#include "deploy/ProjectsFolder.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace {
constexpr int kProjects = 50;
constexpr std::size_t kProjectBytes = 2u << 20;
constexpr double kGoalSeconds = 0.050;

// A project as the program writes it, [SETUP] first, then its plans, modules and events; every
// other one with [SETUP] last, as a hand-edited or imported file may have it.
std::string ProjectText(int n) {
  const std::string setup = "[SETUP]\r\nNAME=Projekt " + std::to_string(n) + "\r\nUseE2Struct=1\r\nPROJECTID={" +
                            std::string(36, '0') + "}\r\n";
  std::string s = n % 2 == 0 ? setup : std::string();
  s += "[PLANS]\r\nPLAN1=plan1\r\n";
  for (int section = 0; s.size() < kProjectBytes; ++section) {
    s += "[EVENT" + std::to_string(section) + "]\r\n";
    for (int k = 0; k < 40; ++k) s += "KEY" + std::to_string(k) + "=" + std::string(48, 'v') + "\r\n";
  }
  if (n % 2 != 0) s += setup;
  return s;
}

std::string& Dir() {
  static std::string dir = [] {
    const std::string templ = MakeBenchFolder();
    for (const char* v : {"OXR_COMMON_APPDATA", "OXR_COMMON_DOCUMENTS", "OXR_MY_DOCUMENTS"})
      setenv(v, (templ + "/" + v).c_str(), 1);
    const std::string root = EnsureProjectsFolder();
    for (int i = 0; i < kProjects; ++i) {
      const std::string folder = root + "p" + std::to_string(i);
      if (!ForceDirectories(folder) || !WriteFileAtomic(folder + "/project.oxrm", ProjectText(i))) std::abort();
    }
    return templ;
  }();
  return dir;
}

void BM_PickerOpen(benchmark::State& state) {
  TQtQuestions questions(nullptr);
  TWindowContext context;
  context.Questions = &questions;
  for (auto _ : state) {
    TfrmOpenProject picker(nullptr, context);
    picker.Setup("");
    if (picker.List().Entries().size() != kProjects) state.SkipWithError("projects missing");
    benchmark::DoNotOptimize(&picker);
  }
}

void BM_NamesFromWholeFiles(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> names;
    for (int i = 0; i < kProjects; ++i)
      names.push_back(TMemIniFile(ProjectsFolder() + "p" + std::to_string(i) + "/project.oxrm")
                          .ReadString("SETUP", "NAME", ""));
    if (names.back().empty()) state.SkipWithError("name not read");
    benchmark::DoNotOptimize(names.data());
  }
}

BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_NamesFromWholeFiles)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Dir();
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  std::error_code ec;
  std::filesystem::remove_all(Dir(), ec);
  if (!ran) return 1;
  const double picker = reporter.Best("BM_PickerOpen");
  const double whole = reporter.Best("BM_NamesFromWholeFiles");
  if (picker <= 0 || whole <= 0) {
    std::fprintf(stderr, "picker_open: a benchmark did not run\n");
    return 1;
  }
  std::printf("picker_open: %d projects of %zu bytes: the picker opens in %.1f ms (goal under %.0f ms); names from the "
              "whole files %.1f ms\n",
              kProjects, kProjectBytes, picker * 1e3, kGoalSeconds * 1e3, whole * 1e3);
  return picker < kGoalSeconds ? 0 : 1;
}
