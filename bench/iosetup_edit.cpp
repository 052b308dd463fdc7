// One edit on the IO editor's binary input page over a large project on the offscreen platform:
// 288 units (three masters, lines 0, 1 and RF, 32 units each, every group used) and the system
// module, every binary input selected; a tick of "Balanced" is stored into every selected record,
// the rows' option texts are written and the list repaints. No controller: nothing goes on a wire.
// Goal: the best edit under one frame of 16 ms.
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

using TFixture = TIOSetupBenchProject;

TFixture& Fixture() {
  static TFixture f;
  // Once: the end of main releases the form and then asks for the folder.
  static const bool filled = [] {
    FillIOSetupBenchProject(f);
    f.Form->lvSeznamVstupy->selectAll();
    QApplication::processEvents();
    return true;
  }();
  (void)filled;
  return f;
}

void BM_TickBalanced(benchmark::State& state) {
  TfrmIOSetup& form = *Fixture().Form;
  for (auto _ : state) {
    form.chkVstupVyvazeny->setChecked(!form.chkVstupVyvazeny->isChecked());
    form.lvSeznamVstupy->viewport()->repaint();
  }
}
}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Fixture();
  benchmark::RegisterBenchmark("BM_TickBalanced", BM_TickBalanced)->Unit(benchmark::kMillisecond)->Repetitions(3);
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  const int rows = Fixture().Form->PointListModel(TPointList::Inputs)->RowCount();
  const int selected = static_cast<int>(Fixture().Form->PointSelection(TPointList::Inputs).Selected.size());
  Fixture().Form.reset();
  std::error_code ec;
  std::filesystem::remove_all(Fixture().Dir, ec);
  if (!ran) return 1;
  const double best = reporter.Best("BM_TickBalanced");
  std::printf("iosetup_edit: best %.2f ms (%d of %d binary input rows selected)\n", best * 1e3, selected, rows);
  if (best <= 0 || best > kFrame) {
    std::fprintf(stderr, "iosetup_edit: the edit %s the 16 ms frame\n", best <= 0 ? "did not run within" : "misses");
    return 1;
  }
  return 0;
}
