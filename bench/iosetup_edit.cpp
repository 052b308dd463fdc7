// One edit on the IO editor's binary input page over a large project on the offscreen platform:
// 288 units (three masters, lines 0, 1 and RF, 32 units each, every group used) and the system
// module, every binary input selected; a tick of "Balanced" is stored into every selected record,
// the rows' option texts are written and the list repaints. No controller: nothing goes on a wire.
// Goal: the best edit under one frame of 16 ms.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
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
constexpr int kTypes[] = {3127, 3104, 3133, 3148, 3107, 3102};

struct TFixture {
  std::string Dir;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;
  std::unique_ptr<TfrmIOSetup> Form;
};

TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    fx.Dir = MakeBenchFolder();
    for (const char* v : {"OXR_COMMON_APPDATA", "OXR_COMMON_DOCUMENTS", "OXR_MY_DOCUMENTS"})
      setenv(v, (fx.Dir + "/" + v).c_str(), 1);
    WriteFileAtomic(fx.Dir + "/project.oxr", "[SETUP]\r\nNAME=bench\r\n");
    fx.Ini = std::make_unique<TMemIniFile>(fx.Dir + "/project.oxr");
    uint16_t id = 1;
    for (int master = 0; master < 3; ++master)
      for (int line = 0; line < 3; ++line)
        for (int unit = 0; unit < 32; ++unit, ++id) {
          auto m = std::make_unique<THardware_Module>(kTypes[id % 6], unit + 1, id);
          m->Caption = "Unit " + std::to_string(id);
          m->MasterIndex = uint8_t(master);
          m->Line = uint8_t(line);
          for (auto& g : m->Groups)
            if (g) g->Used = true;
          fx.Hardware.push_back(std::move(m));
        }
    auto system = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    system->Caption = "System";
    fx.Hardware.push_back(std::move(system));
    fx.Form = std::make_unique<TfrmIOSetup>(nullptr, nullptr);
    fx.Form->Setup(fx.Ini.get(), &fx.Hardware, nullptr, alAdmin);
    fx.Form->show();
    fx.Form->resize(fx.Form->minimumSize());
    fx.Form->lvSeznamVstupy->selectAll();
    QApplication::processEvents();
    return fx;
  }();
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
