/*
 * Draws plan objects into images and checks the pixels, so that colours, sizes and texts are
 * tested without a window. The fixture builds one hardware module with four groups; a test makes
 * an object, bound to a group or not, sets its fields, renders it and then searches the picture by
 * colour or compares it with an icon. Rendering goes through the fixture's Context, so a change to
 * its DesignMode shows at the next render. The later tests cover selection marks, value texts
 * without drawing, and objects that share a picture.
 */
#include "plans/PlanRender.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <clocale>
#include <functional>

#include "GuiApp.h"
#include "model/Hardware.h"
#include "model/HardwareData.h"
#include "plans/PlanFile.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObjectType.h"

namespace {

constexpr uint16_t kModule = 0x0102;
// Opaque pink (red FF, green AA, blue FF), the background expected behind an object in design
// mode.
constexpr QRgb kKey = 0xFFFFAAFF;

class PlanRender : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApp();
    auto module = std::make_unique<THardware_Module>(0, 1, kModule);
    // The index in this array is the group number that tests pass to Make: 0 analogue output, 1
    // digital output, 2 digital input, 3 thermometer.
    const int32_t kinds[] = {ikAO, ikDO, ikDI, ikTHERM};
    for (int i = 0; i < 4; ++i) {
      module->Groups[i] = std::make_unique<TZarizeni>(kinds[i], 4);
      module->Groups[i]->Used = true;
    }
    TZarizeni& therm = *module->Groups[3];
    // The limits live in the point's TDataTeplomer, so one is attached if the group came without
    // it; the two lines below dereference the cast.
    if (!therm.Points[0].Data.As<TDataTeplomer>()) therm.Points[0].Data.Attach(std::make_unique<TDataTeplomer>());
    therm.Points[0].Data.As<TDataTeplomer>()->HighTemp = 28;
    therm.Points[0].Data.As<TDataTeplomer>()->LowTemp = 15;
    Hardware.push_back(std::move(module));
    Context.Graphics = &Graphics;
    Context.Hardware = &Hardware;
  }

  // A negative group leaves the address as CreatePlanObject set it, which gives the tests an
  // unbound object. Otherwise the object is bound to point 0 of that group.
  TMyOXR_Image* Make(int32_t type, int group) {
    TMyOXR_Image* o = CreatePlanObject(Objects, Graphics, "", type);
    if (group >= 0) o->Address = TIOAddress::Make(kModule, static_cast<uint8_t>(group), 0);
    return o;
  }
  void Render(TMyOXR_Image* o, bool resize = true) { RenderPlanObject(o, resize, nullptr, Context); }

  TPlanGraphics Graphics;
  THardwareList Hardware;
  TPlanObjects Objects;
  // Holds plain pointers to Graphics and Hardware; being declared after them, it is destroyed
  // before them.
  TPlanRenderContext Context;
};

// The bounding box of pixels matching the test, in the rows given.
QRect Where(const QImage& image, int top, int bottom, const std::function<bool(QColor)>& test) {
  // Starts empty, and uniting an empty rectangle with a pixel gives that pixel, so no match comes
  // back as an empty box. The row `bottom` itself is not searched.
  QRect box;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (test(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}
// The alpha test matters: a fully transparent pixel reads as 0,0,0 and would otherwise count as
// black.
bool Dark(QColor c) { return c.alpha() > 128 && c.red() < 100 && c.green() < 100 && c.blue() < 100; }
bool Reddish(QColor c) { return c.alpha() > 128 && c.red() > 150 && c.green() < 90 && c.blue() < 90; }
bool Bluish(QColor c) { return c.alpha() > 128 && c.blue() > 150 && c.red() < 90 && c.green() < 90; }

// Cuts off the value strip and compares the rest with the icon drawn on a transparent canvas of
// the same size. QImage equality also compares the format, hence the premultiplied one here.
// Anything drawn beside or over the icon makes the result false.
bool IconBelowStrip(const TMyOXR_Image& o, const QImage& icon) {
  QImage drawn = o.Picture.copy(0, kValueStripHeight, o.Width, o.Height - kValueStripHeight);
  QImage want(drawn.size(), QImage::Format_ARGB32_Premultiplied);
  want.fill(Qt::transparent);
  QPainter(&want).drawImage(0, 0, icon);
  return drawn == want;
}

TEST_F(PlanRender, BulbOnAnalogueOutputShowsItsValueAboveTheLampOn) {
  // Czech writes a decimal comma, so the second round shows that the text does not follow the C
  // locale. If the machine lacks that locale, setlocale changes nothing and the round repeats the
  // first.
  for (const char* locale : {"C", "cs_CZ.UTF-8"}) {
    SCOPED_TRACE(locale);
    std::setlocale(LC_ALL, locale);
    TMyOXR_Image* o = Make(otBulb, 0);
    o->Value = 45;
    o->FontHeight = 8;  // small enough for the text to fit the icon's width
    Render(o);
    const QImage* on = Graphics.Icon("BITMAP_LAMP_ON");
    EXPECT_EQ(o->Width, on->width());
    EXPECT_EQ(o->Height, on->height() + kValueStripHeight);
    EXPECT_TRUE(IconBelowStrip(*o, *on));
    const QRect text = Where(o->Picture, 0, kValueStripHeight, Dark);
    ASSERT_FALSE(text.isEmpty());
    const int tw = Graphics.FontFor(*o).Metrics.horizontalAdvance("45.0%");
    EXPECT_NEAR(text.center().x(), o->Width / 2, 2);
    EXPECT_GE(text.width(), tw - 4);  // the percent sign is drawn too, not only "45.0"
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, "C");
}

// The first bulb keeps the value it was created with and shows neither a lit lamp nor a text. On
// the digital output State alone lights the lamp, and the 45 in Value is not written.
TEST_F(PlanRender, BulbOffHasAnEmptyStripAndOnADigitalOutputNoValue) {
  TMyOXR_Image* off = Make(otBulb, 0);
  Render(off);
  EXPECT_TRUE(IconBelowStrip(*off, *Graphics.Icon("BITMAP_LAMP_OFF")));
  EXPECT_TRUE(Where(off->Picture, 0, kValueStripHeight, Dark).isEmpty());
  TMyOXR_Image* digital = Make(otBulb, 1);
  digital->Value = 45;
  digital->State = true;
  Render(digital);
  EXPECT_TRUE(IconBelowStrip(*digital, *Graphics.Icon("BITMAP_LAMP_ON")));
  EXPECT_TRUE(Where(digital->Picture, 0, kValueStripHeight, Dark).isEmpty());
}

TEST_F(PlanRender, ThermometerColourFollowsThePointsLimits) {
  struct TCase {
    float Value;
    std::function<bool(QColor)> Colour;
  };
  // SetUp gave the point the limits 15 and 28: 30 is above them and red, 10 is below and blue, 20
  // lies between and stays dark. The green FontColor set below would match none of the three
  // tests.
  const TCase cases[] = {{30.0f, Reddish}, {10.0f, Bluish}, {20.0f, Dark}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    TMyOXR_Image* o = Make(otThermo, 3);
    o->Value = c.Value;
    o->FontColor = 0x00FF00;  // a thermometer's text ignores the object's colour
    Render(o);
    EXPECT_FALSE(Where(o->Picture, 0, kValueStripHeight, c.Colour).isEmpty());
  }
}

// The input's State is left as created, and NegLogic turns that clear state into an open door. The
// picture must equal the icon in size too, so no value strip is added.
TEST_F(PlanRender, DoorWithNegatedLogicShowsOpenWhileClear) {
  TMyOXR_Image* o = Make(otDoor, 2);
  o->NegLogic = true;
  Render(o);
  const QImage* open = Graphics.Icon("BITMAP_DOOR_OPEN");
  QImage want(open->size(), QImage::Format_ARGB32_Premultiplied);
  want.fill(Qt::transparent);
  QPainter(&want).drawImage(0, 0, *open);
  EXPECT_EQ(o->Picture, want);
}

TEST_F(PlanRender, UnboundFrame) {
  TMyOXR_Image* label = Make(otLabel, -1);
  Render(label);
  const QImage& p = label->Picture;
  EXPECT_EQ(p.size(), QSize(kNoIconWidth, kNoIconHeight));
  // One point near the middle of each side, two pixels in, so a frame lacking a side is noticed.
  for (QPoint at : {QPoint(p.width() / 2, 2), QPoint(p.width() - 2, p.height() / 2), QPoint(p.width() / 2, p.height() - 2),
                    QPoint(2, p.height() / 2)})
    EXPECT_TRUE(Reddish(p.pixelColor(at))) << at.x() << "," << at.y();
  label->ObjCaption = "Hall";
  Render(label);
  EXPECT_TRUE(Where(label->Picture, 0, label->Height, Reddish).isEmpty());
}

TEST_F(PlanRender, ObjectWhoseGroupIsGoneShowsTheFrameAndKeepsItsReference) {
  TMyOXR_Image* o = Make(otBulb, 0);
  // The address was made while the module existed. Rendering has to cope with a lookup that finds
  // nothing, and must not rewrite the address.
  Hardware.clear();
  Render(o);
  EXPECT_EQ(o->Address, TIOAddress::Make(kModule, 0, 0));
  EXPECT_TRUE(Reddish(o->Picture.pixelColor(o->Width / 2, 2)));
}

TEST_F(PlanRender, UserPlacedValueIsRightAlignedAtItsTop) {
  TMyOXR_Image* o = Make(otBulb, 0);
  o->ShowValue = false;
  o->UserPosValue = true;
  o->TextAlign = 1;
  o->ValueTop = 30;
  o->Value = 45;
  o->Width = 120;
  o->Height = 60;
  o->FontColor = 0xFF0000;  // blue, unlike anything in the icon
  // Without resizing, the 120 by 60 set above stays, and the value is placed inside that area.
  Render(o, false);
  const QRect text = Where(o->Picture, 0, o->Height, Bluish);
  ASSERT_FALSE(text.isEmpty());
  EXPECT_GE(text.top(), 30);
  // ValueTop is the top of the text line, not of the ink: the digits start somewhat below it, but
  // by no more than the font's ascent.
  EXPECT_LE(text.top(), 30 + Graphics.FontFor(*o).Metrics.ascent());
  EXPECT_GE(text.right(), o->Width - 3);
}

// Pixel 0,0 lies outside the caption and so shows the background. It is the key colour in design
// mode, but transparent for an object with EditPreview set and outside design mode.
TEST_F(PlanRender, KeyColourOnlyInDesignMode) {
  TMyOXR_Image* o = Make(otLabel, -1);
  o->ObjCaption = "x";
  Context.DesignMode = true;
  Render(o);
  EXPECT_EQ(o->Picture.pixel(0, 0), kKey);
  o->EditPreview = true;
  Render(o);
  EXPECT_EQ(qAlpha(o->Picture.pixel(0, 0)), 0);
  o->EditPreview = false;
  Context.DesignMode = false;
  Render(o);
  EXPECT_EQ(qAlpha(o->Picture.pixel(0, 0)), 0);
}

TEST_F(PlanRender, OversizedObjectsAreDrawnAt4096) {
  TMyOXR_Image* o = Make(otLabel, -1);
  // At four bytes a pixel, a picture of this width and 30 rows would take 120 GB. Only the picture
  // is cut down; the object keeps the width it was given.
  o->Width = 1000000000;
  o->Height = 30;
  Render(o, false);
  EXPECT_EQ(o->Picture.width(), kMaxDrawnObjectSize);
  EXPECT_EQ(o->Width, 1000000000);
}

TEST_F(PlanRender, SelectionMarksAndDeselection) {
  TMyOXR_Image* a = Make(otLabel, -1);
  TMyOXR_Image* b = Make(otLabel, -1);
  a->ObjCaption = b->ObjCaption = "x";
  Context.DesignMode = true;
  Render(a);
  Render(b);
  TMyOXR_Image* selected = nullptr;
  SelectPlanObject(selected, a, &Objects, Context);
  EXPECT_EQ(selected, a);
  // Selecting also moves the object to the back of the ZOrder list, although it was made before b.
  EXPECT_EQ(Objects.ZOrder().back(), a);
  const QImage& p = a->Picture;
  const int w = p.width(), h = p.height();
  // The points lie on the edges of black squares of five pixels in the corners: 0 to 4 at the left
  // and top, w - 5 to w - 1 at the right.
  for (QPoint corner : {QPoint(0, 0), QPoint(4, 4), QPoint(w - 5, 0), QPoint(w - 1, h - 1), QPoint(0, h - 5)})
    EXPECT_EQ(p.pixel(corner), 0xFF000000u) << corner.x() << "," << corner.y();
  int dots = 0;
  // Counts black pixels along row 2, between the corner squares, where the selection line runs.
  for (int x = 6; x < w - 6; ++x) dots += p.pixel(x, 2) == 0xFF000000u;
  EXPECT_GT(dots, (w - 12) / 4);
  EXPECT_LT(dots, w - 12);  // dotted, not solid
  // Selecting b must also redraw a without its marks, so its corner returns to the key colour.
  // Passing a null object deselects in the same way.
  SelectPlanObject(selected, b, &Objects, Context);
  EXPECT_EQ(a->Picture.pixel(0, 0), kKey);
  SelectPlanObject(selected, nullptr, &Objects, Context);
  EXPECT_EQ(selected, nullptr);
  EXPECT_EQ(b->Picture.pixel(0, 0), kKey);
}

TEST_F(PlanRender, ValueTexts) {
  TZarizeni di(ikDI, 1), ai(ikAI, 1);
  TMyOXR_Image o;
  o.State = true;
  // 21.25 is exact in binary and lies halfway between 21.2 and 21.3; the expected text below is
  // the one with the even digit.
  o.Value = 21.25f;
  EXPECT_EQ(FormatObjectValueText("Room {$VAL$}", &di, &o), "Room ON");
  o.TxtOn = "open";
  EXPECT_EQ(FormatObjectValueText("Room {$VAL$}", &di, &o), "Room open");
  o.State = false;
  EXPECT_EQ(FormatObjectValueText("{$VAL$}/{$VAL$}", &di, &o), "OFF/OFF");
  EXPECT_EQ(FormatObjectValueText("T {$VAL$}", &ai, &o), "T 21.2");
  // Without a group there is no kind to format the value by, so the placeholder stays in the text.
  EXPECT_EQ(FormatObjectValueText("T {$VAL$}", nullptr, &o), "T {$VAL$}");

  EXPECT_EQ(FormatObjectValueScript("Room", nullptr, "v"), "Room");
  // With a group the result is a script expression: the fixed parts are quoted and joined to the
  // value's expression with plus signs. Without one, as above, the text comes back unquoted.
  EXPECT_EQ(FormatObjectValueScript("Room", &ai, "v"), "'Room'");
  EXPECT_EQ(FormatObjectValueScript("Room {$VAL$} x", &ai, "v"), "'Room '+v+' x'");
}

TEST_F(PlanRender, SwitchShowsItsOnAndOffTexts) {
  TMyOXR_Image* o = Make(otSwitch, 2);
  o->ShowValue = true;
  o->TxtOn = "ON";
  o->State = true;
  Render(o);
  EXPECT_TRUE(IconBelowStrip(*o, *Graphics.Icon("BITMAP_SWITCH_ON")));
  EXPECT_FALSE(Where(o->Picture, 0, kValueStripHeight, Dark).isEmpty());
  // TxtOff was not set, and the strip is then empty: no OFF is drawn in its place, unlike in
  // FormatObjectValueText.
  o->State = false;
  Render(o);
  EXPECT_TRUE(Where(o->Picture, 0, kValueStripHeight, Dark).isEmpty());
}

// However tall its font or deep its letters, a value text stays in its strip and leaves the icon whole.
TEST_F(PlanRender, ValueTextNeverDrawsIntoTheIcon) {
  for (int height : {15, 22, 40}) {
    SCOPED_TRACE(height);
    TMyOXR_Image* o = Make(otSwitch, 2);
    o->ShowValue = true;
    // The g and y reach below the baseline, so the text would be the first to cross into the icon.
    o->TxtOn = "Jgy ON";
    o->State = true;
    o->FontHeight = height;
    Render(o);
    EXPECT_TRUE(IconBelowStrip(*o, *Graphics.Icon("BITMAP_SWITCH_ON")));
    EXPECT_FALSE(Where(o->Picture, 0, kValueStripHeight, Dark).isEmpty());
  }
}

// Objects of one look share a picture; each must still look exactly as it does drawn alone, and
// drawing on one (its selection marks) must leave the others as they were.
TEST_F(PlanRender, ObjectsOfOneLookLookAsEachDrawnAlone) {
  struct TCase {
    int32_t Type;
    int Group;
    std::function<void(TMyOXR_Image&)> Set;
  };
  // Many rows differ from a neighbour in one property, such as Value 45 and 46 or TextAlign. If
  // the shared look left that property out, the later object would get the earlier one's picture
  // and differ from its own drawing.
  const TCase cases[] = {
      {otBulb, 0, [](TMyOXR_Image&) {}},
      {otBulb, 0, [](TMyOXR_Image& o) { o.Value = 45; }},
      {otBulb, 0, [](TMyOXR_Image& o) { o.Value = 46; }},
      {otBulb, 0, [](TMyOXR_Image& o) { o.ShowValue = true; o.Value = 45; }},
      {otBulb, -1, [](TMyOXR_Image&) {}},
      {otBulb, 0, [](TMyOXR_Image& o) { o.Width = 40; }},
      {otBulb, 0, [](TMyOXR_Image& o) { o.EditPreview = true; }},
      {otThermo, 3, [](TMyOXR_Image& o) { o.Value = 30; }},
      {otThermo, 3, [](TMyOXR_Image& o) { o.Value = 10; }},
      {otThermo, 3, [](TMyOXR_Image& o) { o.Value = 10; o.FontBold = true; }},
      {otThermo, 3, [](TMyOXR_Image& o) { o.Value = 10; o.FontHeight = 9; }},
      {otThermo, 3, [](TMyOXR_Image& o) { o.Value = 10; o.FontFamily = 2; }},
      {otThermo, 3, [](TMyOXR_Image& o) { o.Value = 10; o.UserPosValue = true; }},
      {otThermo, 3, [](TMyOXR_Image& o) { o.Value = 10; o.UserPosValue = true; o.TextAlign = 1; }},
      {otThermo, 3, [](TMyOXR_Image& o) { o.Value = 10; o.UserPosValue = true; o.ValueTop = 7; }},
      {otSwitch, 2, [](TMyOXR_Image& o) { o.UserPosValue = true; o.TxtOn = "ON"; o.State = true; }},
      {otSwitch, 2, [](TMyOXR_Image& o) { o.UserPosValue = true; o.TxtOn = "ON"; }},
      {otSwitch, 2, [](TMyOXR_Image& o) { o.UserPosValue = true; o.TxtOff = "OFF"; o.FontColor = 0x0000FF; }},
      {otSwitch, 2, [](TMyOXR_Image& o) { o.UserPosValue = true; o.TxtOff = "OFF"; o.FontColor = 0x00FF00; }},
      {otLabel, -1, [](TMyOXR_Image& o) { o.ObjCaption = "Hall"; }},
      {otLabel, -1, [](TMyOXR_Image& o) { o.ObjCaption = "Hall"; o.UserPosValue = false; }},
      {otWEB_HEAT, -1, [](TMyOXR_Image& o) { o.ObjCaption = "Hall"; o.UserPosValue = false; o.GUID = "{1}"; }},
      {otLabel, -1, [](TMyOXR_Image& o) { o.ObjCaption = "Hall {$VAL$}"; o.Address = TIOAddress::Make(kModule, 0, 0); o.Value = 3; }},
      {otLabel, -1, [](TMyOXR_Image&) {}},
      {otDoor, 2, [](TMyOXR_Image& o) { o.NegLogic = true; }},
      {otFan, 0, [](TMyOXR_Image& o) { o.State = true; }},
  };
  for (bool design : {false, true}) {
    SCOPED_TRACE(design);
    Context.DesignMode = design;
    std::vector<TMyOXR_Image*> made;
    // Each case twice, so that the second of each is drawn from the first one's look.
    for (int round = 0; round < 2; ++round)
      for (const TCase& c : cases) {
        TMyOXR_Image* o = Make(c.Type, c.Group);
        c.Set(*o);
        // Not resized, so that the row which sets Width to 40 keeps it.
        Render(o, false);
        made.push_back(o);
      }
    // Draws a copy with a new TPlanGraphics, so that no picture kept by the shared one can be
    // reused. The rest of the context is copied, so the design mode and hardware are the same.
    auto alone = [&](const TMyOXR_Image& o) {
      TPlanGraphics graphics;
      TPlanRenderContext context = Context;
      context.Graphics = &graphics;
      TMyOXR_Image copy = o;
      copy.Picture = QImage();
      RenderPlanObject(&copy, false, nullptr, context);
      return copy.Picture;
    };
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->Picture, alone(*made[i])) << i;
    // The second round starts at n, so made[i] and made[i + n] are twins with the same settings.
    const std::size_t n = std::size(cases);
    TMyOXR_Image* selected = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
      // Each call marks made[i] and redraws the one selected before. QImage copies share pixels
      // until one is written to, so the twin must keep its unmarked picture.
      SelectPlanObject(selected, made[i], &Objects, Context);
      EXPECT_NE(made[i]->Picture, made[i + n]->Picture) << i;
      EXPECT_EQ(made[i + n]->Picture, alone(*made[i + n])) << i;
    }
    SelectPlanObject(selected, nullptr, &Objects, Context);
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->Picture, alone(*made[i])) << i;
  }
}

}  // namespace
