// The events manager's action list for an event of 500 actions of every kind of target, on the
// offscreen platform: the rows made again as selecting the event does, and the list repainted. The
// memory count is kept out. Goal: under one frame of 16 ms.
#include <benchmark/benchmark.h>

#include "bench/BenchContext.h"
#include "bench/BenchFolder.h"
#include "bench/BestTimes.h"
#include "bench/OffscreenApplication.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/IniFile.h"
#include "ui/automation/Frm_eventsmanager.h"

namespace {
constexpr int kActions = 500;
constexpr double kFrame = 0.016;

// Members are destroyed in reverse order, so the form goes before the file and the units it was
// set up over.
struct TFixture {
  std::string Dir;
  THardwareList Modules;
  std::unique_ptr<TMemIniFile> Ini;
  std::unique_ptr<TfrmEventsManager> Form;
};

// Built once, at the first call, and shared by every later one. It makes widgets, so the first
// call needs a living QApplication; main calls it before the benchmarks, which keeps the building
// out of their times.
TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    fx.Dir = MakeBenchFolder();
    for (const char* v : {"OXR_COMMON_APPDATA", "OXR_COMMON_DOCUMENTS", "OXR_MY_DOCUMENTS"})
      setenv(v, (fx.Dir + "/" + v).c_str(), 1);
    // The IDs 1 to 100 are the ones the actions below compute as 1 + i % 100, and groups 0 and 1
    // are the ones they address.
    for (uint16_t id = 1; id <= 100; ++id) {
      auto m = std::make_unique<THardware_Module>(1, id, id);
      m->Caption = "Unit " + std::to_string(id);
      m->Groups[0] = std::make_unique<TZarizeni>(ikDO, 8);
      m->Groups[1] = std::make_unique<TZarizeni>(ikAO, 2);
      for (auto& g : m->Groups)
        if (g) g->Used = true;
      fx.Modules.push_back(std::move(m));
    }
    fx.Modules.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID));
    fx.Ini = std::make_unique<TMemIniFile>(fx.Dir + "/project.oxr");
    fx.Form = std::make_unique<TfrmEventsManager>(nullptr, TEventsManagerMain{&fx.Modules, "", nullptr}, BenchContext());
    // The stub stands in before Setup and the later fills, so that none of them runs the real
    // count.
    fx.Form->Manager.Count = [](TEventsManager&, TMessageTarget*, std::vector<std::string>*) { return true; };
    fx.Form->Setup(fx.Ini.get());
    // Two events, so that the benchmark can switch between them.
    for (int e = 0; e < 2; ++e) {
      auto event = std::make_unique<TMasterEventList>(true);
      event->Caption = "Event " + std::to_string(e);
      for (int i = 0; i < kActions; ++i) {
        auto a = std::make_unique<TEventAction>();
        const uint16_t id = static_cast<uint16_t>(1 + i % 100);
        // Each kind gets 100 of the 500 actions. For example, i = 5 gives unit 6, group 0, index
        // 5, and i = 6 gives unit 7, group 1, index 0.
        switch (i % 5) {
          case 0: a->Code = et_SA_IMP_D; a->TargetIO = TIOAddress::Make(id, 0, i % 8).FileValue(); break;
          case 1: a->Code = et_DMR_LEVEL; a->TargetIO = TIOAddress::Make(id, 1, 0).FileValue(); a->Level = 42.5f; break;
          case 2: a->Code = et_TIM_STA; a->TargetIO = TIOAddress::Make(kSystemModuleID, 2, i % 32).FileValue(); break;
          case 3: a->Code = et_SA_ON + EventGroupFormBit; a->TargetIO = 7; break;
          // No unit has the ID 999, so this target is one the project does not hold.
          default: a->Code = et_SA_ON; a->TargetIO = TIOAddress::Make(999, 0, 0).FileValue(); break;
        }
        // As 2 and 5 share no factor, half the actions of each kind carry the condition.
        a->UseCondition = i % 2 == 0;
        event->Actions.push_back(std::move(a));
      }
      fx.Form->Manager.Events.push_back(std::move(event));
    }
    // The events were pushed straight into the manager, so its rows are made from them first and
    // the form told afterwards.
    fx.Form->Manager.FillRows();
    fx.Form->RowsChanged();
    fx.Form->resize(1000, 700);
    fx.Form->show();
    QApplication::processEvents();
    return fx;
  }();
  return f;
}

void BM_ActionRows(benchmark::State& state) {
  TfrmEventsManager& form = *Fixture().Form;
  int i = 0;
  for (auto _ : state) {
    // Goes 1, 0, 1 and so on, so that within a run no iteration selects the event the one before
    // it selected.
    i = 1 - i;
    if (form.SelectEvent(form.Manager.Rows[i]->GUID).empty()) state.SkipWithError("not found");
    // repaint() paints before it returns, where update() would leave the paint to the event loop,
    // outside the measured work.
    form.lvUdalostiSeznamPovelu->viewport()->repaint();
  }
  state.counters["rows"] = form.lvUdalostiSeznamPovelu->model()->rowCount();
}

BENCHMARK(BM_ActionRows)->Unit(benchmark::kMillisecond)->Repetitions(3);
}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Fixture();
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  // The fixture is static and outlives main's locals, so the form is destroyed here, while the
  // QApplication still exists.
  Fixture().Form.reset();
  std::error_code ec;
  std::filesystem::remove_all(Fixture().Dir, ec);
  if (!ran) return 1;
  const double best = reporter.Best("BM_ActionRows");
  std::printf("event_action_rows: best %.2f ms for %d actions\n", best * 1e3, kActions);
  // A best time of zero or less counts as a benchmark that did not run, and fails like a slow one.
  if (best <= 0 || best > kFrame) {
    std::fprintf(stderr, "event_action_rows: the rows %s the 16 ms frame\n", best <= 0 ? "did not run within" : "miss");
    return 1;
  }
  return 0;
}
