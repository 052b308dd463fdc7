/*
 * Checks the edits and displays of analog input points against real hardware records, without any
 * window. A fixture builds modules and list rows; a row carries the address through which the edit
 * functions find its point, so the tests can read the same record back. An edit takes a selection
 * made of a focused row and a set of selected rows, a sender saying which control changed, and the
 * texts of the controls. The tests then compare three places that have to agree: the stored
 * record, the row's columns and the changed marks.
 */
#include "automation/AnalogPointEdit.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// Type 3325: analog inputs in groups 4 and 5, an analog output in group 2.
struct TAnalogFixture {
  THardwareList Hardware;
  std::vector<TPointRow> Rows;
  TAnalogFixture() {
    // Modules 11 and 12 share one type on purpose: the display test needs a step from one module
    // to another that does not rebuild the type combo.
    for (uint16_t id : {11, 12}) {
      Hardware.push_back(std::make_unique<THardware_Module>(3325, id, id));
      THardware_Module* m = Hardware.back().get();
      m->Caption = "M" + std::to_string(id);
      for (int g : {2, 4, 5}) m->Groups[g]->Used = true;
    }
    // Row 0 is module 11 group 4, row 1 is module 11 group 5 and row 2 is module 12 group 4, and
    // the tests rely on this order. Only the first element spells out std::pair, which fixes the
    // type for the other two.
    for (auto [id, g] : {std::pair{11, 4}, {11, 5}, {12, 4}}) {
      TPointRow r;
      r.Address = TIOAddress::Make(static_cast<uint16_t>(id), static_cast<uint8_t>(g), 0).FullAddress;
      r.SubItems = {"grp", "AI", ""};
      Rows.push_back(r);
    }
  }
  // Resolves the record through the row's address, the way an edit has to. The group pointer is
  // used unchecked, so the row must address a module that is in Hardware.
  TDataAI& AI(int row) {
    const TIOAddress a(Rows[row].Address);
    return *HW_FindGroup(&Hardware, &a, true)->Points[a.IO()].Data.As<TDataAI>();
  }
  TIOZarizeni& Point(int row) {
    const TIOAddress a(Rows[row].Address);
    return HW_FindGroup(&Hardware, &a, true)->Points[a.IO()];
  }
};
}  // namespace

TEST(AnalogPointEdit, ASettingGoesIntoEverySelectedRowTheNameOnlyIntoTheFocused) {
  TAnalogFixture f;
  TAnalogControls c;
  c.Description = "Boiler";
  c.MinIn = "-12,5";
  // The focused row is 1 and rows 0 to 2 are selected, so the focus differs from the first
  // selected row and the caption checks can tell the two apart.
  const TPointSelection all{1, {0, 1, 2}};
  EXPECT_EQ(EditAnalogInputs(&f.Hardware, f.Rows, all, TAnalogControl::MinIn, c), 3);
  for (int r = 0; r < 3; ++r) {
    // The typed text has a decimal comma, "-12,5", and has to arrive as -12.5 in each of the three
    // records.
    EXPECT_FLOAT_EQ(f.AI(r).MinIn, -12.5f);
    EXPECT_FLOAT_EQ(f.AI(r).MaxIn, -2.0f);
    EXPECT_TRUE(f.Rows[r].Changed);
  }
  EXPECT_EQ(f.Point(1).Caption, "Boiler");
  EXPECT_EQ(f.Rows[1].SubItems[1], "Boiler");
  EXPECT_NE(f.Point(0).Caption, "Boiler");
}

// Unreadable text becomes 0, and a number too large for a float is held at the float's limits.
// MaxOut is also kept within 0 to 100 and drops the fraction: "150" gives 100, "-3" gives 0 and
// "55,7" gives 55.
TEST(AnalogPointEdit, TypedNumbers) {
  struct TCase {
    TAnalogControl Control;
    const char* Text;
    float Expected;
  };
  const TCase cases[] = {
      {TAnalogControl::MaxIn, "abc", 0.0f},
      {TAnalogControl::MaxIn, "1e60", std::numeric_limits<float>::max()},
      {TAnalogControl::MaxIn, "-1e60", std::numeric_limits<float>::lowest()},
      {TAnalogControl::MaxOut, "150", 100.0f},
      {TAnalogControl::MaxOut, "-3", 0.0f},
      {TAnalogControl::MaxOut, "55,7", 55.0f},
  };
  for (const TCase& k : cases) {
    TAnalogFixture f;
    TAnalogControls c;
    // Both controls get the same text, so the sender alone decides which field is written and
    // which range applies.
    c.MaxIn = c.MaxOut = k.Text;
    // An empty selection still edits the focused row, here row 0.
    EditAnalogInputs(&f.Hardware, f.Rows, {0, {}}, k.Control, c);
    const float got = k.Control == TAnalogControl::MaxIn ? f.AI(0).MaxIn : f.AI(0).MaxOut;
    EXPECT_FLOAT_EQ(got, k.Expected) << k.Text;
  }
}

// The filter is stored as one byte of tenths, so its largest value is 25.5. "2,3" becomes 23,
// while "40" would be 400 and is held at 255. Negative and unreadable texts give 0.
TEST(AnalogPointEdit, FilterInTenths) {
  struct TCase {
    const char* Text;
    uint8_t Byte;
  };
  for (const TCase& c : {TCase{"25.5", 255}, {"1.5", 15}, {"2,3", 23}, {"0", 0}, {"40", 255}, {"-1", 0}, {"abc", 0}})
    EXPECT_EQ(FilterByte(c.Text), c.Byte) << c.Text;
  EXPECT_EQ(FilterText(255), "25.5");
  EXPECT_EQ(FilterText(15), "1.5");
}

TEST(AnalogPointEdit, ShowingKeepsAnUnlistedTypeAndRebuildsOnlyForAnotherModuleType) {
  TAnalogFixture f;
  TAITypeCombo combo;
  LoadGeneralAITypes(combo, nullptr);
  // The display may adapt the combo to the module type, but it must not write to the point, which
  // is why the record and its changed mark are checked afterwards.
  const TAnalogShown first = ShowAnalogInput(&f.Hardware, f.Rows[0], combo, nullptr);
  ASSERT_TRUE(first.HasRecord);
  EXPECT_TRUE(first.Type.Rebuilt);  // the general list belongs to no module type
  EXPECT_TRUE(first.Type.Enabled);
  EXPECT_EQ(first.Type.Selected, 0);
  EXPECT_EQ(combo.Entries[0].Text, "Pt1000 W100 = 1,385");
  // The control offers 34, the entry at index 0, while the record still holds 32. The two differ
  // until an edit is sent with Type as its sender.
  EXPECT_EQ(first.Values.Type, std::optional<uint8_t>(34));
  EXPECT_EQ(f.AI(0).InputType, 32);  // kept until the user picks
  EXPECT_FALSE(f.Point(0).Changed);
  EXPECT_EQ(first.Values.Filter, "0.0");
  EXPECT_EQ(first.Values.MinIn, "2.0");
  EXPECT_EQ(first.Values.MaxOut, "100");
  // Row 2 belongs to module 12, which has the same type as module 11, so the entries already in
  // the combo are kept.
  EXPECT_FALSE(ShowAnalogInput(&f.Hardware, f.Rows[2], combo, nullptr).Type.Rebuilt);

  f.AI(2).InputType = 45;
  const TAnalogShown ov = ShowAnalogInput(&f.Hardware, f.Rows[2], combo, nullptr);
  EXPECT_EQ(combo.Entries[static_cast<std::size_t>(ov.Type.Selected)].Text, "OV 160k");

  TAnalogControls c;
  c.Type = 36;
  EditAnalogInputs(&f.Hardware, f.Rows, {0, {}}, TAnalogControl::Type, c);
  EXPECT_EQ(f.AI(0).InputType, 36);
}

TEST(AnalogPointEdit, DirectControlOnlyForTheSelectedRows) {
  TAnalogFixture f;
  // The target is point 0 of group 2 on module 11, the output group that the fixture marks as
  // used.
  const uint32_t out = TIOAddress::Make(11, 2, 0).FullAddress;
  EXPECT_EQ(SetDirectControl(&f.Hardware, f.Rows, {0, {0, 1}}, out), 2);
  EXPECT_EQ(f.AI(0).DirectControlPoint.FullAddress, out);
  EXPECT_EQ(f.AI(1).DirectControlPoint.FullAddress, out);
  EXPECT_TRUE(f.AI(2).DirectControlPoint.IsNone());
  // The combo is a temporary that lives until the end of this statement, which is long enough for
  // the call. This test does not look at the types.
  const TAnalogShown shown = ShowAnalogInput(&f.Hardware, f.Rows[0], *std::make_unique<TAITypeCombo>(), nullptr);
  EXPECT_EQ(shown.DirectControl, out);
  EXPECT_EQ(shown.DirectControlText, "M11 ~ " + f.Hardware[0]->Groups[2]->Points[0].Caption);
  // Passing None as the target removes the link again, and with an empty selection it does so for
  // the focused row.
  SetDirectControl(&f.Hardware, f.Rows, {0, {}}, TIOAddress::None);
  EXPECT_TRUE(f.AI(0).DirectControlPoint.IsNone());
}

// Unlike the other settings, a test value goes into one row, the current one passed as an
// argument. Here that is row 1, although row 0 is focused and all three rows are selected.
TEST(AnalogPointEdit, TestValuesOfTheCurrentRowOnly) {
  TAnalogFixture f;
  TTestValueControls c;
  c.Hysteresis = "1,5";
  const TPointSelection all{0, {0, 1, 2}};
  EXPECT_TRUE(EditTestValue(&f.Hardware, f.Rows, 1, all, 3, TTestValueControl::Hysteresis, c));
  // Index 3 is the test value being edited. The neighbouring rows are read at the same index to
  // show that the selection did not spread the edit.
  EXPECT_FLOAT_EQ(f.AI(1).Tests[3].Hysteresis, 1.5f);
  EXPECT_FLOAT_EQ(f.AI(0).Tests[3].Hysteresis, 0.0f);
  EXPECT_FLOAT_EQ(f.AI(2).Tests[3].Hysteresis, 0.0f);
  EXPECT_FALSE(f.Rows[0].Changed);
  EXPECT_TRUE(f.Rows[1].Changed);

  // No selected entry: 0 for a condition, none for the join; the join's first entry is none too.
  f.AI(1).Tests[3].Condition1 = ifLessThen;
  // The controls hold no chosen entry for either combo, so the stored ifLessThen has to be
  // overwritten with ifEqual.
  EditTestValue(&f.Hardware, f.Rows, 1, all, 3, TTestValueControl::Condition1, c);
  EditTestValue(&f.Hardware, f.Rows, 1, all, 3, TTestValueControl::Join, c);
  EXPECT_EQ(f.AI(1).Tests[3].Condition1, ifEqual);
  EXPECT_EQ(f.AI(1).Tests[3].Join, ifNone);

  // An unknown operator stays stored while other fields are edited.
  f.AI(1).Tests[3].Condition2 = 99;
  c.Value1 = "7";
  EditTestValue(&f.Hardware, f.Rows, 1, all, 3, TTestValueControl::Value1, c);
  EXPECT_EQ(f.AI(1).Tests[3].Condition2, 99);
  EXPECT_FLOAT_EQ(f.AI(1).Tests[3].Value1, 7.0f);

  c.TrueEvent = "{T}";
  EditTestValue(&f.Hardware, f.Rows, 1, all, 3, TTestValueControl::TrueEvent, c);
  EXPECT_EQ(f.AI(1).Tests[3].TrueEvent, "{T}");
  EXPECT_EQ(f.AI(1).Tests[3].FalseEvent, "");

  // A current row that is neither selected nor focused takes nothing.
  EXPECT_FALSE(EditTestValue(&f.Hardware, f.Rows, 2, {0, {0}}, 3, TTestValueControl::Value1, c));

  // Viewing a test value changes nothing.
  f.Point(2).Changed = false;
  const TTestValueShown shown = ShowTestValue(&f.Hardware, f.Rows[1], 3);
  EXPECT_TRUE(shown.HasRecord);
  EXPECT_EQ(shown.Values.Hysteresis, "1.5");
  EXPECT_EQ(shown.Values.Condition2, std::optional<int32_t>(99));
  EXPECT_EQ(shown.Values.TrueEvent, "{T}");
  ShowTestValue(&f.Hardware, f.Rows[2], 0);
  EXPECT_FALSE(f.Point(2).Changed);
  // Still off after all the edits above: filling in the fields does not switch the test value on.
  EXPECT_FALSE(TestValueEnabled(&f.Hardware, f.Rows[1], 3));
}

// Leaving the level edit replaces the text only when its number is above 100. Everything else
// comes back exactly as typed, including the comma in "99,5" and the unreadable "abc".
TEST(AnalogPointEdit, LevelEditLeftAboveHundred) {
  EXPECT_EQ(LevelExitText("150"), "100.0");
  EXPECT_EQ(LevelExitText("99,5"), "99,5");
  EXPECT_EQ(LevelExitText("100"), "100");
  EXPECT_EQ(LevelExitText("abc"), "abc");
}
