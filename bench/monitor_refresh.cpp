// The monitor's own work at a refresh, on the offscreen platform: a branch view of 33 slots whose
// 32 units are described, as at its first refresh after being chosen, and the counters view with
// 32 served points. Each refresh fills the cells from bytes already read, updates the grid's model
// and is painted, as the event loop's next pass paints it; the reads from the controller are kept
// out. Between two refreshes a few counters or units' error counts move, as in a running
// installation. The first refresh of a chosen view, which describes every unit, and a full repaint
// of the grid are shown beside for information, without a goal. Goal: each refresh under
// 1 ms, its painting included.
#include <benchmark/benchmark.h>

#include "bench/OffscreenApplication.h"
#include "bench/BestTimes.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "link/BusConfigurationLayout.h"
#include "model/FBType.h"
#include "model/Hardware.h"
#include "model/HardwareData.h"
#include "model/IOTypes.h"
#include "online/MonitorViews.h"
#include "platform/ByteOrder.h"
#include "ui/online/Frm_monitor.h"

namespace {
constexpr double kGoal = 0.001;
constexpr int kSlotCount = 33;
constexpr int kUnits = kSlotCount - 1;
constexpr int kBranchView = 4;  // the first master's first branch, in the extended list
constexpr int kCountersView = 1;
constexpr uint16_t kUnitType = 3128;

struct TFixture {
  THardwareList Hardware;
  TBranchRead Branch, BranchMoved;
  TServedRead Counters, CountersMoved;
  std::unique_ptr<TfrmMonitor> Form;
};

// The system module with 32 counters served by counter blocks, and a module of the project at
// each unit's bus address, so that every description names its module.
void AddHardware(THardwareList& hardware) {
  auto system = std::make_unique<THardware_Module>(mtSystemModule, 0x20, 1);
  system->Groups[1] = std::make_unique<TZarizeni>(ikDI, 32);
  for (int n = 0; n < 32; ++n) {
    TIOZarizeni& p = system->Groups[1]->Points[static_cast<std::size_t>(n)];
    p.Data.Emplace<TDataCNTR_TIM>();
    p.Caption = "Counter " + std::to_string(n + 1);
    p.FBType = fbCNTR;
    p.FBAddress = 800 + 4 * n;
  }
  hardware.push_back(std::move(system));
  for (int k = 0; k < kUnits; ++k) {
    hardware.push_back(std::make_unique<THardware_Module>(kUnitType, 0x0100 + k, static_cast<uint16_t>(0x40 + k)));
    hardware.back()->Caption = "Room " + std::to_string(k + 1);
  }
}

TBranchRead BranchBytes() {
  TBranchRead read;
  read.Header.assign(kBranchHeaderSize, 0);
  read.Header[kBranchSlotCount] = kSlotCount;
  std::array<uint8_t, 33> status{}, errors{};
  for (int k = 0; k < kUnits; ++k) {
    status[static_cast<std::size_t>(k)] = static_cast<uint8_t>(0x80 | k);
    errors[static_cast<std::size_t>(k)] = static_cast<uint8_t>(k * 3);
    std::vector<uint8_t> unit(256);
    PutLE16(unit.data(), kUnitType);
    PutLE16(unit.data() + 4, static_cast<uint16_t>(0x0100 + k));
    unit[6] = static_cast<uint8_t>(k + 1);
    read.UnitEntries.push_back(std::move(unit));
  }
  read.Status = status;
  read.Errors = errors;
  return read;
}

TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    AddHardware(fx.Hardware);
    fx.Branch = BranchBytes();
    fx.BranchMoved = fx.Branch;
    for (int k : {2, 11, 30}) (*fx.BranchMoved.Errors)[static_cast<std::size_t>(k)] += 1;
    for (int n = 0; n < 32; ++n) fx.Counters.Values[static_cast<std::size_t>(n)] = 1000u * n + 7;
    fx.CountersMoved = fx.Counters;
    for (int n : {3, 17, 29}) fx.CountersMoved.Values[static_cast<std::size_t>(n)] = 1000u * n + 8;
    TWindowContext context;
    context.Hardware = &fx.Hardware;
    fx.Form = std::make_unique<TfrmMonitor>(context, true);
    fx.Form->show();
    QApplication::processEvents();
    return fx;
  }();
  return f;
}

void Choose(TfrmMonitor& form, int view) {
  form.cbbMonitorSelect->setCurrentIndex(view);
  QApplication::processEvents();
}

void Repaint(TfrmMonitor& form) { form.VisibleGrid()->viewport()->repaint(); }

// The first refresh after the view is chosen describes every unit, so all of the grid is painted.
void BM_BranchDescribe(benchmark::State& state) {
  TFixture& fx = Fixture();
  TfrmMonitor& form = *fx.Form;
  for (auto _ : state) {
    // choosing the view again is what makes a refresh describe the units
    state.PauseTiming();
    Choose(form, 0);
    Choose(form, kBranchView);
    state.ResumeTiming();
    form.ShowRead(fx.Branch);
    QApplication::processEvents();  // the painting
  }
  if (!form.Views().Cells(TMonitorGrid::Branch).Cell(kUnits - 1, 2).ends_with("Room 32"))
    state.SkipWithError("the last unit is not described");
}

// The refreshes that follow, a few units' error counts moving between two of them.
void BM_BranchRefresh(benchmark::State& state) {
  TFixture& fx = Fixture();
  TfrmMonitor& form = *fx.Form;
  Choose(form, 0);
  Choose(form, kBranchView);
  form.ShowRead(fx.Branch);
  QApplication::processEvents();
  bool moved = false;
  for (auto _ : state) {
    moved = !moved;
    form.ShowRead(moved ? fx.BranchMoved : fx.Branch);
    QApplication::processEvents();  // the painting
  }
  if (!form.Views().Cells(TMonitorGrid::Branch).Cell(kUnits - 1, 2).ends_with("Room 32"))
    state.SkipWithError("the last unit is not described");
}

void BM_CountersRefresh(benchmark::State& state) {
  TFixture& fx = Fixture();
  TfrmMonitor& form = *fx.Form;
  Choose(form, kCountersView);
  bool moved = false;
  for (auto _ : state) {
    moved = !moved;
    form.ShowRead(moved ? fx.CountersMoved : fx.Counters);
    QApplication::processEvents();  // the painting
  }
  if (form.Views().Cells(TMonitorGrid::Counters).Cell(15, 3).substr(0, 4) != "3100")
    state.SkipWithError("the last counter is not shown");
}

// A repaint of the whole grid, for information; no goal.
void BM_CountersRepaint(benchmark::State& state) {
  TfrmMonitor& form = *Fixture().Form;
  Choose(form, kCountersView);
  for (auto _ : state) Repaint(form);
}

BENCHMARK(BM_BranchDescribe)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_BranchRefresh)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_CountersRefresh)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_CountersRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(3);
}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Fixture();
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  Fixture().Form.reset();
  if (!ran) return 1;
  std::printf("monitor_refresh: BM_CountersRepaint best %.4f ms per repaint of the whole grid (for information, no goal)\n",
              reporter.Best("BM_CountersRepaint") * 1e3);
  std::printf("monitor_refresh: BM_BranchDescribe best %.4f ms for the first refresh after the view is chosen, which "
              "describes every unit and paints the whole grid (for information, no goal)\n",
              reporter.Best("BM_BranchDescribe") * 1e3);
  int missed = 0;
  for (const char* name : {"BM_BranchRefresh", "BM_CountersRefresh"}) {
    const double best = reporter.Best(name);
    std::printf("monitor_refresh: %s best %.4f ms per refresh, painting included (goal under 1 ms)\n", name, best * 1e3);
    if (best <= 0 || best > kGoal) {
      std::fprintf(stderr, "monitor_refresh: %s %s 1 ms\n", name, best <= 0 ? "did not run within" : "misses");
      ++missed;
    }
  }
  return missed ? 1 : 0;
}
