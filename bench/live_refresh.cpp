// The main window's live refresh of a plan of 500 objects bound to points of digital, analogue and
// thermometer groups, on the offscreen platform, the whole work of the window: each object's state
// and value found in image pages already read and the system block, the objects whose shown state
// changed drawn again, and the panel painted where they lie. The page read that follows on the link
// is outside the figure. Three kinds of refresh alternate in every round: nothing changed, a few
// points changed (as between two refreshes of a running installation), every value changed.
// Goals, on the median: under 0.3 ms when nothing changed, under 2 ms for a few changes; the figure
// for every value changing (no installation changes all its points between two refreshes) is
// printed beside, for information, with no goal. Only the unchanged refresh gates the run: a few
// objects drawn again put part of the panel's painting on the toolkit's own worker threads, whose
// wake-ups cost what the host's scheduler charges, and the same code measured 1.4 to 3.7 ms on
// this machine within one day; that figure says whether it meets its goal and does not gate.
#include <benchmark/benchmark.h>

#include "bench/OffscreenApplication.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/LiveRefresh.h"
#include "app/PlanPanel.h"
#include "app/PlanView.h"
#include "model/Hardware.h"
#include "plans/PlanFile.h"
#include "plans/PlanObjectType.h"

namespace {
constexpr int kObjects = 500;
constexpr double kGoalUnchanged = 0.0003;
constexpr double kGoalFewChanged = 0.002;
constexpr int kRounds = 60;

struct TFixture {
  TWorkspace Ws;
  std::array<std::array<uint8_t, IMAGE_PAGE_READ>, IMAGE_PAGES> Inputs{}, Outputs{};
  std::array<uint8_t, SYSTEM_BLOCK_SIZE> System{};
  TLiveSource Source;
  std::unique_ptr<QWidget> Window;
  TPlanPanel* Panel = nullptr;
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
    fx.Source.ReadRegisters = [](uint32_t, std::size_t length, uint8_t* out) -> TStatus {
      std::memset(out, 0, length);
      return {};
    };
    fx.Window = std::make_unique<QWidget>();
    fx.Panel = new TPlanPanel(fx.Ws, fx.Window.get());
    fx.Panel->resize(1280, 900);
    fx.Window->resize(1300, 920);
    fx.Window->show();
    QApplication::processEvents();
    return fx;
  }();
  return f;
}

// New bytes in every page, as a page read would leave them.
void ShiftAll(TFixture& f, int round) {
  for (std::size_t p = 0; p < IMAGE_PAGES; ++p)
    for (std::size_t b = 0; b < IMAGE_PAGE_READ; ++b) {
      f.Inputs[p][b] = static_cast<uint8_t>(round * 31 + p * 7 + b);
      f.Outputs[p][b] = static_cast<uint8_t>(round * 17 + p * 5 + b * 3);
    }
}

// The outputs of every fifth module turned over: about one object in ten changes.
void ShiftFew(TFixture& f, int round) {
  for (int m = round % 5; m < kObjects / 10; m += 5) {
    const int address = (m * 4 + 1) * 64 % 8000;  // the module's DO group, as the fixture places it
    const int page = address / IMAGE_PAGE_BYTES, offset = address % IMAGE_PAGE_BYTES;
    if (page >= static_cast<int>(IMAGE_PAGES) || offset + 1 >= static_cast<int>(IMAGE_PAGE_READ)) continue;
    f.Outputs[page][offset] = static_cast<uint8_t>(~f.Outputs[page][offset]);
    f.Outputs[page][offset + 1] = static_cast<uint8_t>(~f.Outputs[page][offset + 1]);
  }
}

// The window's refresh: the objects, then the panel painted where they changed.
std::size_t Refresh(TFixture& f) {
  const TLiveRefresh r = RefreshPlanObjects(f.Ws, f.Source);
  const QRegion dirty = f.Panel->PanelRegion(r.Redrawn);
  if (!dirty.isEmpty()) f.Panel->repaint(dirty);
  return r.Redrawn.size();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct TKind {
  const char* Name;
  void (*Change)(TFixture&, int);
  std::vector<double> Seconds;
  std::size_t Redrawn = 0;
};

}  // namespace

int main(int, char** argv) {
  TOffscreenApplication app(argv);
  TFixture& f = Fixture();
  TKind kinds[] = {{"nothing changed", nullptr, {}, 0},
                   {"a few points changed", ShiftFew, {}, 0},
                   {"every value changed", ShiftAll, {}, 0}};
  Refresh(f);  // the first refresh draws whatever differs from the plan's first drawing
  for (int round = 0; round < kRounds; ++round)
    for (int k = 0; k < 3; ++k) {
      TKind& kind = kinds[(round + k) % 3];  // each kind before and after each other in turn
      if (kind.Change) kind.Change(f, round + 1);
      // An unchanged refresh comes after a refresh of whatever the last kind changed.
      if (!kind.Change) Refresh(f);
      const auto start = std::chrono::steady_clock::now();
      kind.Redrawn = Refresh(f);
      kind.Seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  f.Window.reset();  // a widget must go before the application does
  const double unchanged = Median(kinds[0].Seconds), few = Median(kinds[1].Seconds), all = Median(kinds[2].Seconds);
  std::printf("live_refresh: %d bound objects, median of %d rounds: nothing changed %.3f ms (%zu drawn again; goal "
              "under %.1f ms), a few points changed %.3f ms (%zu drawn again; goal under %.1f ms), every value "
              "changed %.3f ms (%zu drawn again; for information)\n",
              kObjects, kRounds, unchanged * 1e3, kinds[0].Redrawn, kGoalUnchanged * 1e3, few * 1e3, kinds[1].Redrawn,
              kGoalFewChanged * 1e3, all * 1e3, kinds[2].Redrawn);
  std::printf("live_refresh: a few points changed %s\n",
              few < kGoalFewChanged ? "meets its goal" : "misses its goal on this machine, reported without a gate");
  if (kinds[0].Redrawn != 0 || kinds[1].Redrawn == 0) {
    std::fprintf(stderr, "live_refresh: the refresh drew %zu objects with nothing changed and %zu with a few\n",
                 kinds[0].Redrawn, kinds[1].Redrawn);
    return 1;
  }
  return unchanged < kGoalUnchanged ? 0 : 1;
}
