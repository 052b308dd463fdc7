/*
 * Checks editing on a plan: dragging and resizing, the choice of popup menu, links between plans,
 * the palette, and duplicating or removing objects. A drag is a PlanDragPress, which fixes the
 * mode and press point in TPlanDrag, followed by PlanDragMove calls that change the object itself.
 * The menu depends on the function block type, which ObjectBlockType looks up in the hardware. The
 * duplicate test goes through the plan's ini data and reads the objects back.
 */
#include "plans/PlanEditing.h"

#include <gtest/gtest.h>

#include "GuiApp.h"
#include "model/FBType.h"
#include "model/Hardware.h"
#include "plans/PlanFile.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObjectType.h"
#include "platform/IniFile.h"

namespace {

TMyOXR_Image Object(int32_t type, int left, int top, int width, int height) {
  TMyOXR_Image o;
  o.ObjType = type;
  o.PlanLeft = left;
  o.PlanTop = top;
  o.Width = width;
  o.Height = height;
  return o;
}

// New position is the old one plus pointer minus press point, cut to tens on the panel. First row:
// 40 + 18 - 5 = 53, cut to 50. With scroll 35: 135 - 35 = 100 on the panel, plus 17 is 117, cut to
// 110, and 110 + 35 = 145 on the plan. Last row: 2 - 10 - 5 = -13, which becomes -10 and not -20.
TEST(PlanDrag, AMoveSnapsThePanelPositionToTheGridUnlessFree) {
  struct TCase {
    int ScrollX, ScrollY;
    int Left, Top;  // plan position before
    int ToX, ToY;   // pointer inside the object after the press at (5, 5)
    bool Free;
    int WantLeft, WantTop;
  } cases[] = {
      {0, 0, 40, 30, 18, 27, false, 50, 50},
      {0, 0, 40, 30, 18, 27, true, 53, 52},
      // Scrolled by 35: the grid holds on the panel, the plan keeps the scroll's remainder.
      {35, 35, 135, 135, 22, 8, false, 145, 135},
      {35, 0, 135, 30, 22, 8, true, 152, 33},
      // Left of the panel's edge the cut goes toward zero.
      {0, 0, 2, 2, -10, -10, false, -10, -10},
  };
  for (const TCase& c : cases) {
    TMyOXR_Image o = Object(otBulb, c.Left, c.Top, 32, 47);
    TPlanDrag drag;
    PlanDragPress(drag, o, 5, 5);
    EXPECT_FALSE(drag.ResizeMode);
    EXPECT_TRUE(PlanDragMove(drag, o, c.ToX, c.ToY, c.Free, c.ScrollX, c.ScrollY));
    EXPECT_EQ(o.PlanLeft, c.WantLeft) << c.ToX << " free " << c.Free;
    EXPECT_EQ(o.PlanTop, c.WantTop) << c.ToY << " free " << c.Free;
    EXPECT_EQ(o.Width, 32);
  }
}

TEST(PlanDrag, ThePointerAtThePressPositionChangesNothing) {
  // The position is off the grid on purpose: a press without movement must not snap 41 to 40 or
  // report a change.
  TMyOXR_Image o = Object(otBulb, 41, 33, 32, 47);
  TPlanDrag drag;
  PlanDragPress(drag, o, 5, 5);
  EXPECT_FALSE(PlanDragMove(drag, o, 5, 5, false, 0, 0));
  EXPECT_EQ(o.PlanLeft, 41);
}

TEST(PlanDrag, TheCornerResizesFollowingThePointerNeverBelowTheSmallestSize) {
  TMyOXR_Image o = Object(otLabel, 100, 100, 40, 30);
  // The corner is the last five pixels both ways: for 40 by 30 it starts at x 35 and y 25, and
  // both conditions must hold.
  EXPECT_FALSE(InResizeCorner(o, 34, 29));
  EXPECT_FALSE(InResizeCorner(o, 39, 24));
  EXPECT_TRUE(InResizeCorner(o, 35, 25));
  TPlanDrag drag;
  PlanDragPress(drag, o, 36, 26);
  ASSERT_TRUE(drag.ResizeMode);
  EXPECT_TRUE(PlanDragMove(drag, o, 50, 40, false, 0, 0));
  // Pressed at 36,26 and moved to 50,40, both sides grow by 14: 40 to 54 and 30 to 44.
  EXPECT_EQ(o.Width, 54);
  EXPECT_EQ(o.Height, 44);
  // The press point follows the pointer while resizing; otherwise the next move would add the same
  // distance again.
  EXPECT_EQ(drag.MouseDownX, 50);
  EXPECT_EQ(o.PlanLeft, 100);
  // 54 + 3 - 50 = 7 and 44 + 2 - 40 = 6, so both sides stop at the smallest size of 20.
  EXPECT_TRUE(PlanDragMove(drag, o, 3, 2, false, 0, 0));
  EXPECT_EQ(o.Width, 20);
  EXPECT_EQ(o.Height, 20);
}

TEST(PlanDrag, WallUnitsAreMovedFromTheirCorner) {
  for (int32_t type : {otKVL80, otKVL40, otKVL20}) {
    TMyOXR_Image o = Object(type, 0, 0, 40, 40);
    TPlanDrag drag;
    // This point lies in the last five pixels of a 40 by 40 object, where other types resize. Here
    // the object moves instead: 0 + 49 - 39 = 10.
    PlanDragPress(drag, o, 39, 39);
    EXPECT_FALSE(drag.ResizeMode) << type;
    PlanDragMove(drag, o, 49, 49, false, 0, 0);
    EXPECT_EQ(o.Width, 40);
    EXPECT_EQ(o.PlanLeft, 10);
  }
}

TEST(PlanPopup, TheMenuFollowsModeTypeEnabledAndBlock) {
  // Design mode gives its menu even for a disabled object. Otherwise the object must be enabled,
  // and then either its type or its block decides; fbDMR2 has no menu although fbDMR has one.
  struct TCase {
    bool Design;
    int32_t Type;
    bool Enabled;
    int32_t Block;
    TPlanPopup Want;
  } cases[] = {
      {true, otBulb, false, 0, TPlanPopup::Design},   {false, otBulb, true, fbSA, TPlanPopup::SA},
      {false, otBulb, true, fbDMR, TPlanPopup::DMR},  {false, otBulb, true, fbDMR2, TPlanPopup::None},
      {false, otBulb, false, fbSA, TPlanPopup::None}, {false, otTP4, true, 0, TPlanPopup::TP4},
      {false, otWEB_HEAT, true, 0, TPlanPopup::TP4},  {false, otWEB_HEAT_STAT, true, 0, TPlanPopup::TP4},
      {false, otTP4, false, 0, TPlanPopup::None},     {false, otLabel, true, 0, TPlanPopup::None},
  };
  for (const TCase& c : cases) {
    TMyOXR_Image o = Object(c.Type, 0, 0, 30, 30);
    o.ObjEnabled = c.Enabled;
    EXPECT_EQ(PlanPopupFor(c.Design, &o, c.Block), c.Want) << c.Type << " " << c.Block;
  }
  // No object under the pointer means no menu, in design mode too.
  EXPECT_EQ(PlanPopupFor(true, nullptr, 0), TPlanPopup::None);
}

TEST(PlanPopup, TheBlockTypeComesFromTheUsedGroupOnlyWhileTheControllerRuns) {
  THardwareList hardware;
  auto module = std::make_unique<THardware_Module>(0, 1, 1);
  module->Groups[0] = std::make_unique<TZarizeni>(ikDO, 4);
  module->Groups[0]->Used = true;
  module->Groups[0]->Points[2].FBType = fbSA;
  hardware.push_back(std::move(module));
  TMyOXR_Image o = Object(otBulb, 0, 0, 30, 30);
  o.Address = TIOAddress::Make(hardware.front()->ModuleID, 0, 2);
  // The type is read from the addressed point. Each later check breaks one condition, the running
  // controller, the enabled object or the used group, and expects 0.
  EXPECT_EQ(ObjectBlockType(o, &hardware, true), fbSA);
  EXPECT_EQ(ObjectBlockType(o, &hardware, false), 0);
  o.ObjEnabled = false;
  EXPECT_EQ(ObjectBlockType(o, &hardware, true), 0);
  o.ObjEnabled = true;
  hardware.front()->Groups[0]->Used = false;
  EXPECT_EQ(ObjectBlockType(o, &hardware, true), 0);
}

// Only the file name after the last slash or backslash is compared. The result is an index into
// keys, or -1 for an unknown plan, an empty link or the link that closes the application.
TEST(WebLink, ThePlanIsFoundByFileNameWithoutCase) {
  const std::vector<std::string> keys = {"PLAN1", "plan2", "PLAN3"};
  EXPECT_EQ(WebLinkPlanIndex("PLAN2.xml", keys), 1);
  EXPECT_EQ(WebLinkPlanIndex("C:\\web\\Plan3.XML", keys), 2);
  EXPECT_EQ(WebLinkPlanIndex("http://host/PLAN1.xml", keys), 0);
  EXPECT_EQ(WebLinkPlanIndex("PLAN4.xml", keys), -1);
  EXPECT_EQ(WebLinkPlanIndex("", keys), -1);
  EXPECT_EQ(WebLinkPlanIndex(kCloseApplicationLink, keys), -1);
}

TEST(Palette, EveryImageNamesATypeAndThePanelFollowsTheSelector) {
  EXPECT_EQ(PaletteEntries().size(), 15u);
  const TPaletteEntry* bulb = FindPaletteEntry("imgZarovka_NoLang");
  ASSERT_NE(bulb, nullptr);
  EXPECT_EQ(bulb->Type, otBulb);
  EXPECT_EQ(bulb->Strip, kValueStripHeight);
  EXPECT_EQ(FindPaletteEntry("imgKVL2_80_NoLang")->Type, otKVL80);
  EXPECT_EQ(FindPaletteEntry("imgKVL2_80_NoLang")->Panel, 2);
  // Unknown names give null, so a caller must test the result before using it.
  EXPECT_EQ(FindPaletteEntry("imgNone"), nullptr);
  EXPECT_EQ(PalettePanelForIndex(-1), 0);
  EXPECT_EQ(PalettePanelForIndex(1), 1);
  EXPECT_EQ(PalettePanelForIndex(2), 2);
}

TEST(DuplicateObject, ACopyHasANewNameTheSamePropertiesAndLiesTenFurtherAlsoInTheFile) {
  EnsureGuiApp();
  TPlanGraphics graphics;
  // The list holds its objects by pointer, so source can still be used after the duplicate has
  // been added.
  TPlanObjects objects;
  TMemIniFile plan;
  TMyOXR_Image* source = CreatePlanObject(objects, graphics, "", otTP4);
  source->PlanLeft = 70;
  source->PlanTop = 80;
  source->GUID = "{P1}";
  source->ObjCaption = "Obývák";
  source->FontHeight = 22;
  source->ObjEnabled = false;
  source->HeatStates.Images[0] = "heat_off.png";
  ASSERT_TRUE(AddObjectToPlan(&plan, source, nullptr));
  TMyOXR_Image* copy = DuplicatePlanObject(objects, graphics, *source);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(AddObjectToPlan(&plan, copy, nullptr));
  EXPECT_NE(copy->Name, source->Name);
  EXPECT_EQ(copy->ObjType, otTP4);
  // The source is disabled and has a heat picture. The copy starts enabled and without that
  // picture name, while the other properties checked below carry over.
  EXPECT_TRUE(copy->ObjEnabled);
  EXPECT_TRUE(copy->HeatStates.Images[0].empty());

  // Reading into a fresh list shows that the shift of ten, 70 to 80 and 80 to 90, reached the plan
  // data and not only the object in memory.
  TPlanObjects reread;
  ReadPlanObjects(plan, reread, graphics, nullptr, nullptr);
  ASSERT_EQ(reread.size(), 2u);
  const TMyOXR_Image* again = reread.Find(copy->Name);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->PlanLeft, 80);
  EXPECT_EQ(again->PlanTop, 90);
  EXPECT_EQ(again->GUID, "{P1}");
  EXPECT_EQ(again->ObjCaption, "Obývák");
  EXPECT_EQ(again->FontHeight, 22);

  // Both the object's own section and its entry in OBJECTS must go, or a later read would find a
  // name without a section.
  RemoveObjectFromPlan(plan, source->Name);
  EXPECT_FALSE(plan.SectionExists(source->Name));
  EXPECT_EQ(plan.ReadSection("OBJECTS"), std::vector<std::string>{copy->Name});
}

}  // namespace
