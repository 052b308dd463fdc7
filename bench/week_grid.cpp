// The week schedule grid's redraw in a drag: one pointer move over a program's day, the point moved
// and the whole picture drawn again, for a temperature and an on/off program. No controller read.
// Goal: each under one frame of 16 ms.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "automation/WeekGrid.h"
#include "bench/BestTimes.h"

namespace {

constexpr double kFrame = 0.016;

void DragRedraw(benchmark::State& state, uint32_t kind) {
  TCasovyProgram program(kind, false);
  TWeekGrid grid;
  grid.Program = &program;
  grid.Kind = kind;
  QImage picture(WeekGridWidth, WeekGridHeight, QImage::Format_RGB32);
  const TWeekGridStyle style;
  const int first = WeekGrid_MinuteX(kind == tpTeplota ? program.Days[0][3].TempTime : program.Days[0][3].OnOffTime);
  grid.MouseDown(first, 50);
  int x = first;
  int step = 1;
  for (auto _ : state) {
    x += step;
    if (x > 560 || x < 100) step = -step;
    const TWeekGridAnswer answer = grid.MouseMove(x, 50);
    grid.DrawTimeAxis(picture, grid.ActiveDay, answer.EditPoint, style);
    benchmark::DoNotOptimize(picture.constBits());
  }
  grid.MouseUp(TWeekGridButton::Left, x, 50);
}

void BM_DragTemperature(benchmark::State& state) { DragRedraw(state, tpTeplota); }
void BM_DragOnOff(benchmark::State& state) { DragRedraw(state, tpOnOff); }

BENCHMARK(BM_DragTemperature)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_DragOnOff)->Unit(benchmark::kMillisecond)->Repetitions(3);
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  TBestTimes reporter;
  if (!RunWithBestTimes(argc, argv, reporter)) return 1;
  int missed = 0;
  for (const char* name : {"BM_DragTemperature", "BM_DragOnOff"}) {
    const double best = reporter.Best(name);
    std::printf("week_grid: %s best %.3f ms\n", name, best * 1e3);
    if (best <= 0 || best > kFrame) {
      std::fprintf(stderr, "week_grid: %s %s the 16 ms frame\n", name, best <= 0 ? "did not run within" : "misses");
      ++missed;
    }
  }
  return missed ? 1 : 0;
}
