// One live-value notice of the IO editor on its binary-input page over the 289-unit project (288
// units and the system module, every group used and placed in the input image), the window at its
// smallest size, on the offscreen platform. The image pages are read from a virtual controller on a
// loopback port before timing; the figure is the notice's own work: the visible rows' state texts
// from those pages written into the list's model, and the slots' image ranges. Goal: best under 5 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/BestTimes.h"
#include "bench/ConnectedController.h"
#include "bench/IOSetupBenchProject.h"
#include "bench/OffscreenApplication.h"
#include "link/CommAccess.h"
#include "online/IOSetupLiveValues.h"
#include "platform/Tick.h"

namespace {
constexpr double kGoal = 0.005;

TIOSetupBenchProject& Fixture() {
  static TIOSetupBenchProject f;
  static const bool filled = [] {
    FillIOSetupBenchProject(f);
    return true;
  }();
  (void)filled;
  return f;
}

// Every input group placed one after another from address 0, as a generated program lays them out.
void PlaceInputs(THardwareList& hardware) {
  int32_t next = 0;
  for (auto& m : hardware)
    for (auto& g : m->Groups) {
      if (!g || g->InputSize == 0 || g->OutputSize != 0) continue;
      if (next + g->InputSize > static_cast<int32_t>(TImageSlots::kImageBytes)) return;
      g->Area = paX;
      g->Address = next;
      next += g->InputSize;
    }
}

TConnectedController* Controller = nullptr;
std::array<uint8_t, SYSTEM_BLOCK_SIZE> System{};

void BM_BinaryInputNotice(benchmark::State& state) {
  TfrmIOSetup& form = *Fixture().Form;
  TIOLiveSource source = IOLiveSourceOf(Controller->Thread, System);
  // The pages as read and with every bit turned, taken in turn, so that each notice changes every
  // visible row's text as a busy installation would.
  std::array<std::vector<std::vector<uint8_t>>, 2> pages;
  for (std::size_t p = 0; p < IMAGE_PAGES; ++p) {
    const uint8_t* read = Controller->Thread.InputImage(p);
    std::vector<uint8_t> bytes(read, read + IMAGE_PAGE_READ);
    pages[0].push_back(bytes);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(~b);
    pages[1].push_back(bytes);
  }
  int turn = 0;
  source.InputPage = [&](std::size_t p) { return p < IMAGE_PAGES ? pages[static_cast<std::size_t>(turn)][p].data() : nullptr; };
  std::size_t ranges = 0;
  for (auto _ : state) {
    turn ^= 1;
    TImageSlots image;
    form.ShowLiveValues(source, image);
    ranges = image.Ranges().size();
    benchmark::DoNotOptimize(ranges);
  }
  state.counters["ranges"] = static_cast<double>(ranges);
}
}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  TConnectedController controller;
  if (const std::string why = controller.Start(); !why.empty()) {
    std::fprintf(stderr, "iosetup_live: %s\n", why.c_str());
    return 1;
  }
  Controller = &controller;
  TIOSetupBenchProject& f = Fixture();
  PlaceInputs(f.Hardware);
  f.Form->pgcMainSetup->setCurrentWidget(f.Form->tsInputs);
  f.Form->pgcInputs->setCurrentIndex(tsVstupy);
  QApplication::processEvents();
  // The pages the notice shows, read whole once under exclusive access.
  const uint32_t start = GetTickCount();
  while (!controller.Thread.InputImage(0) && TicksSince(start, GetTickCount()) < 5000) controller.Gui.Pump(5);
  {
    TCommAccess access(controller.Thread);
    if (!access.Granted() || !controller.Thread.ReadInputImage(0, TImageSlots::kImageBytes - 1, nullptr)) {
      std::fprintf(stderr, "iosetup_live: the image pages could not be read\n");
      return 1;
    }
  }
  benchmark::RegisterBenchmark("BM_BinaryInputNotice", BM_BinaryInputNotice)->Unit(benchmark::kMillisecond)->Repetitions(5);
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  const int rows = f.Form->PointListModel(TPointList::Inputs)->RowCount();
  f.Form.reset();
  controller.Thread.End(6000);
  std::error_code ec;
  std::filesystem::remove_all(f.Dir, ec);
  if (!ran) return 1;
  const double best = reporter.Best("BM_BinaryInputNotice");
  std::printf("iosetup_live: one notice best %.3f ms (%d binary input rows)\n", best * 1e3, rows);
  if (best <= 0 || best > kGoal) {
    std::fprintf(stderr, "iosetup_live: the notice %s 5 ms\n", best <= 0 ? "did not run within" : "misses");
    return 1;
  }
  return 0;
}
