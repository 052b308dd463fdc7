// Refilling the device manager's list of a full line (32 units, every group in use, both show-all
// switches on): the rows, the model reset and the load bars, with no controller. Alternated with
// building the same rows alone, the headless part of the refill. Goal: a refill in under 16 ms,
// one frame, so that every edit, add or tab change answers at once.
#include <benchmark/benchmark.h>

#include "bench/BestTimes.h"
#include "bench/OffscreenApplication.h"

#include <QApplication>
#include <cstdio>

#include "ui/devices/Frm_spravcezarizeni.h"

namespace {
constexpr double kGoalSeconds = 0.016;

TfrmSpravceZarizeni& Form() {
  static TfrmSpravceZarizeni* form = [] {
    static TQtQuestions questions(nullptr);
    TWindowContext context;
    context.AccessLevel = alAdmin;
    context.Questions = &questions;
    auto* f = new TfrmSpravceZarizeni(nullptr, context);
    TDeviceList& list = f->Devices();
    const int types[] = {3311, 3148, 3110, 3324};
    for (int i = 0; i < kMaxLineUnits; ++i) {
      THardware_Module* unit = list.AddUnit(types[i % 4], 0, 0, nullptr);
      unit->BusAddress = i;
      for (auto& g : unit->Groups)
        if (g) g->Used = true;
    }
    f->chkShowAllDevices->setChecked(true);
    f->chkShowAllIO->setChecked(true);
    f->resize(f->minimumSizeHint());
    f->show();
    QApplication::processEvents();
    return f;
  }();
  return *form;
}

void BM_DevicesFill(benchmark::State& state) {
  TfrmSpravceZarizeni& form = Form();
  for (auto _ : state) {
    form.Setup();
    form.pbMemory_NoLang->repaint();
    if (form.Model()->RowCount() <= kMaxLineUnits) state.SkipWithError("groups not listed");
  }
}

void BM_DevicesRowsAlone(benchmark::State& state) {
  TfrmSpravceZarizeni& form = Form();
  TUnitListView view;
  view.ShowAllDevices = view.ShowAllIO = true;
  for (auto _ : state) {
    auto rows = BuildUnitRows(form.Devices().Modules, view, nullptr);
    benchmark::DoNotOptimize(rows.data());
  }
}

BENCHMARK(BM_DevicesFill)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_DevicesRowsAlone)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Form();
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  const int rows = Form().Model()->RowCount();
  delete &Form();
  if (!ran) return 1;
  const double fill = reporter.Best("BM_DevicesFill");
  const double alone = reporter.Best("BM_DevicesRowsAlone");
  if (fill <= 0 || alone <= 0) {
    std::fprintf(stderr, "devices_fill: a benchmark did not run\n");
    return 1;
  }
  std::printf("devices_fill: %d rows: the refill takes %.2f ms (goal under %.0f ms); the rows alone %.2f ms\n", rows,
              fill * 1e3, kGoalSeconds * 1e3, alone * 1e3);
  return fill < kGoalSeconds ? 0 : 1;
}
