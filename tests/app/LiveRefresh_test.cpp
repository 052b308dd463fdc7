// The shown plan's objects refreshed from image pages, and drawn again on request.
#include "app/LiveRefresh.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <array>

#include "app/Frm_main.h"
#include "app/PlanView.h"
#include "model/Hardware.h"
#include "plans/PlanFile.h"
#include "plans/PlanObjectType.h"
#include "plans/PlanRender.h"
#include "platform/Messages.h"
#include "tests/app/OffLineConnect.h"

namespace {
// Module 1 with one used group of the kind at that image address, and a plan picture to draw on.
void ModuleWithGroup(TWorkspace& ws, std::size_t group, int32_t kind, int32_t points, int32_t area, int32_t address) {
  auto module = std::make_unique<THardware_Module>(0, 1, 1);
  module->Groups[group] = std::make_unique<TZarizeni>(kind, points);
  module->Groups[group]->Used = true;
  module->Groups[group]->Area = area;
  module->Groups[group]->Address = address;
  ws.HardwareList.push_back(std::move(module));
  ws.PlanPicture = QImage(400, 300, QImage::Format_RGB32);
}

// A module with a DO group at image address 410 (page 2, offset 10) and a bulb on its point 3.
TMyOXR_Image* BulbOnOutput(TWorkspace& ws) {
  ModuleWithGroup(ws, 1, ikDO, 16, paY, 410);
  TMyOXR_Image* bulb = CreatePlanObject(ws.PlanObjects, ws.PlanGraphics, "", otBulb);
  bulb->Address = TIOAddress::Make(1, 1, 3);
  TMyOXR_Image* label = CreatePlanObject(ws.PlanObjects, ws.PlanGraphics, "", otLabel);
  label->ObjCaption = "Hall";
  RenderAllPlanObjects(ws);
  return bulb;
}
}  // namespace

TEST(LiveRefresh, BoundObjectsTakeTheirBitAndAreDrawnAgain) {
  TWorkspace ws;
  TMyOXR_Image* bulb = BulbOnOutput(ws);
  std::array<std::array<uint8_t, IMAGE_PAGE_READ>, IMAGE_PAGES> outputs{}, inputs{};
  TLiveSource source;
  source.InputPage = [&inputs](std::size_t p) { return inputs[p].data(); };
  source.OutputPage = [&outputs](std::size_t p) { return outputs[p].data(); };
  const QImage off = bulb->Picture;
  outputs[2][10] = 0x08;  // point 3 on
  const TLiveRefresh r = RefreshPlanObjects(ws, source);
  ASSERT_EQ(r.Objects.size(), 2u);
  EXPECT_EQ(r.Objects[0], bulb);
  EXPECT_TRUE(r.Pass.Values[0].Refreshed);
  EXPECT_FALSE(r.Pass.Values[1].Refreshed) << "a label is bound to nothing";
  EXPECT_TRUE(bulb->State);
  EXPECT_NE(bulb->Picture, off) << "drawn in its on state";
  EXPECT_TRUE(r.Pass.Bound);
  EXPECT_EQ(r.Pass.MinAddr, 410u);
  EXPECT_EQ(r.Pass.MaxAddr, 410u);
  ASSERT_EQ(r.Redrawn.size(), 1u) << "only the bulb changed";
  EXPECT_EQ(r.Redrawn[0], QRect(bulb->PlanLeft, bulb->PlanTop, bulb->Picture.width(), bulb->Picture.height()));
  const QImage on = bulb->Picture;
  bulb->Picture.fill(Qt::red);  // marks a picture drawn again
  EXPECT_TRUE(RefreshPlanObjects(ws, source).Redrawn.empty()) << "nothing changed, nothing drawn";
  EXPECT_EQ(bulb->Picture.pixelColor(0, 0), QColor(Qt::red));
  outputs[2][10] = 0x04;
  EXPECT_EQ(RefreshPlanObjects(ws, source).Redrawn.size(), 1u);
  EXPECT_FALSE(bulb->State);
  EXPECT_EQ(bulb->Picture, off);
}

// A value read from bytes that make no number is drawn once, not at every refresh.
TEST(LiveRefresh, AValueThatIsNoNumberIsDrawnOnce) {
  TWorkspace ws;
  ModuleWithGroup(ws, 0, ikTHERM, 4, paX, 20);
  TMyOXR_Image* thermo = CreatePlanObject(ws.PlanObjects, ws.PlanGraphics, "", otThermo);
  thermo->Address = TIOAddress::Make(1, 0, 0);
  RenderAllPlanObjects(ws);
  std::array<std::array<uint8_t, IMAGE_PAGE_READ>, IMAGE_PAGES> outputs{}, inputs{};
  for (int b = 0; b < 4; ++b) inputs[0][20 + b] = 0xFF;  // a quiet NaN whichever the byte order
  TLiveSource source;
  source.InputPage = [&inputs](std::size_t p) { return inputs[p].data(); };
  source.OutputPage = [&outputs](std::size_t p) { return outputs[p].data(); };
  EXPECT_EQ(RefreshPlanObjects(ws, source).Redrawn.size(), 1u);
  EXPECT_TRUE(RefreshPlanObjects(ws, source).Redrawn.empty());
}

TEST(ObjectRedraw, OnlyAnObjectOfTheShownPlanIsDrawn) {
  TfrmMain main;
  WorkOffLine(main);
  TMyOXR_Image* bulb = BulbOnOutput(main.Ws);
  bulb->Picture = QImage();
  main.WndProc({WM_OBJECT_REDRAW, reinterpret_cast<uintptr_t>(bulb), 0});
  EXPECT_FALSE(bulb->Picture.isNull());

  TMyOXR_Image gone;
  main.WndProc({WM_OBJECT_REDRAW, reinterpret_cast<uintptr_t>(&gone), 0});
  EXPECT_TRUE(gone.Picture.isNull()) << "an object of no shown plan is left alone";
  main.WndProc({WM_OBJECT_REDRAW, 0, 0});

  // A posted notice reaches the window through its message target.
  bulb->Picture = QImage();
  main.MainTarget()->Post(WM_OBJECT_REDRAW, reinterpret_cast<uintptr_t>(bulb), 0);
  QApplication::processEvents();
  EXPECT_FALSE(bulb->Picture.isNull());
}
