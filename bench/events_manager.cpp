// The events manager's own work over a large project, 2,000 events of 20 actions, on the offscreen
// platform: filling the list as set-up does, selecting an event, the row update of a caption edit,
// and sorting, each with the list repainted. Reading the file and the memory count are kept out.
// Goal: each under one frame of 16 ms.
#include <benchmark/benchmark.h>

#include "bench/BenchContext.h"
#include "bench/OffscreenApplication.h"
#include "bench/BenchFolder.h"
#include "bench/BestTimes.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/automation/Frm_eventsmanager.h"

namespace {
constexpr int kEvents = 2000;
constexpr int kActions = 20;
constexpr double kFrame = 0.016;

struct TFixture {
  std::string Dir;
  std::unique_ptr<TMemIniFile> Ini;
  std::unique_ptr<TfrmEventsManager> Form;
};

// Built at the first call and kept for all four benchmarks, which therefore work on the same form
// and find it as the one before left it.
TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    fx.Dir = MakeBenchFolder();
    // Set before the form is made, so that whatever reads these variables from then on gets a path
    // inside the benchmark's own folder.
    for (const char* v : {"OXR_COMMON_APPDATA", "OXR_COMMON_DOCUMENTS", "OXR_MY_DOCUMENTS"})
      setenv(v, (fx.Dir + "/" + v).c_str(), 1);
    fx.Ini = std::make_unique<TMemIniFile>(fx.Dir + "/project.oxr");
    fx.Form = std::make_unique<TfrmEventsManager>(nullptr, TEventsManagerMain{}, BenchContext());
    // Replaced ahead of Setup, so that neither it nor a later refill spends time on the real
    // count.
    fx.Form->Manager.Count = [](TEventsManager&, TMessageTarget*, std::vector<std::string>*) { return true; };
    fx.Form->Setup(fx.Ini.get());
    for (int i = 0; i < kEvents; ++i) {
      auto e = std::make_unique<TMasterEventList>(true);
      // 7919 shares no factor with 2,000, so each number from 0 to 1999 comes once, out of order:
      // i = 1 gives 1919, i = 2 gives 1838.
      e->Caption = "Event " + std::to_string((i * 7919) % kEvents);
      e->LogEvent = i % 3 == 0;
      e->CanUseOnWWW = i % 5 == 0;
      for (int a = 0; a < kActions; ++a) e->Actions.push_back(std::make_unique<TEventAction>());
      fx.Form->Manager.Events.push_back(std::move(e));
    }
    // Rows first, then the form: RowsChanged has to find the rows of the events just added.
    fx.Form->Manager.FillRows();
    fx.Form->RowsChanged();
    fx.Form->resize(1000, 700);
    fx.Form->show();
    // Lets the events of the show run here, so that the first, cold paint is not timed.
    QApplication::processEvents();
    return fx;
  }();
  return f;
}

// Paints the list at once, so that the cost falls inside the iteration that caused it.
void Repaint(TfrmEventsManager& form) { form.tvSeznamUdalosti->viewport()->repaint(); }

void BM_ListFill(benchmark::State& state) {
  TfrmEventsManager& form = *Fixture().Form;
  for (auto _ : state) {
    form.Manager.FillRows();
    form.RowsChanged();
    Repaint(form);
  }
}

void BM_SelectEvent(benchmark::State& state) {
  TfrmEventsManager& form = *Fixture().Form;
  int i = 0;
  for (auto _ : state) {
    // 997 shares no factor with 2,000, so the steps reach every row before one repeats: 997, 1994,
    // 991 and so on.
    i = (i + 997) % kEvents;
    if (form.SelectEvent(form.Manager.Rows[i]->GUID).empty()) state.SkipWithError("not found");
    Repaint(form);
  }
}

void BM_CaptionEdit(benchmark::State& state) {
  TfrmEventsManager& form = *Fixture().Form;
  // Selected before the loop, so that only the edit and its row update are timed.
  form.SelectEvent(form.Manager.Rows[kEvents / 2]->GUID);
  int n = 0;
  for (auto _ : state) {
    // The number grows with each iteration, so that every edit in a run really changes the
    // caption.
    const QString text = QStringLiteral("Renamed %1").arg(++n);
    form.edtEventName->setText(text);
    // QLineEdit emits textEdited only for the user's typing, not for setText, so the signal is
    // sent by hand to make the form take the text as an edit.
    emit form.edtEventName->textEdited(text);
    Repaint(form);
  }
}

void BM_Sort(benchmark::State& state) {
  TfrmEventsManager& form = *Fixture().Form;
  int n = 0;
  for (auto _ : state) {
    // New captions are given with the clock stopped: the time holds the sort and the repaint
    // alone, and the sort does not meet the order it has just made.
    state.PauseTiming();
    for (TMasterEventList* e : form.Manager.Rows) e->Caption = "Event " + std::to_string((++n * 7919) % kEvents);
    state.ResumeTiming();
    form.mniSortClick();
    Repaint(form);
  }
}

// The benchmarks run in the order they are registered, so the two that change captions come after
// the fill and the selection.
BENCHMARK(BM_ListFill)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_SelectEvent)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_CaptionEdit)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond)->Repetitions(3);
}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Fixture();
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  // The form must go before the QApplication, which ends with main, while the static fixture would
  // live longer. This is done before the check of the run, so that a failed run cleans up too.
  Fixture().Form.reset();
  std::error_code ec;
  // With the error code given, a folder that cannot be removed neither throws nor changes the
  // result.
  std::filesystem::remove_all(Fixture().Dir, ec);
  if (!ran) return 1;
  int missed = 0;
  // These names must match the registered functions, as the best times are looked up by them.
  for (const char* name : {"BM_ListFill", "BM_SelectEvent", "BM_CaptionEdit", "BM_Sort"}) {
    const double best = reporter.Best(name);
    std::printf("events_manager: %s best %.2f ms of %d events\n", name, best * 1e3, kEvents);
    if (best <= 0 || best > kFrame) {
      std::fprintf(stderr, "events_manager: %s %s the 16 ms frame\n", name, best <= 0 ? "did not run within" : "misses");
      // Counted rather than returned at once, so that all four results are printed before the exit
      // code tells of a miss.
      ++missed;
    }
  }
  return missed ? 1 : 0;
}
