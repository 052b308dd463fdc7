/*
 * Checks how plan objects are read from and saved to ini data, and the tables and helpers they
 * rely on. ReadPlanObjects follows the OBJECTS list to one section per object, fills TPlanObjects
 * and collects messages for entries it cannot take. SaveObjectToPlan writes an object's section
 * back, and the round trip compares two saved texts. Types, default sizes, heat states and unique
 * names are checked separately, since reading and creating objects depend on them.
 */
#include "plans/PlanFile.h"

#include <gtest/gtest.h>

#include "common/TextProvider.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObjectType.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

namespace {

// Knows one long type name and returns the default for other keys, so a test can tell a looked-up
// text from a fallback.
class TEnglishLongTexts : public TGlobalTextProvider {
 public:
  std::string GetGlobalText(std::string_view key, std::string_view def) override {
    if (key == "lblBulb_Long") return "Bulb";
    return std::string(def);
  }
};

TMemIniFile Plan(std::string_view text) {
  TMemIniFile ini;
  ini.SetText(text);
  return ini;
}

// Keeps the graphics, objects and messages of one read together. The reference that Read returns
// points into Objects, so the TReadPlan must outlive it.
struct TReadPlan {
  TPlanGraphics Graphics;
  TPlanObjects Objects;
  std::vector<std::string> Messages;
  const TMyOXR_Image& Read(const TMemIniFile& plan, TGlobalTextProvider* language = nullptr) {
    ReadPlanObjects(plan, Objects, Graphics, language, &Messages);
    // Calling front on an empty list would be undefined; the exception makes the test fail with a
    // reason instead.
    if (Objects.empty()) throw std::runtime_error("no object read");
    return *Objects.Items().front();
  }
};

// Negative positions become 0 and sizes below 20 become 20, so an object from the file can still
// be seen and grabbed.
TEST(ReadPlanObjects, GeometryIsClampedToThePlanAndTheSmallestSize) {
  TReadPlan r;
  const auto& o = r.Read(Plan("[OBJECTS]\nA=A\n[A]\nType=1\nTop=-20\nLeft=-5\nWidth=3\nHeight=0\n"));
  EXPECT_EQ(o.PlanTop, 0);
  EXPECT_EQ(o.PlanLeft, 0);
  EXPECT_EQ(o.Width, 20);
  EXPECT_EQ(o.Height, 20);
}

TEST(ReadPlanObjects, MissingSizeKeysGiveTheTypesSize) {
  TReadPlan r;
  const auto& o = r.Read(Plan("[OBJECTS]\nA=A\n[A]\nType=1\n"));
  // The second argument asks for the size with the value strip: the icon's height plus
  // kValueStripHeight.
  const QSize want = r.Graphics.DefaultSize(otBulb, true);
  EXPECT_EQ(o.Width, want.width());
  EXPECT_EQ(o.Height, want.height());
  EXPECT_EQ(want.height(), r.Graphics.Icon("BITMAP_LAMP_OFF")->height() + kValueStripHeight);
  EXPECT_TRUE(o.ShowValue);
  EXPECT_EQ(o.Address, TIOAddress());
}

TEST(ReadPlanObjects, FrameAndFontLists) {
  // Frame holds width, colour and style. Font holds alignment, value top, value left, family,
  // height and colour, in the order of the stored FONT list; Flags follow as bold, italic,
  // strikeout and underline. A value that is absent or unreadable keeps its default, such as 15
  // for the font height.
  struct TCase {
    const char* Name;
    const char* Keys;
    std::array<int32_t, 3> Frame;
    std::array<int32_t, 6> Font;
    std::array<bool, 4> Flags;
  };
  const TCase cases[] = {
      {"no keys", "", {0, 0, 0}, {0, 0, 0, 0, 15, 0}, {false, false, false, false}},
      {"ten items", "FONT=1;30;0;2;24;255;1;0;0;1;\n", {0, 0, 0}, {1, 30, 0, 2, 24, 255}, {true, false, false, true}},
      {"short list keeps the rest", "FRAME=3\nFONT=2\n", {3, 0, 0}, {2, 0, 0, 0, 15, 0}, {false, false, false, false}},
      {"a quoted ; and non-integers keep values", "FRAME=\"1;2\";x;7\nFONT= 1 ;abc;5;;30\n", {0, 0, 7},
       {1, 0, 5, 0, 30, 0}, {false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TReadPlan r;
    const auto& o = r.Read(Plan(std::string("[OBJECTS]\nA=A\n[A]\nType=10\n") + c.Keys));
    EXPECT_EQ((std::array{o.FrameWidth, o.FrameColor, o.FrameStyle}), c.Frame);
    EXPECT_EQ((std::array{o.TextAlign, o.ValueTop, o.ValueLeft, o.FontFamily, o.FontHeight, o.FontColor}), c.Font);
    EXPECT_EQ((std::array{o.FontBold, o.FontItalic, o.FontStrikeOut, o.FontUnderline}), c.Flags);
  }
}

TEST(ReadPlanObjects, AnObjectWithoutNameIsNamedFromTypeCaptionAndOnText) {
  TReadPlan r;
  TEnglishLongTexts english;
  const auto& o = r.Read(Plan("[OBJECTS]\nA=A\n[A]\nType=1\nCaption=Hall\nTXT_ON=On\n"), &english);
  // The parts are joined with a semicolon and a space; the type part comes from the language
  // provider.
  EXPECT_EQ(o.ObjName, "Bulb; Hall; On");
}

TEST(ReadPlanObjects, HeatStatesSplitAtTheFirstStar) {
  TReadPlan r;
  // Text before the star is the picture, text after it the caption. Without a star the whole value
  // serves as both, and an absent key leaves the default name, as KOMF at index 4 shows.
  const auto& o = r.Read(Plan("[OBJECTS]\nA=A\n[A]\nType=14\ntp4sNORM=pic.png*Warm\ntp4sMIN=Warm\n"));
  EXPECT_EQ(o.HeatStates.Images[3], "pic.png");
  EXPECT_EQ(o.HeatStates.Texts[3], "Warm");
  EXPECT_EQ(o.HeatStates.Images[1], "Warm");
  EXPECT_EQ(o.HeatStates.Texts[1], "Warm");
  EXPECT_EQ(o.HeatStates.Images[4], "KOMF");
  EXPECT_EQ(o.HeatStates.Texts[4], "KOMF");
}

TEST(ReadPlanObjects, RefusedTypeStaysInTheFileAndIsReportedOnce) {
  TReadPlan r;
  // Types 300 and 999 are refused and 7 is accepted. The refused objects stay in the plan data, so
  // saving the plan later does not lose them, and a single message lists both names.
  const TMemIniFile plan = Plan("[OBJECTS]\nA=A\nB=B\nC=C\n[A]\nType=300\n[B]\nType=7\n[C]\nType=999\n");
  const std::string before = plan.GetText();
  ReadPlanObjects(plan, r.Objects, r.Graphics, nullptr, &r.Messages);
  ASSERT_EQ(r.Objects.size(), 1u);
  EXPECT_EQ(r.Objects.Items()[0]->Name, "B");
  EXPECT_EQ(plan.GetText(), before);
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_NE(r.Messages[0].find("A, C"), std::string::npos);
}

TEST(ReadPlanObjects, DamagedListsShowWhatReads) {
  TReadPlan r;
  const TMemIniFile plan =
      Plan("[OBJECTS]\nA=A\nGhost=Ghost\nA2=a\nL=L\n[A]\nType=1\nAddress=x\nWidth=1000000000\n[L]\nType=10\n");
  ReadPlanObjects(plan, r.Objects, r.Graphics, nullptr, &r.Messages);
  ASSERT_EQ(r.Objects.size(), 2u);
  EXPECT_EQ(r.Objects.Items()[0]->Address, TIOAddress());
  EXPECT_EQ(r.Objects.Items()[0]->Width, 1000000000);
  EXPECT_EQ(r.Objects.ZOrder().back()->Name, "L");  // labels lie on top
  EXPECT_EQ(r.Messages.size(), 2u);
}

TEST(ReadPlanObjects, NamesAreUniqueWhateverTheirCaseAndThoseOfManyObjectsAllRead) {
  TReadPlan r;
  std::string text = "[OBJECTS]\nA=A\nB=B\n";
  std::string sections = "[A]\nType=1\n[B]\nType=1\n";
  // A name listed again in other capitals names the same section: it is read once.
  text += "Second=a\n";
  for (int i = 0; i < 500; ++i) {
    text += "O" + std::to_string(i) + "=OBJ" + std::to_string(i) + "\n";
    sections += "[OBJ" + std::to_string(i) + "]\nType=7\nLeft=" + std::to_string(i) + "\n";
  }
  ReadPlanObjects(Plan(text + sections), r.Objects, r.Graphics, nullptr, &r.Messages);
  // A, B and the 500 numbered objects make 502; the repeated name adds none. OBJn therefore sits
  // at index n + 2, so obj250 is item 252, found here in small letters.
  ASSERT_EQ(r.Objects.size(), 502u);
  EXPECT_EQ(r.Objects.Items()[0]->Name, "A");
  EXPECT_EQ(r.Objects.Items()[0]->ObjType, otBulb);
  EXPECT_EQ(r.Objects.Items()[501]->Name, "OBJ499");
  EXPECT_EQ(r.Objects.Items()[501]->PlanLeft, 499);
  EXPECT_EQ(r.Objects.Find("obj250"), r.Objects.Items()[252].get());
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_NE(r.Messages[0].find("more than once: a"), std::string::npos);
}

// A blank name counts as no name and gets the lowest free number: with OBJ0 and obj2 present, the
// next is OBJ1. A name taken in another case gives null, and so does type 260, while 259 is still
// accepted.
TEST(CreatePlanObject, NamesAreUniqueInThePlan) {
  TPlanGraphics g;
  TPlanObjects objects;
  EXPECT_EQ(CreatePlanObject(objects, g, "", otBulb)->Name, "OBJ0");
  EXPECT_EQ(CreatePlanObject(objects, g, "  ", otBulb)->Name, "OBJ1");
  objects.Clear();
  CreatePlanObject(objects, g, "OBJ0", otBulb);
  CreatePlanObject(objects, g, "obj2", otBulb);
  EXPECT_EQ(CreatePlanObject(objects, g, "", otBulb)->Name, "OBJ1");
  EXPECT_EQ(CreatePlanObject(objects, g, "Obj0", otBulb), nullptr);
  EXPECT_EQ(CreatePlanObject(objects, g, "", 260), nullptr);
  EXPECT_NE(CreatePlanObject(objects, g, "", 259), nullptr);
}

TEST(CreatePlanObject, TypeDefaults) {
  TPlanGraphics g;
  TPlanObjects objects;
  // The list includes 100, a type without a caption key, which must still get usable defaults.
  for (int32_t type : {1, 2, 3, 6, 7, 8, 9, 10, 14, 15, 100}) {
    SCOPED_TRACE(type);
    const TMyOXR_Image* o = CreatePlanObject(objects, g, "", type);
    // Only the PIR type starts with inverted logic; the four types in the next check start with
    // their value shown.
    EXPECT_EQ(o->NegLogic, type == otPIR);
    EXPECT_EQ(o->ShowValue, type == 1 || type == 6 || type == 8 || type == 9);
    EXPECT_FALSE(o->UserPosValue);
    EXPECT_EQ(o->PlanLeft, 50);
    EXPECT_EQ(o->PlanTop, 50);
  }
  EXPECT_EQ(g.DefaultSize(otLabel, false), QSize(169, 25));
  EXPECT_EQ(g.DefaultSize(100, false), QSize(169, 25));
}

// Sets members to values unlike their defaults, so one that is not written or not read back shows
// up in the comparison.
TEST(SaveObjectToPlan, RoundTripKeepsEveryStoredMember) {
  TPlanGraphics g;
  TPlanObjects objects;
  TMyOXR_Image* o = CreatePlanObject(objects, g, "", otThermo);
  o->ObjName = "Teploměr";
  o->PlanTop = 12;
  o->PlanLeft = 340;
  o->Width = 44;
  o->Height = 70;
  o->Address = TIOAddress::Make(7, 2, 3);
  o->ObjCaption = "Kuchyň {$VAL$}";
  o->GUID = "{AB-CD}";
  o->NegLogic = true;
  o->ObjEnabled = false;
  o->HTTP = "PLAN2.xml";
  o->UserPosValue = true;
  o->EventActionType = 3;
  o->FrameWidth = 2;
  o->FrameColor = 0x00FF00;
  o->FrameStyle = 1;
  o->TextAlign = 2;
  o->ValueTop = 5;
  o->ValueLeft = 6;
  o->FontFamily = 1;
  o->FontHeight = 20;
  o->FontColor = 255;
  o->FontItalic = true;
  o->FontStrikeOut = true;
  o->ImgOff = "off.png";
  o->ImgOn = "on.png";
  o->TxtOn = "Zapnuto";
  o->TxtOff = "Vypnuto";
  o->HeatStates.Images[5] = "v.png";
  o->HeatStates.Texts[5] = "Dovolená";
  // State and Value are live data and not part of the plan; after reading they are expected to be
  // back at their defaults.
  o->State = true;
  o->Value = 21.5f;
  TMemIniFile plan;
  std::vector<std::string> messages;
  ASSERT_TRUE(SaveObjectToPlan(&plan, o, &messages));
  EXPECT_TRUE(messages.empty());
  // SaveObjectToPlan writes only the object's section. The OBJECTS entry is added here, because
  // ReadPlanObjects finds objects through that list.
  plan.WriteString("OBJECTS", o->Name, o->Name);
  EXPECT_EQ(plan.ReadString("OBJ0", "Caption", ""), "Kuchyň {$VAL$}");  // UTF-8 bytes as they are
  // Alignment, top, left, family, height and colour come first, then the four style flags as 0 or
  // 1: italic and strikeout are set here. In FRAME the colour 0x00FF00 is written in decimal as
  // 65280.
  EXPECT_EQ(plan.ReadString("OBJ0", "FONT", ""), "2;5;6;1;20;255;0;1;1;0;");
  EXPECT_EQ(plan.ReadString("OBJ0", "FRAME", ""), "2;65280;1");
  EXPECT_EQ(plan.ReadString("OBJ0", "tp4sVMIN", ""), "v.png*Dovolená");

  TPlanObjects back;
  ReadPlanObjects(plan, back, g, nullptr, nullptr);
  ASSERT_EQ(back.size(), 1u);
  // A copy of the saved object with the unsaved members reset, so both sides differ only if a
  // stored member was lost.
  TMyOXR_Image expected = *o;
  expected.State = false;
  expected.Value = 0;
  expected.HandCursor = false;
  TMyOXR_Image got = *back.Items()[0];
  expected.Picture = got.Picture = QImage();
  // Compare member by member through what the file would hold.
  TMemIniFile a, b;
  SaveObjectToPlan(&a, &expected, nullptr);
  SaveObjectToPlan(&b, &got, nullptr);
  // This covers only what SaveObjectToPlan writes; members outside the file, such as State, need
  // the checks of their own below.
  EXPECT_EQ(a.GetText(), b.GetText());
  EXPECT_EQ(got.State, false);
  EXPECT_EQ(got.HandCursor, false);
}

// Unlike Caption, HTTP and the picture names are stored in a single-byte code page.
TEST(SaveObjectToPlan, CodePageTextsAreStoredAsCodePageBytes) {
  TPlanGraphics g;
  TPlanObjects objects;
  TMyOXR_Image* o = CreatePlanObject(objects, g, "", otLabel);
  o->HTTP = "č";
  o->ImgOn = "日本";
  TMemIniFile plan;
  std::vector<std::string> messages;
  SaveObjectToPlan(&plan, o, &messages);
  // One byte, where UTF-8 would need two.
  EXPECT_EQ(plan.ReadString("OBJ0", "HTTP", ""), "\xE8");
  // Characters the code page lacks become one question mark each. The text is still written, and
  // the message names the key, so the loss is reported and not silent.
  EXPECT_EQ(plan.ReadString("OBJ0", "IMG_ON", ""), "??");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("IMG_ON"), std::string::npos);
  plan.WriteString("OBJECTS", "OBJ0", "OBJ0");
  TPlanObjects back;
  ReadPlanObjects(plan, back, g, nullptr, nullptr);
  // Reading converts the byte back, so the object again holds UTF-8.
  EXPECT_EQ(back.Items()[0]->HTTP, "č");
}

// Both pointers may be null: the call then returns false, and a null message list is accepted as
// well.
TEST(SaveObjectToPlan, NothingWithoutPlanOrObject) {
  TMemIniFile plan;
  TMyOXR_Image o;
  EXPECT_FALSE(SaveObjectToPlan(nullptr, &o, nullptr));
  EXPECT_FALSE(SaveObjectToPlan(&plan, nullptr, nullptr));
}

TEST(PlanObjectType, TableValues) {
  EXPECT_EQ(ObjectTypeCaptionKey(otDoor), "lblDoor");
  EXPECT_EQ(ObjectTypeCaptionKey(otWEB_HEAT_STAT), "lblWEB_HEAT_STAT");
  // An unknown type gives an empty key, and likewise a filter of 0 below.
  EXPECT_EQ(ObjectTypeCaptionKey(100), "");
  TMyOXR_Image fan;
  fan.ObjType = otFan;
  // A type of 0 means the object's own type; another value overrides it, as the next check shows.
  EXPECT_EQ(ObjectTypeCaptionKey(&fan, 0), "lblFan");
  EXPECT_EQ(ObjectTypeCaptionKey(&fan, otKVL20), "lblKVL20");
  EXPECT_EQ(ObjectTypeIOFilter(otOutput), 514);
  EXPECT_EQ(ObjectTypeIOFilter(otThermo), 19);
  EXPECT_EQ(ObjectTypeIOFilter(otKVL80), 3127);
  EXPECT_EQ(ObjectTypeIOFilter(otWEB_LIGHT), 256);
  EXPECT_EQ(ObjectTypeIOFilter(100), 0);
}

TEST(HeatStates, StateByExactByte) {
  // The whole byte must match, not single bits: 0x24 contains the bit of 0x04, yet gives 7 and not
  // 3. A byte that is no known state, such as 0x03, gives 0.
  EXPECT_EQ(HeatStateIndex(0x24), 7);
  EXPECT_EQ(HeatStateIndex(0x88), 10);
  EXPECT_EQ(HeatStateIndex(0x03), 0);
  EXPECT_EQ(HeatStateIndex(0x04), 3);
}

TEST(CopyPlanObjectProperties, LeavesNameEnabledAndPictureNames) {
  TMyOXR_Image source, target;
  source.Name = "S";
  source.ObjName = "source";
  source.ObjEnabled = false;
  source.PlanLeft = 7;
  source.Value = 3;
  source.HeatStates.Texts[2] = "x";
  source.HeatStates.Images[2] = "x.png";
  source.HeatStateText = "hs";
  target.Name = "T";
  target.ObjName = "target";
  // Position, value and heat texts are copied. Name, ObjName, the enabled flag, the heat picture
  // names and HeatStateText keep what the target had, so a copy never takes over the identity of
  // its source.
  CopyPlanObjectProperties(target, source);
  EXPECT_EQ(target.Name, "T");
  EXPECT_EQ(target.ObjName, "target");
  EXPECT_TRUE(target.ObjEnabled);
  EXPECT_EQ(target.PlanLeft, 7);
  EXPECT_EQ(target.Value, 3);
  EXPECT_EQ(target.HeatStates.Texts[2], "x");
  EXPECT_EQ(target.HeatStates.Images[2], "");
  EXPECT_EQ(target.HeatStateText, "");
}

}  // namespace
