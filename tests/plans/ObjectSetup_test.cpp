/*
 * Checks the logic behind the object setup form: loading an object's properties into
 * TObjectSetupValues, applying them back, and choosing controls, sizes and neighbours. Loading
 * limits numbers to what the fields accept, so the values can differ from the object's own.
 * Applying then depends on the chosen type and on the time program passed with it.
 */
#include "plans/ObjectSetup.h"

#include <gtest/gtest.h>

#include "GuiApp.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObjectType.h"

namespace {

TEST(ObjectSetupLoad, ValuesAreLimitedToTheFieldsRanges) {
  // The rows give the limits: font height 5 to 200, width 15 to 800, frame width at most 10, top 0
  // to 65535. The last row lies inside them and passes unchanged.
  struct TCase {
    int32_t FontHeight, FrameWidth, Width, Top;
    int32_t WantFont, WantFrame, WantWidth, WantTop;
  } cases[] = {
      {3, 12, 5, -4, 5, 10, 15, 0},
      {250, 10, 900, 70000, 200, 10, 800, 65535},
      {15, 0, 40, 30, 15, 0, 40, 30},
  };
  for (const TCase& c : cases) {
    TMyOXR_Image o;
    o.FontHeight = c.FontHeight;
    o.FrameWidth = c.FrameWidth;
    o.Width = c.Width;
    o.PlanTop = c.Top;
    const TObjectSetupValues v = LoadObjectSetup(o);
    EXPECT_EQ(v.FontHeight, c.WantFont);
    EXPECT_EQ(v.FrameWidth, c.WantFrame);
    EXPECT_EQ(v.Width, c.WantWidth);
    EXPECT_EQ(v.Top, c.WantTop);
  }
}

TEST(ObjectSetupLoad, BothValueFlagsLoadAsTheUserPositionChoice) {
  // The two flags load as exclusive choices; when both are set, UserPosValue wins and ShowValue is
  // cleared.
  struct TCase {
    bool Show, User, WantShow, WantUser;
  } cases[] = {{true, true, false, true}, {true, false, true, false}, {false, false, false, false}};
  for (const TCase& c : cases) {
    TMyOXR_Image o;
    o.ShowValue = c.Show;
    o.UserPosValue = c.User;
    const TObjectSetupValues v = LoadObjectSetup(o);
    EXPECT_EQ(v.ShowValue, c.WantShow);
    EXPECT_EQ(v.UserPosValue, c.WantUser);
  }
}

TEST(ObjectSetupApply, PictureNamesAreKeptAndATimeProgramDropsThePoint) {
  TMyOXR_Image o;
  o.ObjType = otBulb;
  o.ImgOn = "missing.png";
  // Neither picture exists, yet the names must survive load and apply, or saving the form would
  // lose them.
  o.HeatStates.Images[3] = "gone.bmp";
  TObjectSetupValues v = LoadObjectSetup(o);
  TMyOXR_Image applied;
  ApplyObjectSetupValues(applied, v, nullptr);
  EXPECT_EQ(applied.ImgOn, "missing.png");
  EXPECT_EQ(applied.HeatStates.Images[3], "gone.bmp");

  TCasovyProgram program(0, false);
  program.GUID = "{P2}";
  program.Caption = "Ložnice";
  v.ObjType = otTP4;
  v.Address = TIOAddress::Make(1, 2, 3);
  v.ObjCaption = "x";
  // For otTP4 the program supplies GUID and caption: the address set above is dropped and the
  // typed "x" is replaced.
  ApplyObjectSetupValues(applied, v, &program);
  EXPECT_TRUE(applied.Address.IsNone());
  EXPECT_EQ(applied.GUID, "{P2}");
  EXPECT_EQ(applied.ObjCaption, "Ložnice");
  v.ObjType = otWEB_HEAT;
  // With otWEB_HEAT the same program leaves the typed caption alone.
  ApplyObjectSetupValues(applied, v, &program);
  EXPECT_EQ(applied.ObjCaption, "x");
}

TEST(ObjectSetupTypes, ControlsAndNewSizesFollowTheType) {
  EnsureGuiApp();
  TPlanGraphics graphics;
  EXPECT_EQ(NewObjectSetupSize(otLabel, graphics), QSize(169, 25));
  EXPECT_EQ(NewObjectSetupSize(otDoor, graphics), QSize(169, 25));
  EXPECT_EQ(NewObjectSetupSize(otBulb, graphics), graphics.Icon("BITMAP_LAMP_OFF")->size());
  EXPECT_TRUE(ObjectSetupControls(otTP4).TimeProgram);
  EXPECT_FALSE(ObjectSetupControls(otTP4).Point);
  EXPECT_TRUE(ObjectSetupControls(otPIR).NegLogic);
  EXPECT_TRUE(ObjectSetupControls(otWEB_HREF).Link);
  EXPECT_FALSE(ObjectSetupControls(otBulb).Caption);
}

// With three objects, 2 + 1 wraps to 0 and 0 - 1 wraps to 2. Index -1 means no current object: a
// step forward starts at the first, a step back at the last. An empty list stays at -1.
TEST(ObjectSetupArrows, TheStepWrapsAtBothEnds) {
  EXPECT_EQ(StepObjectIndex(2, 1, 3), 0);
  EXPECT_EQ(StepObjectIndex(0, -1, 3), 2);
  EXPECT_EQ(StepObjectIndex(1, 1, 3), 2);
  EXPECT_EQ(StepObjectIndex(-1, 1, 3), 0);
  EXPECT_EQ(StepObjectIndex(-1, -1, 3), 2);
  EXPECT_EQ(StepObjectIndex(-1, 1, 0), -1);
  EXPECT_EQ(PlanLinkFor("PLAN3", "Sklep").HTTP, "PLAN3.xml");
}

}  // namespace
