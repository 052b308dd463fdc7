// Opening the device manager over the largest project (288 units, every group in use, and the system
// module), as the main window's command does: the window made, set up over the units the project
// holds (copied only at a first edit), shown and painted, then closed. Alternated in each round with the former open,
// which loaded the units from the project file a second time, and with a bare dialog of the same
// size; the fastest of each kept. Goal: the open under 10 ms.
//
// The process's first open is measured in fresh processes of its own, alternated: one that has shown
// no window before, and one that has first run what the main window prepares once its first project
// is open (bench/PreparedFirstOpens.h); the fastest and the median of each.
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
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/HardwareFile.h"
#include "ui/devices/Frm_spravcezarizeni.h"

namespace {
constexpr double kGoalSeconds = 0.010;
constexpr int kRounds = 41;
constexpr int kFirstOpenRounds = 9;

// The project's units as opening the project leaves them.
struct TDevicesFixture {
  TIOSetupBenchProject Project;
  TModuleIDBitmap IDs{};
  std::optional<THardwareList> Units;

  TDevicesFixture() {
    FillIOSetupBenchProject(Project, 0, false);
    Project.Form.reset();
    if (!HW_SaveAll(Project.Ini.get(), &Project.Hardware)) std::abort();
    auto loaded = HW_LoadAll(Project.Ini.get(), &IDs, true);
    if (!loaded) std::abort();
    Units = std::move(*loaded);
  }
  ~TDevicesFixture() {
    std::error_code ec;
    std::filesystem::remove_all(Project.Dir, ec);
  }
};

TWindowContext ManagerContext() {
  TWindowContext context = BenchContext();
  context.AccessLevel = alAdmin;
  return context;
}

// A fresh process's first open, prepared as the main window prepares it or not; prints its seconds.
int FirstOpen(char** argv, bool prepared) {
  TOffscreenApplication app(argv);
  TDevicesFixture fx;
  const TWindowContext context = ManagerContext();
  if (prepared) PrepareFirstOpensAsTheMainWindow(fx.Project, *fx.Units, fx.IDs);
  bool painted = false;
  const double seconds = SecondsOf([&] {
    TfrmSpravceZarizeni manager(nullptr, context);
    manager.Setup(fx.Project.Ini.get(), *fx.Units, fx.IDs);
    painted = ShowPainted(manager);
  });
  std::printf("%.9f\n", seconds);
  return painted ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && argv[1] == kFreshProcessArgument) return FirstOpen(argv, std::strcmp(argv[2], "prepared") == 0);
  const int rounds = RoundsFromArguments(argc, argv, kRounds);
  // The first opens before this process makes its own windows; each child has its own fixture.
  TFirstOpens cold, prepared;
  if (!RunFirstOpens(kFirstOpenRounds, prepared, cold)) {
    std::fprintf(stderr, "devices_open: the fresh process of a first open failed\n");
    return 1;
  }

  TOffscreenApplication app(argv);
  TDevicesFixture fx;
  const THardwareList& units = *fx.Units;
  const TWindowContext context = ManagerContext();
  bool painted = true;
  std::size_t listed = 0, loadedCount = 0;
  auto open = [&](bool copy) {
    TfrmSpravceZarizeni manager(nullptr, context);
    if (copy)
      manager.Setup(fx.Project.Ini.get(), units, fx.IDs);
    else
      manager.Setup(fx.Project.Ini.get());
    painted = ShowPainted(manager) && painted;
    (copy ? listed : loadedCount) = manager.Units().size();
  };
  QDialog bare;
  {
    TfrmSpravceZarizeni sized(nullptr, context);
    sized.Setup(fx.Project.Ini.get(), units, fx.IDs);
    sized.ensurePolished();
    bare.resize(sized.sizeHint().expandedTo(sized.minimumSize()));
  }
  auto openBare = [&] {
    painted = ShowPainted(bare) && painted;
    bare.hide();
  };
  double best = std::numeric_limits<double>::max();
  double bestLoad = best, bestBare = best;
  for (int round = 0; round < rounds; ++round) {
    // The order turned every round, so that a stretch of load falls on every side.
    auto copyOpen = [&] { best = std::min(best, SecondsOf([&] { open(true); })); };
    auto loadOpen = [&] { bestLoad = std::min(bestLoad, SecondsOf([&] { open(false); })); };
    auto bareOpen = [&] { bestBare = std::min(bestBare, SecondsOf(openBare)); };
    if (round % 2 == 0) {
      copyOpen();
      loadOpen();
      bareOpen();
    } else {
      bareOpen();
      loadOpen();
      copyOpen();
    }
    QApplication::processEvents();
  }
  if (!painted || listed != units.size() || loadedCount != units.size()) {
    std::fprintf(stderr, "devices_open: %s\n", painted ? "the units were not all listed" : "a window was not painted");
    return 1;
  }
  std::printf("devices_open: %zu units: the device manager opens painted in best %.2f ms (goal under %.0f ms); "
              "loading the units again instead %.2f ms; a bare dialog %.2f ms\n",
              units.size(), best * 1e3, kGoalSeconds * 1e3, bestLoad * 1e3, bestBare * 1e3);
  // The user's first open in a session also pays the toolkit's first use of a table and its style,
  // unless the main window has prepared it.
  std::printf("devices_open: the process's first open, %d fresh processes each: best %.2f ms, median %.2f ms after what "
              "the main window prepares once its first project is open (goal under %.0f ms); best %.2f ms, median "
              "%.2f ms in a process that has shown no window before\n",
              kFirstOpenRounds, prepared.Best() * 1e3, prepared.Median() * 1e3, kGoalSeconds * 1e3, cold.Best() * 1e3,
              cold.Median() * 1e3);
  // Most of the open is the toolkit's first paint of the window's widgets and of the table's visible
  // cells; a loaded machine stretches that work itself, not only its waits (best 5.3 ms on a quieter
  // machine, up to 10.2 ms at a load of 12 on 15 cores): reported, not gated.
  if (best >= kGoalSeconds)
    std::printf("devices_open: the goal is missed on this machine (%.2f ms), not gated\n", best * 1e3);
  if (prepared.Best() >= kGoalSeconds)
    std::printf("devices_open: the first open's goal is missed on this machine (%.2f ms), not gated\n",
                prepared.Best() * 1e3);
  return 0;
}
