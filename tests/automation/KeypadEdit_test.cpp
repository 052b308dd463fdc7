// The keypad page's edits without its window.
#include "automation/KeypadEdit.h"

#include <gtest/gtest.h>

namespace {
// Three keypads with ids 3, 4 and 5, each with its own data record, so that edits have somewhere
// to go without creating one.
THardwareList Keypads() {
  THardwareList list;
  for (uint16_t id : {3, 4, 5}) {
    auto m = std::make_unique<THardware_Module>(3111, 0x10 + id, id);
    m->Caption = "keypad " + std::to_string(id);
    m->HWData.Emplace<THWData_ZUM2>();
    list.push_back(std::move(m));
  }
  return list;
}
}  // namespace

TEST(KeypadEdit, FlagsGoToEveryMarkedKeypadAndTheNameToTheFocusedOne) {
  THardwareList list = Keypads();
  std::vector<TKeypadRow> rows = {{3}, {4}, {5}, {99}};
  TKeypadFlags flags{false, false, true, false, true, false};
  // Row 1 has the focus, rows 0 and 3 are marked. The focused row is edited although it is not
  // marked, and row 3 has no module behind it, so the count is 2.
  TPointSelection selection{1, {0, 3}};
  EXPECT_EQ(EditKeypads(&list, rows, selection, flags, "Předsíň"), 2);
  EXPECT_EQ(ShowKeypad(&list, 3).Flags, flags);
  EXPECT_EQ(ShowKeypad(&list, 4).Flags, flags);
  EXPECT_EQ(ShowKeypad(&list, 5).Flags, TKeypadFlags{});
  EXPECT_EQ(list[0]->Caption, "keypad 3");
  EXPECT_EQ(list[1]->Caption, "Předsíň");
  EXPECT_EQ(list[2]->Caption, "keypad 5");
  EXPECT_TRUE(rows[0].Changed);
  EXPECT_TRUE(rows[1].Changed);
  EXPECT_FALSE(rows[2].Changed);
  EXPECT_FALSE(rows[3].Changed);  // no such module
}

TEST(KeypadEdit, AKeypadWithoutDataShowsAndGetsTheFlagsOfANewOne) {
  THardwareList list;
  // No data record is added here, so ShowKeypad has to answer with the default flags.
  list.push_back(std::make_unique<THardware_Module>(3112, 9, 8));
  TKeypadShown shown = ShowKeypad(&list, 8);
  EXPECT_TRUE(shown.Found);
  EXPECT_EQ(shown.Flags, TKeypadFlags{});
  EXPECT_FALSE(ShowKeypad(&list, 7).Found);
  std::vector<TKeypadRow> rows = {{8}};
  TKeypadFlags flags;
  flags.UseAlarm = true;
  // The edit creates the missing record before it stores the flags, and the check for null below
  // protects the dereference after it.
  EditKeypads(&list, rows, {0, {}}, flags, "x");
  ASSERT_NE(list[0]->HWData.As<THWData_ZUM2>(), nullptr);
  EXPECT_TRUE(list[0]->HWData.As<THWData_ZUM2>()->UseAlarm);
}
