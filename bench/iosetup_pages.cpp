// The IO editor's page switch over the largest project on the offscreen platform: 288 units (three
// masters, lines 0, 1 and RF, 32 units each, every group used), the system module and 2,000 user
// events (each in every event list of the editor), the window at its smallest size. Each switch to one of the eight point pages refills that page's list, runs
// its detail handler once and repaints the list. Loading the project and the controller are kept
// out. Goal: the best switch to each page under one frame of 16 ms.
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

TFixture& Fixture() {
  static TFixture f;
  // Once: the end of main releases the form and then asks for the folder.
  static const bool filled = [] {
    FillIOSetupBenchProject(f, kEvents);
    return true;
  }();
  (void)filled;
  return f;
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
  TfrmIOSetup& form = *Fixture().Form;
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

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Fixture();
  for (int i = 0; i < 8; ++i)
    benchmark::RegisterBenchmark(kPages[i].Name, BM_Switch)->Arg(i)->Unit(benchmark::kMillisecond)->Repetitions(10);
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  const int rows = Fixture().Form->PointListModel(TPointList::Inputs)->RowCount();
  const std::size_t events = Fixture().Form->State.Events.size();
  Fixture().Form.reset();
  std::error_code ec;
  std::filesystem::remove_all(Fixture().Dir, ec);
  if (!ran) return 1;
  if (events != static_cast<std::size_t>(kEvents)) {
    std::fprintf(stderr, "iosetup_pages: %zu of the %d events read\n", events, kEvents);
    return 1;
  }
  int missed = 0;
  for (const TPage& page : kPages) {
    const double best = reporter.Best(page.Name);
    std::printf("iosetup_pages: %s best %.2f ms (%d binary input rows, %zu events; goal under 16 ms)\n", page.Name,
                best * 1e3, rows, events);
    if (best <= 0 || best > kFrame) {
      std::fprintf(stderr, "iosetup_pages: %s %s the 16 ms frame\n", page.Name, best <= 0 ? "did not run within" : "misses");
      ++missed;
    }
  }
  return missed ? 1 : 0;
}
