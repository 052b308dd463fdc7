// A live refresh of a plan of 500 objects on the offscreen platform: each bound object gets a new
// State and Value, is drawn again, and the plan panel repaints. Showing the plan, the first drawing
// and the exchange with the controller are outside the figure. Goal: under 5 ms a refresh.
#include <benchmark/benchmark.h>

#include "bench/OffscreenApplication.h"
#include "bench/BestTimes.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/PlanPanel.h"
#include "app/PlanView.h"
#include "model/Hardware.h"
#include "plans/PlanFile.h"
#include "plans/PlanObjectType.h"

namespace {
constexpr int kObjects = 500;
constexpr double kGoalSeconds = 0.005;

// Window owns the panel through Qt's parent link; Panel is a plain pointer that is no longer valid
// once Window is reset.
struct TFixture {
  TWorkspace Ws;
  std::unique_ptr<QWidget> Window;
  TPlanPanel* Panel = nullptr;
};

// Built once, on the first call, which main makes only after the application exists, since widgets
// need one.
TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    auto module = std::make_unique<THardware_Module>(0, 1, 1);
    // The order matters: an object's group number below is an index into this list, so 2 is ikDI
    // and 3 is ikTHERM.
    const int32_t kinds[] = {ikAO, ikDO, ikDI, ikTHERM};
    for (int g = 0; g < 4; ++g) {
      module->Groups[g] = std::make_unique<TZarizeni>(kinds[g], 16);
      module->Groups[g]->Used = true;
    }
    fx.Ws.HardwareList.push_back(std::move(module));
    fx.Ws.PlanPicture = QImage(1600, 1200, QImage::Format_RGB32);
    fx.Ws.PlanPicture.fill(Qt::white);
    const int32_t types[] = {otBulb, otFlourtube, otFan, otSwitch, otThermo, otLabel, otDoor};
    for (int i = 0; i < kObjects; ++i) {
      const int32_t type = types[i % 7];
      TMyOXR_Image* o = CreatePlanObject(fx.Ws.PlanObjects, fx.Ws.PlanGraphics, "", type);
      // 25 columns by 20 rows: object 499 lands at 1440, 1045, still inside the 1600 x 1200
      // picture.
      o->PlanLeft = (i % 25) * 60;
      o->PlanTop = (i / 25) * 55;
      // Types other than switch, door and thermo alternate between groups 0 and 1: object 7, a
      // bulb, gets group 1, point 7. Labels get no address, so the refresh loop passes over them.
      const uint8_t group = type == otSwitch || type == otDoor ? 2 : type == otThermo ? 3 : i % 2;
      if (type != otLabel) o->Address = TIOAddress::Make(1, group, static_cast<uint8_t>(i % 16));
      if (type == otSwitch) {
        o->ObjCaption = "Room {$VAL$}";
        o->ShowValue = true;
      }
      if (type == otLabel) o->ObjCaption = "Hall " + std::to_string(i);
    }
    RenderAllPlanObjects(fx.Ws);
    fx.Window = std::make_unique<QWidget>();
    fx.Panel = new TPlanPanel(fx.Ws, fx.Window.get());
    fx.Panel->resize(1280, 900);
    fx.Window->resize(1300, 920);
    fx.Window->show();
    return fx;
  }();
  return f;
}

void BM_PlanRefresh(benchmark::State& state) {
  TFixture& f = Fixture();
  const TPlanRenderContext context = PlanRenderContext(f.Ws);
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (const auto& o : f.Ws.PlanObjects.Items()) {
      if (o->Address.IsNone()) continue;
      // PlanLeft is a multiple of 60, so State follows the round alone and every bound object
      // flips each time. Value moves by 7 modulo 100: at PlanTop 55, round 1 gives 62 and round 2
      // gives 69.
      o->State = (round + o->PlanLeft) % 2 != 0;
      o->Value = static_cast<float>((round * 7 + o->PlanTop) % 100);
      RenderPlanObject(o.get(), false, nullptr, context);
    }
    // repaint() paints before it returns, where update() would only queue the painting outside the
    // timed loop.
    f.Panel->repaint();
  }
}

BENCHMARK(BM_PlanRefresh)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Fixture();
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  // The fixture is static and outlives app, a local of main, so the window is released here, ahead
  // of every return.
  Fixture().Window.reset();  // a widget must go before the application does
  if (!ran) return 1;
  const double refresh = reporter.Best("BM_PlanRefresh");
  // Without this test a missing result of zero would count as meeting the goal.
  if (refresh <= 0) {
    std::fprintf(stderr, "plan_refresh: the benchmark did not run\n");
    return 1;
  }
  std::printf("plan_refresh: a refresh of %d objects %.2f ms (goal %.1f ms)\n", kObjects, refresh * 1e3,
              kGoalSeconds * 1e3);
  return refresh < kGoalSeconds ? 0 : 1;
}
