// The main window's live refresh of a plan of 500 objects bound to points of digital, analogue and
// thermometer groups, on the offscreen platform: each object's state and value are found in image
// pages already read and the system block, stored and drawn again. The page read that follows on
// the link is outside the figure, as is the panel's painting (plan_refresh measures that). Goal:
// under 5 ms a refresh.
#include <benchmark/benchmark.h>

#include "bench/OffscreenApplication.h"
#include "bench/BestTimes.h"

#include <QApplication>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/LiveRefresh.h"
#include "app/PlanView.h"
#include "model/Hardware.h"
#include "plans/PlanFile.h"
#include "plans/PlanObjectType.h"

namespace {
constexpr int kObjects = 500;
constexpr double kGoalSeconds = 0.005;

struct TFixture {
  TWorkspace Ws;
  std::array<std::array<uint8_t, IMAGE_PAGE_READ>, IMAGE_PAGES> Inputs{}, Outputs{};
  std::array<uint8_t, SYSTEM_BLOCK_SIZE> System{};
  TLiveSource Source;
};

TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    // One module per ten objects: a DI, a DO, an AO and a thermometer group, placed in the image.
    const int32_t kinds[] = {ikDI, ikDO, ikAO, ikTHERM};
    const int modules = kObjects / 10;
    for (int m = 0; m < modules; ++m) {
      auto module = std::make_unique<THardware_Module>(0, m + 1, static_cast<uint16_t>(m + 1));
      for (int g = 0; g < 4; ++g) {
        module->Groups[g] = std::make_unique<TZarizeni>(kinds[g], 16);
        module->Groups[g]->Used = true;
        module->Groups[g]->Area = kinds[g] == ikDI || kinds[g] == ikTHERM ? paX : paY;
        module->Groups[g]->Address = (m * 4 + g) * 64 % 8000;
      }
      fx.Ws.HardwareList.push_back(std::move(module));
    }
    fx.Ws.PlanPicture = QImage(1600, 1200, QImage::Format_RGB32);
    fx.Ws.PlanPicture.fill(Qt::white);
    const int32_t types[] = {otBulb, otFlourtube, otFan, otSwitch, otThermo};
    const uint8_t groups[] = {1, 1, 1, 0, 3};
    for (int i = 0; i < kObjects; ++i) {
      const int32_t type = types[i % 5];
      TMyOXR_Image* o = CreatePlanObject(fx.Ws.PlanObjects, fx.Ws.PlanGraphics, "", type);
      o->PlanLeft = (i % 25) * 60;
      o->PlanTop = (i / 25) * 55;
      const uint8_t group = i % 10 == 2 ? 2 : groups[i % 5];  // every tenth object on the AO group
      o->Address = TIOAddress::Make(static_cast<uint16_t>(i / 10 + 1), group, static_cast<uint8_t>(i % 16));
      if (type == otSwitch) {
        o->ObjCaption = "Room {$VAL$}";
        o->ShowValue = true;
      }
    }
    RenderAllPlanObjects(fx.Ws);
    fx.Source.SystemBlock = fx.System.data();
    fx.Source.InputPage = [&in = fx.Inputs](std::size_t page) { return page < IMAGE_PAGES ? in[page].data() : nullptr; };
    fx.Source.OutputPage = [&out = fx.Outputs](std::size_t page) {
      return page < IMAGE_PAGES ? out[page].data() : nullptr;
    };
    fx.Source.ReadRegisters = [](uint32_t, std::size_t length, uint8_t* out) {
      std::memset(out, 0, length);
      return true;
    };
    return fx;
  }();
  return f;
}

// New bytes in every page, as a page read would leave them.
void Shift(TFixture& f, int round) {
  for (std::size_t p = 0; p < IMAGE_PAGES; ++p)
    for (std::size_t b = 0; b < IMAGE_PAGE_READ; ++b) {
      f.Inputs[p][b] = static_cast<uint8_t>(round * 31 + p * 7 + b);
      f.Outputs[p][b] = static_cast<uint8_t>(round * 17 + p * 5 + b * 3);
    }
}

void BM_LiveRefresh(benchmark::State& state) {
  TFixture& f = Fixture();
  int round = 0;
  std::size_t refreshed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Shift(f, ++round);
    state.ResumeTiming();
    const TLiveRefresh r = RefreshPlanObjects(f.Ws, f.Source);
    refreshed = 0;
    for (const TLiveValue& v : r.Pass.Values) refreshed += v.Refreshed ? 1 : 0;
  }
  if (refreshed != static_cast<std::size_t>(kObjects)) state.SkipWithError("not every object was bound");
}

BENCHMARK(BM_LiveRefresh)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Fixture();
  TBestTimes reporter;
  if (!RunWithBestTimes(argc, argv, reporter)) return 1;
  const double refresh = reporter.Best("BM_LiveRefresh");
  if (refresh <= 0) {
    std::fprintf(stderr, "live_refresh: the benchmark did not run\n");
    return 1;
  }
  std::printf("live_refresh: a refresh of %d bound objects %.2f ms (goal %.1f ms)\n", kObjects, refresh * 1e3,
              kGoalSeconds * 1e3);
  return refresh < kGoalSeconds ? 0 : 1;
}
