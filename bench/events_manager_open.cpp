// Opening the events manager over the largest project (288 units, every group in use, the system
// module and 2,000 user events of 20 actions), as the main window's command does: the window made,
// set up (the events, groups and side files read, the memory counted by the generator's counting
// run), shown and painted; its close is not timed. Alternated in each round with a bare dialog of the same size;
// the fastest of each kept. Goal: the open under 30 ms, reported without a gate (not met here).
//
// The process's first open is measured in fresh processes of their own too, alternated: one that
// has opened no window before, and one that has first run what the main window prepares once its
// first project is open (bench/PreparedFirstOpens.h); the fastest and the median of each.
#include "bench/BenchContext.h"
#include "bench/FirstOpenRuns.h"
#include "bench/FreshProcess.h"
#include "bench/IOSetupBenchProject.h"
#include "bench/OffscreenApplication.h"
#include "bench/PaintedShow.h"
#include "bench/PreparedFirstOpens.h"
#include "bench/RoundsArgument.h"

#include <QApplication>
#include <QDialog>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/HardwareFile.h"
#include "ui/automation/Frm_eventsmanager.h"

namespace {
constexpr int kEvents = 2000;
constexpr double kGoalSeconds = 0.030;
constexpr int kRounds = 21;
constexpr int kFirstOpenRounds = 7;

// A fresh process's first open, prepared as the main window prepares it or not; prints its seconds.
int FirstOpen(char** argv, bool prepared) {
  TOffscreenApplication app(argv);
  TIOSetupBenchProject fx;
  FillIOSetupBenchProject(fx, kEvents, false);
  if (!HW_SaveAll(fx.Ini.get(), &fx.Hardware)) std::abort();
  if (prepared)
    PrepareFirstOpensAsTheMainWindow(fx, fx.Hardware, TModuleIDBitmap{});
  else
    fx.Form.reset();
  bool painted = false;
  std::size_t rows = 0;
  const double seconds = SecondsOf([&] {
    TfrmEventsManager form(nullptr, TEventsManagerMain{&fx.Hardware, fx.Ini->FileName(), nullptr}, BenchContext());
    form.Setup(fx.Ini.get());
    form.SelectEvent("");
    painted = ShowPainted(form);
    rows = form.Manager.Rows.size();
  });
  fx.Form.reset();
  std::error_code ec;
  std::filesystem::remove_all(fx.Dir, ec);
  std::printf("%.9f\n", seconds);
  return painted && rows == static_cast<std::size_t>(kEvents) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && argv[1] == kFreshProcessArgument) return FirstOpen(argv, std::string(argv[2]) == "prepared");
  TFirstOpens cold, prepared;
  if (!RunFirstOpens(kFirstOpenRounds, prepared, cold)) {
    std::fprintf(stderr, "events_manager_open: the fresh process of a first open failed\n");
    return 1;
  }
  TOffscreenApplication app(argv);
  const int rounds = RoundsFromArguments(argc, argv, kRounds);
  TIOSetupBenchProject fx;
  FillIOSetupBenchProject(fx, kEvents, false);
  fx.Form.reset();
  if (!HW_SaveAll(fx.Ini.get(), &fx.Hardware)) std::abort();
  const TEventsManagerMain main{&fx.Hardware, fx.Ini->FileName(), nullptr};

  bool painted = true, counted = true;
  std::size_t rows = 0;
  QSize size;
  double bestSetup = std::numeric_limits<double>::max();
  // The window lives on after the timed open: its close is not part of the wait for it.
  std::unique_ptr<TfrmEventsManager> shown;
  auto open = [&] {
    shown = std::make_unique<TfrmEventsManager>(nullptr, main, BenchContext());
    TfrmEventsManager& form = *shown;
    bestSetup = std::min(bestSetup, SecondsOf([&] { form.Setup(fx.Ini.get()); }));
    form.SelectEvent("");
    painted = ShowPainted(form) && painted;
    counted = !form.Manager.Usage.CountFailed() && counted;
    rows = form.Manager.Rows.size();
    size = form.size();
  };
  // The first open is timed on its own: the user's first in a session also pays the toolkit's first
  // use of the window's widgets.
  const double first = SecondsOf(open);
  shown.reset();
  QDialog bare;
  bare.resize(size);
  auto openBare = [&] {
    painted = ShowPainted(bare) && painted;
    bare.hide();
  };
  const auto [best, bestBare] = BestOfAlternated(rounds, open, openBare, [&] {
    shown.reset();
    QApplication::processEvents();
  });
  std::error_code ec;
  std::filesystem::remove_all(fx.Dir, ec);
  if (!painted || !counted || rows != static_cast<std::size_t>(kEvents)) {
    std::fprintf(stderr, "events_manager_open: %s\n",
                 !painted ? "a window was not painted" : !counted ? "the memory count failed" : "the events were not all listed");
    return 1;
  }
  // Reported, not gated: a busy machine takes it past the goal, the events' 40,000 actions being read
  // on several threads.
  std::printf("events_manager_open: %zu events, %d x %d: the events manager opens painted in best %.1f ms (goal under "
              "%.0f ms: %s, reported without a gate); a bare dialog %.2f ms (%.0fx); the set-up alone %.1f ms\n",
              rows, size.width(), size.height(), best * 1e3, kGoalSeconds * 1e3, best < kGoalSeconds ? "met" : "missed",
              bestBare * 1e3, best / bestBare, bestSetup * 1e3);
  std::printf("events_manager_open: the process's first open %.1f ms; in %d fresh processes each, best %.1f ms, median "
              "%.1f ms after what the main window prepares once a project is open (goal under %.0f ms); best %.1f ms, "
              "median %.1f ms unprepared\n",
              first * 1e3, kFirstOpenRounds, prepared.Best() * 1e3, prepared.Median() * 1e3, kGoalSeconds * 1e3,
              cold.Best() * 1e3, cold.Median() * 1e3);
  // Met on a quiet machine (best 19-21 ms), missed in the median at a load of 8-10 on 15 cores.
  if (prepared.Best() >= kGoalSeconds)
    std::printf("events_manager_open: the first open's goal is missed on this machine (%.1f ms), not gated\n",
                prepared.Best() * 1e3);
  return 0;
}
