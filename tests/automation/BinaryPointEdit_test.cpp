/*
 * Checks the edits and displays of binary inputs and outputs, using module records and list rows
 * built by hand. An edit receives the rows, a selection, the control that changed and the state of
 * all controls, and has to write only that control's field into the rows it covers. The focused
 * row also takes the typed caption. The tests give the controls values that differ from the
 * records, so a field copied by mistake is noticed.
 */
#include "automation/BinaryPointEdit.h"

#include <gtest/gtest.h>

namespace {
struct TInputsFixture {
  THardwareList Hardware;
  THardware_Module* Module = nullptr;
  std::vector<TPointRow> Rows;

  // A 14-input module: points 0-6 can balance and double-balance, 7-13 cannot.
  TInputsFixture() {
    // The last argument, 7, is the module number that the row addresses below are built with.
    Hardware.push_back(std::make_unique<THardware_Module>(3109, 5, 7));
    Module = Hardware.back().get();
    Module->Groups[0]->Used = true;
    // Rows 2 and 3 stand for points 8 and 9, so a row index is not a point number. Rows 0 and 1
    // can be balanced, the other two cannot.
    for (int io : {0, 1, 8, 9}) {
      TPointRow r;
      r.Address = TIOAddress::Make(7, 0, static_cast<uint8_t>(io)).FullAddress;
      // The fourth column holds the option letters, which the edits rewrite position by position.
      r.SubItems = {"grp", Module->Groups[0]->Points[io].Caption, "", "A---"};
      Rows.push_back(r);
    }
  }
  // Takes the point number, not the row index: row 2 is read with DI(8).
  TDataDI& DI(int io) { return *Module->Groups[0]->Points[io].Data.As<TDataDI>(); }
};
}  // namespace

TEST(BinaryPointEdit, BalancingWritesOnlyWherePossibleAndOnlyTheSendersField) {
  // One box is ticked in each case, and the field read back below is that of the sender. Point 8
  // cannot take either setting and has to stay false.
  struct TCase {
    TInputControl Sender;
    bool Balanced, DoubleBalanced;
    std::array<bool, 3> Expected;  // points 0, 1, 8
  };
  const TCase cases[] = {
      {TInputControl::Balanced, true, false, {true, true, false}},
      {TInputControl::DoubleBalanced, false, true, {true, true, false}},
  };
  for (const TCase& c : cases) {
    TInputsFixture f;
    f.DI(0).Negated = true;  // another setting of a selected row stays as it was
    TInputControls controls;
    controls.Description = "typed";
    controls.Balanced = c.Balanced;
    controls.DoubleBalanced = c.DoubleBalanced;
    const TPointSelection sel{0, {0, 1, 2}};
    const TInputEdited edited = EditInputs(&f.Hardware, f.Rows, sel, c.Sender, controls);
    // Row 2 counts as edited although its point refuses the setting. It is still marked as
    // changed, which the checks on row 2 and point 8 confirm.
    EXPECT_EQ(edited.Rows, 3);
    const bool field8 = c.Sender == TInputControl::Balanced ? f.DI(8).Balanced : f.DI(8).DoubleBalanced;
    const bool field0 = c.Sender == TInputControl::Balanced ? f.DI(0).Balanced : f.DI(0).DoubleBalanced;
    const bool field1 = c.Sender == TInputControl::Balanced ? f.DI(1).Balanced : f.DI(1).DoubleBalanced;
    EXPECT_EQ((std::array<bool, 3>{field0, field1, field8}), c.Expected);
    EXPECT_TRUE(f.DI(0).Negated);
    EXPECT_FALSE(f.DI(1).Negated);
    // The caption to the focused row only; every edited row is marked, the fourth not.
    EXPECT_EQ(f.Module->Groups[0]->Points[0].Caption, "typed");
    EXPECT_EQ(f.Rows[0].SubItems[1], "typed");
    EXPECT_NE(f.Module->Groups[0]->Points[1].Caption, "typed");
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(f.Rows[r].Changed);
    EXPECT_FALSE(f.Rows[3].Changed);
    EXPECT_FALSE(f.Module->Groups[0]->Points[9].Changed);
    EXPECT_TRUE(f.Module->Groups[0]->Points[8].Changed);
  }
}

// The column is followed through a series of edits to the focused row: balancing gives "AB--",
// push distinction then gives "AB-D", and clearing all three settings gives "----". Each letter
// keeps its own position, with a dash where the setting is off.
TEST(BinaryPointEdit, OptionsColumnAndDoubleBalanceEnabling) {
  TInputsFixture f;
  TInputControls controls;
  controls.Balanced = true;
  const TInputEdited edited = EditInputs(&f.Hardware, f.Rows, {0, {}}, TInputControl::Balanced, controls);
  EXPECT_EQ(edited.Rows, 1);
  // Ticking balance makes the double-balance box available. The edit reports this so that the page
  // can update the box without showing the row again.
  EXPECT_EQ(edited.DoubleBalancedEnabled, std::optional<bool>(true));
  EXPECT_EQ(f.Rows[0].SubItems[3], "AB--");
  controls.PushDistinction = true;
  EditInputs(&f.Hardware, f.Rows, {0, {}}, TInputControl::PushDistinction, controls);
  EXPECT_EQ(f.Rows[0].SubItems[3], "AB-D");
  controls.Active = false;
  controls.Balanced = false;
  controls.PushDistinction = false;
  // One call per control is needed, because an edit writes just its sender's field even when
  // several boxes have changed.
  EditInputs(&f.Hardware, f.Rows, {0, {}}, TInputControl::Active, controls);
  EditInputs(&f.Hardware, f.Rows, {0, {}}, TInputControl::Balanced, controls);
  EditInputs(&f.Hardware, f.Rows, {0, {}}, TInputControl::PushDistinction, controls);
  EXPECT_EQ(f.Rows[0].SubItems[3], "----");

  // Row 2 is point 8, which cannot be balanced, so both balancing boxes are disabled while
  // negation stays available.
  const TInputShown shown = ShowInput(&f.Hardware, f.Rows[2]);
  EXPECT_TRUE(shown.HasRecord);
  EXPECT_FALSE(shown.BalancedEnabled);
  EXPECT_TRUE(shown.NegatedEnabled);
  EXPECT_FALSE(shown.DoubleBalancedEnabled);
  EXPECT_FALSE(f.Module->Groups[0]->Points[8].Changed);  // showing changes nothing
}

TEST(BinaryPointEdit, EventCombosStoreTheirGUIDAndVanishedRowsAreSkipped) {
  TInputsFixture f;
  TInputControls controls;
  // The array position decides the event: index 1 is the long activation and index 3 the long
  // deactivation. Four different values make a mixed-up index visible.
  controls.Events = {"{A}", "{B}", "{C}", "{D}"};
  EditInputs(&f.Hardware, f.Rows, {0, {0, 1}}, TInputControl::ActLongEvent, controls);
  EXPECT_EQ(f.DI(0).OnLongEvent, "{B}");
  EXPECT_EQ(f.DI(1).OnLongEvent, "{B}");
  EXPECT_EQ(f.DI(0).OnEvent, "");
  EditInputs(&f.Hardware, f.Rows, {0, {}}, TInputControl::DeactLongEvent, controls);
  EXPECT_EQ(f.DI(0).OffLongEvent, "{D}");
  const TInputShown shown = ShowInput(&f.Hardware, f.Rows[0]);
  // The first and third entries stay empty, because "{A}" and "{C}" were in the controls but their
  // combos were never the sender.
  EXPECT_EQ(shown.Values.Events, (std::array<std::string, 4>{"", "{B}", "", "{D}"}));

  // The module is gone (events manager, reload): nothing written, nothing marked.
  std::vector<TPointRow> rows = f.Rows;
  for (TPointRow& r : rows) r.Changed = false;
  // Destroys the module, so f.Module and every record reference are invalid from here on. The rows
  // survive because they hold addresses, and the lookup by address now finds nothing.
  f.Hardware.clear();
  EXPECT_EQ(EditInputs(&f.Hardware, rows, {0, {0, 1, 2}}, TInputControl::Active, controls).Rows, 0);
  EXPECT_FALSE(rows[0].Changed);
  EXPECT_FALSE(ShowInput(&f.Hardware, rows[0]).HasRecord);
}

TEST(BinaryPointEdit, OutputsTakeOnlyTheSendersFieldAndShowTheirGroups) {
  THardwareList hw;
  hw.push_back(std::make_unique<THardware_Module>(3107, 5, 9));
  THardware_Module* m = hw.back().get();
  m->Groups[1]->Used = true;
  // The module type decides the kind of its groups. The record accesses below depend on this being
  // an output group, so the test stops if it is not.
  ASSERT_EQ(m->Groups[1]->Kind, ikDO);
  std::vector<TPointRow> rows;
  for (uint8_t io : {0, 1}) {
    TPointRow r;
    r.Address = TIOAddress::Make(9, 1, io).FullAddress;
    r.SubItems = {"grp", "out", ""};
    rows.push_back(r);
  }
  TDataDO& d0 = *m->Groups[1]->Points[0].Data.As<TDataDO>();
  TDataDO& d1 = *m->Groups[1]->Points[1].Data.As<TDataDO>();
  // The second output is negated while the box shows the first one's state, so copying the whole
  // page would clear it.
  d1.Negated = true;
  TOutputControls controls;
  controls.Negated = false;  // the focused row's box
  controls.ActEvent = "{E}";
  EXPECT_EQ(EditOutputs(&hw, rows, {0, {0, 1}}, TOutputControl::ActEvent, controls), 2);
  EXPECT_EQ(d0.OnEvent, "{E}");
  EXPECT_EQ(d1.OnEvent, "{E}");
  EXPECT_TRUE(d1.Negated);  // an event edit does not copy the negation
  controls.Negated = true;
  EditOutputs(&hw, rows, {0, {0, 1}}, TOutputControl::Negated, controls);
  EXPECT_TRUE(d0.Negated);

  // Group number n is kept in bit n - 1, so bits 0 and 3 make the output a member of groups 1 and
  // 4.
  HW_SetBit(d0.Groups, 0, 1);
  HW_SetBit(d0.Groups, 3, 1);
  // The numbers are the listed groups in display order, and the checks come back in the same
  // order. 0 and -2 have no bit and stay unchecked, and 2 is valid but not set.
  const TOutputShown shown = ShowOutput(&hw, rows[0], {1, 0, -2, 4, 2});
  EXPECT_TRUE(shown.HasRecord);
  EXPECT_EQ(shown.GroupChecks, (std::vector<bool>{true, false, false, true, false}));
  EXPECT_EQ(shown.Values.ActEvent, "{E}");
}
