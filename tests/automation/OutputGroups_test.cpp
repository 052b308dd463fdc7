/*
 * Exercises the named output groups and the editing of lighting points. A group's number is stored
 * in each member point as a bit one position lower, so group 5 is bit 4. The group list stays
 * sorted by name and is addressed by position, while the bits follow the number, so sorting does
 * not disturb membership. Edits take list rows plus a selection, find the points through the row
 * addresses and write to the hardware model.
 */
#include "automation/OutputGroups.h"

#include <gtest/gtest.h>

#include "automation/LightingPointEdit.h"

namespace {
// Builds rows for group 0 of the module with this id. Columns 3 and 4 are the minimum and maximum
// level, which the lighting edit rewrites.
std::vector<TPointRow> AORows(uint16_t id, std::initializer_list<uint8_t> points) {
  std::vector<TPointRow> rows;
  for (uint8_t io : points) {
    TPointRow r;
    r.Address = TIOAddress::Make(id, 0, io).FullAddress;
    r.SubItems = {"grp", "out", "", "0.0", "100.0"};
    rows.push_back(r);
  }
  return rows;
}
}  // namespace

TEST(OutputGroups, NumbersNamesAndTheLimit) {
  TGroupList groups{{"b", 1}, {"c", 2}, {"d", 4}};
  // Numbers 1, 2 and 4 are taken, so the gap at 3 is filled, and sorting moves "a" to the front.
  EXPECT_EQ(AddGroup(groups, "a"), std::optional<int>(3));
  EXPECT_EQ(groups.front().Name, "a");
  EXPECT_EQ(groups.front().ID, 3);
  // Renaming to an existing name keeps both; the first of them in sorted order is selected.
  const int selected = RenameGroup(groups, 3, "b");
  EXPECT_EQ(groups.size(), 4u);
  // The 3 passed to RenameGroup is a position, and position 3 holds "d" with number 4. Sorted
  // again the list is a 3, b 1, b 4, c 2, so the selection lands on position 1 and not on the
  // renamed entry at 2.
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(groups[1].Name, "b");
  EXPECT_EQ(groups[1].ID, 1);
  EXPECT_EQ(groups[2].ID, 4);

  TGroupList full;
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(AddGroup(full, "g" + std::to_string(i)));
  // With 32 groups no number is handed out and the list stays as it was.
  EXPECT_FALSE(AddGroup(full, "g33"));
  EXPECT_EQ(full.size(), 32u);
}

TEST(OutputGroups, DeletingClearsTheBitInEveryModuleAndMarksOnlyThoseThatHadIt) {
  THardwareList hw;
  for (uint16_t id : {1, 2}) hw.push_back(std::make_unique<THardware_Module>(3104, id, id));
  TDataAO& a = *hw[0]->Groups[0]->Points[0].Data.As<TDataAO>();
  TDataAO& b = *hw[1]->Groups[0]->Points[3].Data.As<TDataAO>();  // a row the filter may hide
  HW_SetBit(a.Groups, 2, 1);
  HW_SetBit(b.Groups, 2, 1);
  HW_SetBit(b.Groups, 0, 1);
  TGroupList groups{{"x", 1}, {"y", 3}};
  // Position 1 is "y" with number 3, hence bit 2. The result 2 counts the points that lost the
  // bit.
  EXPECT_EQ(DeleteGroup(groups, 1, &hw, ikAO), 2);
  EXPECT_EQ(HW_GetBit(a.Groups, 2), 0);
  EXPECT_EQ(HW_GetBit(b.Groups, 2), 0);
  // Bit 0 belongs to group 1, which still exists.
  EXPECT_EQ(HW_GetBit(b.Groups, 0), 1);
  EXPECT_TRUE(hw[0]->Groups[0]->Points[0].Changed);
  EXPECT_FALSE(hw[0]->Groups[0]->Points[1].Changed);
  ASSERT_EQ(groups.size(), 1u);
  // Just number 1 is left in use, so 2 is the lowest free one.
  EXPECT_EQ(AddGroup(groups, "z"), std::optional<int>(2));
}

TEST(OutputGroups, ATickGoesIntoEverySelectedRow) {
  THardwareList hw;
  hw.push_back(std::make_unique<THardware_Module>(3104, 1, 1));
  hw[0]->Groups[0]->Used = true;
  std::vector<TPointRow> rows = AORows(1, {0, 1, 2});
  // Point 1 is a member beforehand, yet the call below still counts it among the three rows.
  HW_SetBit(hw[0]->Groups[0]->Points[1].Data.As<TDataAO>()->Groups, 4, 1);
  EXPECT_EQ(SetGroupMembership(TPointList::Lighting, &hw, rows, {0, {0, 1, 2}}, 5, true), 3);
  for (int io = 0; io < 3; ++io) EXPECT_EQ(HW_GetBit(hw[0]->Groups[0]->Points[io].Data.As<TDataAO>()->Groups, 4), 1);
  // A number below 1 marks the rows and writes nothing.
  EXPECT_EQ(SetGroupMembership(TPointList::Lighting, &hw, rows, {0, {}}, 0, true), 1);
  // The first set bit is still 4, so the call with number 0 set none below it.
  EXPECT_EQ(HW_NextBit(hw[0]->Groups[0]->Points[0].Data.As<TDataAO>()->Groups, 0), 4);
}

TEST(LightingPointEdit, LevelsTimesAndTheOutputType) {
  THardwareList hw;
  hw.push_back(std::make_unique<THardware_Module>(3102, 1, 1));
  hw.push_back(std::make_unique<THardware_Module>(3101, 2, 2));
  hw[0]->Groups[0]->Used = true;
  hw[1]->Groups[2]->Used = true;
  std::vector<TPointRow> rows = AORows(1, {0, 1});
  TPointRow other;
  other.Address = TIOAddress::Make(2, 2, 0).FullAddress;
  other.SubItems = {"grp", "out", "", "0.0", "100.0"};
  rows.push_back(other);
  TLightingControls c;
  // A decimal comma is accepted on input, while the row shows the value with a point.
  c.LevelMin = "12,5";
  c.Times[0] = "00:00:02.500";
  c.OutputType = 1;
  const TPointSelection all{0, {0, 1, 2}};
  EditLighting(&hw, rows, all, TLightingControl::LevelMin, c);
  EXPECT_FLOAT_EQ(hw[0]->Groups[0]->Points[1].Data.As<TDataAO>()->MinLevel, 12.5f);
  EXPECT_EQ(rows[1].SubItems[3], "12.5");
  EditLighting(&hw, rows, all, TLightingControl::RampOn, c);
  EXPECT_EQ(hw[0]->Groups[0]->Points[0].Data.As<TDataAO>()->RampUpMs, 2500);
  // Editing one control leaves the others alone, even though the same TLightingControls carries
  // values for all of them.
  EXPECT_EQ(hw[0]->Groups[0]->Points[0].Data.As<TDataAO>()->RampDownMs, 10000);
  EditLighting(&hw, rows, all, TLightingControl::OutputType, c);
  EXPECT_EQ(hw[0]->Groups[0]->Points[0].Data.As<TDataAO>()->OutputType, 1);
  EXPECT_EQ(hw[1]->Groups[2]->Points[0].Data.As<TDataAO>()->OutputType, 0) << "a module without the choice keeps its type";
  EXPECT_TRUE(ShowLighting(&hw, rows[0], {}).OutputTypeEnabled);
  EXPECT_FALSE(ShowLighting(&hw, rows[2], {}).OutputTypeEnabled);
  // The stored 2500 ms come back as the text that was entered.
  EXPECT_EQ(ShowLighting(&hw, rows[0], {}).Values.Times[0], "00:00:02.500");
}
