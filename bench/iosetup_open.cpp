// Opening the IO editor over the largest project, as the main window's command does with the form it
// made at its first use: set-up (the events file of 2,000 user events of 20 actions read, every
// event list filled, the first page's list), the window shown and painted, then closed again.
// Alternated in each round with a bare dialog of the same size shown, painted and closed; the
// fastest of each kept. Goal: under 50 ms. It reports whether the goal is met and gates on nothing:
// the open takes 18 to 30 ms on a loaded machine, more than twice that when the machine is busier
// still; the events file's read (split into its sections on several threads), the first page's
// event and point lists and the first paint take most of it.
//
// The process's first open is measured in fresh processes of their own too, alternated: one that
// opens the editor it has just made, and one where the editor was first prepared as the main window
// prepares it once a project is open (bench/PreparedFirstOpens.h); the fastest and the median of
// each.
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
#include <string>
#include <vector>


namespace {
constexpr int kEvents = 2000;
constexpr int kRounds = 31;
constexpr int kFirstOpenRounds = 7;

// A fresh process's first open of the editor it has made, prepared as the main window prepares it
// or not; prints its seconds.
int FirstOpen(char** argv, bool prepared) {
  TOffscreenApplication app(argv);
  TIOSetupBenchProject fx;
  FillIOSetupBenchProject(fx, kEvents, false);
  TfrmIOSetup& form = *fx.Form;
  form.resize(form.minimumSizeHint().expandedTo(QSize(1024, 700)));
  if (prepared) PrepareFirstOpensAsTheMainWindow(fx, fx.Hardware, TModuleIDBitmap{});
  bool painted = false;
  const double seconds = SecondsOf([&] {
    form.Setup(fx.Context());
    painted = ShowPainted(form);
  });
  const std::size_t events = form.State.Events.size();
  fx.Form.reset();
  std::error_code ec;
  std::filesystem::remove_all(fx.Dir, ec);
  std::printf("%.9f\n", seconds);
  return painted && events == static_cast<std::size_t>(kEvents) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && argv[1] == kFreshProcessArgument) return FirstOpen(argv, std::string(argv[2]) == "prepared");
  TFirstOpens cold, prepared;
  if (!RunFirstOpens(kFirstOpenRounds, prepared, cold)) {
    std::fprintf(stderr, "iosetup_open: the fresh process of a first open failed\n");
    return 1;
  }
  TOffscreenApplication app(argv);
  const int rounds = RoundsFromArguments(argc, argv, kRounds);
  TIOSetupBenchProject fx;
  FillIOSetupBenchProject(fx, kEvents, false);
  TfrmIOSetup& form = *fx.Form;
  form.resize(form.minimumSizeHint().expandedTo(QSize(1024, 700)));
  QDialog bare;
  bare.resize(form.size());

  bool painted = true;
  double bestSetup = std::numeric_limits<double>::max();
  auto open = [&] {
    bestSetup = std::min(bestSetup, SecondsOf([&] { form.Setup(fx.Context()); }));
    painted = ShowPainted(form) && painted;
  };
  auto openBare = [&] { painted = ShowPainted(bare) && painted; };
  // The first open is timed on its own too: the user's first in a session also pays the toolkit's
  // first use of the editor's widgets.
  double first = -1;
  auto timedOpen = [&] {
    const double seconds = SecondsOf(open);
    if (first < 0) first = seconds;
  };
  const auto [best, bestBare] = BestOfAlternated(rounds, timedOpen, openBare, [&] {
    form.hide();
    bare.hide();
    QApplication::processEvents();
  });
  const std::size_t events = form.State.Events.size();
  const int width = form.width(), height = form.height();
  fx.Form.reset();
  std::error_code ec;
  std::filesystem::remove_all(fx.Dir, ec);
  if (!painted || events != static_cast<std::size_t>(kEvents)) {
    std::fprintf(stderr, "iosetup_open: %s\n", painted ? "the events were not all read" : "a window was not painted");
    return 1;
  }
  std::printf("iosetup_open: %zu events, %d x %d: the IO editor opens painted in best %.1f ms (goal under 50 ms: %s, "
              "reported without a gate), a bare dialog in %.2f ms (%.1fx); the set-up alone %.1f ms\n",
              events, width, height, best * 1e3, best < 0.050 ? "met" : "missed", bestBare * 1e3, best / bestBare,
              bestSetup * 1e3);
  std::printf("iosetup_open: the process's first open %.1f ms; in %d fresh processes each, best %.1f ms, median %.1f ms "
              "after what the main window prepares once a project is open (goal under 50 ms); best %.1f ms, median "
              "%.1f ms unprepared\n",
              first * 1e3, kFirstOpenRounds, prepared.Best() * 1e3, prepared.Median() * 1e3, cold.Best() * 1e3,
              cold.Median() * 1e3);
  return 0;
}
