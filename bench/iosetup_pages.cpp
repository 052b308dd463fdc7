// The IO editor's page switch over a large project on the offscreen platform: 288 units (three
// masters, lines 0, 1 and RF, 32 units each, every group used) and the system module, the window at
// its smallest size; and the same over the largest project, which adds 2,000 user events (each in
// every event list of the editor). Each switch to one of the eight point pages refills that page's
// list and its event lists, runs its detail handler once and repaints the list. Loading the project
// and the controller are kept out; the two projects' switches are interleaved in one run. Goal: the
// best switch to each page under one frame of 16 ms; gated over the project without events, reported
// without a gate over the largest, which reaches it only on a machine that is not loaded.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
#include "bench/IOSetupBenchProject.h"
#include "bench/BestTimes.h"
#include "bench/OffscreenApplication.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/iosetup/Frm_iosetup.h"

namespace {
constexpr double kFrame = 0.016;
constexpr int kEvents = 2000;

struct TPage {
  const char* Name;
  TIOMainPage Main;
  int Sub;
  TPointList List;
};
constexpr TPage kPages[] = {
    {"BM_BinaryInputs", TIOMainPage::Inputs, tsVstupy, TPointList::Inputs},
    {"BM_AnalogInputs", TIOMainPage::Inputs, tsInputsAI, TPointList::AnalogInputs},
    {"BM_Thermometers", TIOMainPage::Inputs, tsTeplomery, TPointList::Thermometers},
    {"BM_CardReaders", TIOMainPage::Inputs, tsCardReaders, TPointList::CardReaders},
    {"BM_BinaryOutputs", TIOMainPage::Outputs, tsVystupy, TPointList::Outputs},
    {"BM_Lighting", TIOMainPage::Outputs, tsOsvetleni, TPointList::Lighting},
    {"BM_Counters", TIOMainPage::System, tsCounters, TPointList::Counters},
    {"BM_Timers", TIOMainPage::System, tsTimers, TPointList::Timers},
};

using TFixture = TIOSetupBenchProject;

// 0: without events, 1: with kEvents.
TFixture& Fixture(int project = 0) {
  static TFixture f[2];
  // Once: the end of main releases the forms and then asks for the folders.
  static const bool filled = [] {
    FillIOSetupBenchProject(f[0]);
    FillIOSetupBenchProject(f[1], kEvents);
    return true;
  }();
  (void)filled;
  return f[project];
}

void Show(TfrmIOSetup& form, const TPage& page) {
  TIOPageView view = form.CurrentView();
  view.Main = page.Main;
  view.SubOf(page.Main) = page.Sub;
  form.ShowView(view);
  form.pgcMainSetupChange();
  form.PointListView(page.List)->viewport()->repaint();
}

void BM_Switch(benchmark::State& state) {
  TfrmIOSetup& form = *Fixture(static_cast<int>(state.range(1))).Form;
  const TPage& page = kPages[state.range(0)];
  const TPage& away = kPages[(state.range(0) + 1) % 8];
  for (auto _ : state) {
    state.PauseTiming();
    Show(form, away);
    state.ResumeTiming();
    Show(form, page);
  }
}
}  // namespace

std::string Name(const TPage& page, int project) { return std::string(page.Name) + (project ? "/events" : ""); }

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Fixture();
  for (int project = 0; project < 2; ++project)
    for (int i = 0; i < 8; ++i)
      benchmark::RegisterBenchmark(Name(kPages[i], project).c_str(), BM_Switch)
          ->Args({i, project})
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(10);
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  const int rows = Fixture().Form->PointListModel(TPointList::Inputs)->RowCount();
  const std::size_t events = Fixture(1).Form->State.Events.size();
  for (int project = 0; project < 2; ++project) {
    Fixture(project).Form.reset();
    std::error_code ec;
    std::filesystem::remove_all(Fixture(project).Dir, ec);
  }
  if (!ran) return 1;
  if (events != static_cast<std::size_t>(kEvents)) {
    std::fprintf(stderr, "iosetup_pages: %zu of the %d events read\n", events, kEvents);
    return 1;
  }
  int missed = 0;
  for (const TPage& page : kPages) {
    const double best = reporter.Best(Name(page, 0));
    const double withEvents = reporter.Best(Name(page, 1));
    std::printf("iosetup_pages: %s best %.2f ms (%d binary input rows; goal under 16 ms); with %zu events %.2f ms "
                "(%s, reported without a gate)\n",
                page.Name, best * 1e3, rows, events, withEvents * 1e3, withEvents > 0 && withEvents <= kFrame ? "met" : "missed");
    if (best <= 0 || best > kFrame || withEvents <= 0) {
      std::fprintf(stderr, "iosetup_pages: %s %s the 16 ms frame\n", page.Name,
                   best <= 0 || withEvents <= 0 ? "did not run within" : "misses");
      ++missed;
    }
  }
  return missed ? 1 : 0;
}
