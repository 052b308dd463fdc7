// The IO picker's refill on one keystroke in its text filter over a large project, 250 modules of
// 64 points (16,000 points), on the offscreen platform: the rows made again and the list repainted.
// Making the project is kept out. Goal: under one frame of 16 ms.
#include <benchmark/benchmark.h>

#include "bench/BestTimes.h"
#include "bench/OffscreenApplication.h"

#include <QApplication>
#include <cstdio>
#include <memory>

#include "common/Globals.h"
#include "ui/common/Frm_selectio.h"

namespace {
constexpr int kModules = 250;
constexpr double kFrame = 0.016;

struct TFixture {
  THardwareList Modules;
  std::unique_ptr<TfrmSelectIO> Form;
};

TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    for (int i = 0; i < kModules; ++i) {
      const auto id = static_cast<uint16_t>(i + 1);
      auto m = std::make_unique<THardware_Module>(1, id, id);
      m->Caption = "Unit " + std::to_string(i + 1);
      m->Groups[0] = std::make_unique<TZarizeni>(ikDI, 32);
      m->Groups[0]->Caption = "Inputs";
      m->Groups[1] = std::make_unique<TZarizeni>(ikDO, 32);
      m->Groups[1]->Caption = "Relays";
      for (auto& g : m->Groups)
        if (g) g->Used = true;
      fx.Modules.push_back(std::move(m));
    }
    SelectIOTextFilter.clear();
    SelectIOUnitFilter.clear();
    fx.Form = std::make_unique<TfrmSelectIO>(nullptr);
    const TIOAddress current = TIOAddress::Make(kModules / 2, 1, 3);
    fx.Form->Setup(&fx.Modules, kPickAnyKind, &current, false, false);
    fx.Form->resize(600, 700);
    fx.Form->show();
    QApplication::processEvents();
    return fx;
  }();
  return f;
}

// Every other keystroke empties the filter, so that half the runs list all 16,000 points.
void BM_TextFilterKeystroke(benchmark::State& state) {
  TfrmSelectIO& form = *Fixture().Form;
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    form.edtCaption->setText(typed ? QStringLiteral("IN") : QString());
    form.lvSeznamZarizeni->viewport()->repaint();
  }
  state.counters["rows"] = form.lvSeznamZarizeni->model()->rowCount();
}

BENCHMARK(BM_TextFilterKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(3);
}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Fixture();
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  Fixture().Form.reset();
  if (!ran) return 1;
  const double best = reporter.Best("BM_TextFilterKeystroke");
  std::printf("io_picker_filter: best %.2f ms over %d points\n", best * 1e3, kModules * 64);
  if (best <= 0 || best > kFrame) {
    std::fprintf(stderr, "io_picker_filter: the keystroke %s the 16 ms frame\n", best <= 0 ? "did not run within" : "misses");
    return 1;
  }
  return 0;
}
