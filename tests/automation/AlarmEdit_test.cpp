// The alarm pages' edits without their window.
#include "automation/AlarmEdit.h"
#include "automation/IOChoiceButtons.h"

#include <gtest/gtest.h>

#include "model/FBType.h"

namespace {
// Gives the tests a hardware list with one input module and the system module, and a State whose
// alarm pages are filled from it. State only points to Hardware, which is declared first and so
// outlives it.
class AlarmEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto input = std::make_unique<THardware_Module>(3119, 5, 10);
    input->Caption = "Hall";
    Hardware.push_back(std::move(input));
    // Must stay second in the list: Group() and the tests reach the alarm groups through
    // Hardware[1].
    auto system = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    system->Caption = "System";
    Hardware.push_back(std::move(system));
    // The list must be linked before FillAlarmPages, which builds the page rows from it.
    State.Hardware = &Hardware;
    State.FillAlarmPages();
  }
  // The record of alarm group n, counted from 0, in the system module's Groups[4]. The pointer is
  // used unchecked, so the point must hold a TDATA_AG.
  TDATA_AG& Group(int n) {
    return *Hardware[1]->Groups[4]->Points[static_cast<std::size_t>(n)].Data.As<TDATA_AG>();
  }
  THardwareList Hardware;
  TIOSetupState State;
};
}  // namespace

TEST_F(AlarmEditTest, PickingAnInputAddsOrRepointsAZone) {
  // The cases run in order on one State, so each builds on the zones left by the one before: 1, 2,
  // 2, then 3. The value returned is the row that was added or changed.
  const int32_t input = TIOAddress::Make(10, 0, 1).FileValue();
  struct {
    bool Repoint;
    int Focused;
    int32_t Input;
    int Row;
    std::size_t Zones;
    bool EmptyCaption;
  } cases[] = {{false, -1, input, 0, 1, false},  // add
               {true, -1, input, 1, 2, false},   // re-point without a focused zone: adds one
               {true, 0, -1, 0, 2, true},        // the picker's clear result: no input, empty caption
               {false, 0, -1, 2, 3, true}};
  for (const auto& c : cases) {
    // Cleared for each case, to show that every pick marks the setup as modified by itself.
    State.Modified = false;
    EXPECT_EQ(PickZoneInput(State, c.Repoint, c.Focused, c.Input), c.Row);
    ASSERT_EQ(State.AlarmZones.size(), c.Zones);
    const TAlarmZoneRow& row = State.AlarmZones[static_cast<std::size_t>(c.Row)];
    EXPECT_EQ(row.Zone->ZoneIO, c.Input);
    EXPECT_EQ(row.Caption.empty(), c.EmptyCaption) << row.Caption;
    EXPECT_TRUE(State.Modified);
  }
  EXPECT_EQ(State.AlarmZones[1].Zone->ZoneType, 0);
}

// A selection is the focused row plus the marked ones, and an edit writes one field in all of
// them. {0, {1, 2}} therefore changes three zones, which is also the count returned.
TEST_F(AlarmEditTest, ZoneEditsChangeOnlyTheSendersField) {
  for (int i = 0; i < 4; ++i) PickZoneInput(State, false, -1, -1);
  // Two groups are ticked beforehand to show that the tick adds its bit: 0x11 with 0x04 gives
  // 0x15.
  State.AlarmZones[0].Zone->AlarmGroups = 0x11;
  State.AlarmZones[3].Zone->ZoneType = 7;
  // Group 3 ticked with three zones marked: bit 2 in those three, nothing else.
  EXPECT_EQ(EditZones(State.AlarmZones, {0, {1, 2}}, TZoneControl::Group, 0, 2, true), 3);
  EXPECT_EQ(State.AlarmZones[0].Zone->AlarmGroups, 0x15u);
  EXPECT_EQ(State.AlarmZones[1].Zone->AlarmGroups, 0x04u);
  EXPECT_EQ(State.AlarmZones[2].Zone->AlarmGroups, 0x04u);
  EXPECT_EQ(State.AlarmZones[3].Zone->AlarmGroups, 0u);
  EXPECT_EQ(State.AlarmZones[0].Zone->ZoneType, 0);
  // A type from a file outside 0-3 shows the first entry and stays until the type is changed.
  EXPECT_EQ(ShowZone(*State.AlarmZones[3].Zone).TypeIndex, 0);
  EXPECT_EQ(State.AlarmZones[3].Zone->ZoneType, 7);
  EditZones(State.AlarmZones, {3, {}}, TZoneControl::Type, 2, -1, false);
  EXPECT_EQ(State.AlarmZones[3].Zone->ZoneType, 2);
  // Bit 4 was in the starting 0x11 and has come through the edit, so the fifth box is still
  // ticked.
  EXPECT_TRUE(ShowZone(*State.AlarmZones[0].Zone).Groups[4]);
}

TEST_F(AlarmEditTest, AlarmGroupsTakeTheSendersFieldAndTheFocusedOneTheName) {
  ASSERT_GE(State.AlarmGroups.size(), 16u);
  Group(0).GuardOnEvent = "{old}";
  TAlarmGroupControls controls;
  controls.Name = "Garage";
  controls.Events[0] = "{lock}";
  // Row 1 has the focus and row 0 is marked: both take the event, but only row 1 takes the name.
  EXPECT_EQ(EditAlarmGroups(&Hardware, State.AlarmGroups, {1, {0}}, TAlarmGroupControl::GuardOnEvent, controls), 2);
  EXPECT_EQ(Group(0).GuardOnEvent, "{lock}");
  EXPECT_EQ(Group(1).GuardOnEvent, "{lock}");
  EXPECT_EQ(State.AlarmGroups[1].Caption, "Garage");
  // The name goes to the page row and also to the module's point, and the two must agree.
  EXPECT_EQ(Hardware[1]->Groups[4]->Points[1].Caption, "Garage");
  EXPECT_NE(State.AlarmGroups[0].Caption, "Garage");
  controls.Loud = false;
  EditAlarmGroups(&Hardware, State.AlarmGroups, {0, {}}, TAlarmGroupControl::Loud, controls);
  EXPECT_FALSE(Group(0).Vociferous);
  EXPECT_TRUE(Group(1).Vociferous);
  // The edit for Loud leaves the other event as it was, although the controls carry values for all
  // fields.
  EXPECT_EQ(Group(0).GuardOffEvent, "");

  // This call takes the addresses of the rows instead of the rows, in the same order, because the
  // selection counts by position.
  std::vector<uint32_t> rows;
  for (const TAlarmGroupRow& g : State.AlarmGroups) rows.push_back(g.Address);
  StoreAlarmGroupChoice(&Hardware, rows, {2, {}}, TIOChoiceField::AlarmSignal, TIOAddress::Make(10, 1, 0).FullAddress);
  EXPECT_EQ(ShowAlarmGroup(&Hardware, State.AlarmGroups[2]).Points[0], TIOAddress::Make(10, 1, 0));
}

TEST_F(AlarmEditTest, TheTwentyFourHourGroupsCannotBeLockedOrUnlocked) {
  // Groups 0 to 7 can be locked and 8 to 15 cannot; 7 and 8 are the two sides of that border.
  for (int n : {0, 7, 8, 15}) {
    TAlarmGroupShown shown = ShowAlarmGroup(&Hardware, State.AlarmGroups[static_cast<std::size_t>(n)]);
    ASSERT_TRUE(shown.HasRecord);
    EXPECT_EQ(shown.CanLock, n < 8) << n;
  }
}

TEST_F(AlarmEditTest, CommandsNeedAnAlarmGroupBlock) {
  // A command address exists only once the point has a block of type fbAG. Without the block, or
  // for a row without an address, the answer is -1.
  TIOZarizeni& p = Hardware[1]->Groups[4]->Points[2];
  EXPECT_EQ(AlarmGroupCommandAddress(&Hardware, State.AlarmGroups[2]), -1);
  p.FBType = fbAG;
  p.FBAddress = 1200;
  EXPECT_EQ(AlarmGroupCommandAddress(&Hardware, State.AlarmGroups[2]), 1200);
  EXPECT_EQ(AlarmGroupCommandAddress(&Hardware, TAlarmGroupRow{"", TIOAddress::None}), -1);
}

TEST_F(AlarmEditTest, UsersUpToSixtyFourAndTheirFields) {
  TUserList users;
  // Fills the list up to one below the limit: the 64th user is still taken, the 65th is refused
  // and the list stays as it was.
  for (int i = 0; i < 63; ++i) ASSERT_TRUE(AddAlarmUser(users));
  EXPECT_TRUE(AddAlarmUser(users));
  EXPECT_FALSE(AddAlarmUser(users));
  EXPECT_EQ(users.size(), 64u);
  EXPECT_TRUE(ShowUser(*users[0]).DefaultPIN);
  EXPECT_EQ(users[0]->Name, "User name");
  EXPECT_EQ(users[0]->Level, 1);

  TUserControls c;
  c.Level = 5;
  c.Name = "Eva";
  // The level goes to the focused and the marked user, the name to the focused one only, hence
  // counts of 2 and 1.
  EXPECT_EQ(EditUsers(users, {1, {2}}, TUserControl::Level, c), 2);
  EXPECT_EQ(EditUsers(users, {1, {2}}, TUserControl::Name, c), 1);
  EXPECT_EQ(users[1]->Level, 5);
  EXPECT_EQ(users[2]->Level, 5);
  EXPECT_EQ(users[1]->Name, "Eva");
  EXPECT_EQ(users[2]->Name, "User name");

  // A PIN may have up to 8 characters. A card number needs an even count of hex digits, 10 at
  // most, or may be empty. So 0A1 fails for its odd length, 0G for its letter and the 12 digits
  // for their length.
  struct {
    TUserControl Control;
    const char* Text;
    bool Taken;
  } fields[] = {{TUserControl::PIN, "12345678", true}, {TUserControl::PIN, "123456789", false},
                {TUserControl::Card, "0A1B2C3D4E", true}, {TUserControl::Card, "0A1B2C3D4E5F", false},
                {TUserControl::Card, "0A1", false},     {TUserControl::Card, "0G", false},
                {TUserControl::Card, "", true}};
  for (const auto& f : fields) {
    TUserControls in;
    in.PIN = in.Card = f.Text;
    // All rows edit the same user, so a refused text must leave what the last accepted row stored,
    // and not the value of a new user.
    const std::string before = f.Control == TUserControl::PIN ? users[3]->PIN : users[3]->CardNumber;
    EXPECT_EQ(EditUsers(users, {3, {}}, f.Control, in), f.Taken ? 1 : 0) << f.Text;
    const std::string after = f.Control == TUserControl::PIN ? users[3]->PIN : users[3]->CardNumber;
    EXPECT_EQ(after, f.Taken ? std::string(f.Text) : before) << f.Text;
  }
  EXPECT_FALSE(ShowUser(*users[3]).DefaultPIN);
  c.GroupIndex = 3;
  c.GroupChecked = true;
  EditUsers(users, {4, {}}, TUserControl::Group, c);
  // Group index 3 is bit 3, so a user without groups ends with 0x08.
  EXPECT_EQ(users[4]->AlarmGroups, 0x08u);
}

TEST(AlarmTiming, ChangingOneEditStoresAllSix) {
  TAlarm_Setup setup;
  TAlarmTiming t = ShowAlarmTiming(setup);
  t.Delay1 = 30;
  t.Length = 120;
  t.ToAlarm = 7;
  StoreAlarmTiming(setup, t);
  EXPECT_EQ(setup.Delay1, 30);
  EXPECT_EQ(setup.Length, 120);
  EXPECT_EQ(setup.ToAlarm, 7);
  // Never touched above: the value shown at first must come back unchanged when the whole set is
  // stored.
  EXPECT_EQ(setup.CountOfFalseLogin, 3);
}
