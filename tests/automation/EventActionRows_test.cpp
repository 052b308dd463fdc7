/*
 * Checks how the actions of an event become list rows, how a choice made in the editor is stored
 * back into an action, and how actions are deleted, copied and moved. The fixture fills the lists
 * that targets are looked up in: hardware, groups, programs, events, GSM entries and IR codes.
 * Actions are added straight to the event and turned into rows through pointers to those lists, so
 * a test can change an action or a list and build the row again. Targets that cannot be found must
 * show a fixed text and never drop the action.
 */
#include "automation/EventActionRows.h"

#include <gtest/gtest.h>

#include "common/Functions.h"

namespace {

// A relay unit (ID 10: relays, dimmer), the system module, a week program, a called event, two
// groups of each kind, two numbers and three messages, an IR code.
struct EventActionRowsTest : ::testing::Test {
  THardwareList Hardware;
  TEventList Events;
  TTimeProgList Programs;
  TGroupList Lighting{{"Hall lights", 3}, {"Stairs", 4}};
  TGroupList Binary{{"Pumps", 7}};
  TGSMSetup Gsm;
  TIRCodeList IRCodes;
  TMasterEventList Event;
  TEventActionLists Lists;

  void SetUp() override {
    auto unit = std::make_unique<THardware_Module>(1, 10, 10);
    unit->Caption = "Relays";
    unit->Groups[0] = std::make_unique<TZarizeni>(ikDO, 4);
    unit->Groups[1] = std::make_unique<TZarizeni>(ikAO, 1);
    // A module can have empty group slots, hence the check before each group is marked as used.
    for (auto& g : unit->Groups)
      if (g) g->Used = true;
    Hardware.push_back(std::move(unit));
    Hardware.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID));
    auto called = std::make_unique<TMasterEventList>(true);
    called->Caption = "Night";
    Events.push_back(std::move(called));
    auto program = std::make_unique<TCasovyProgram>(tpTeplota, false);
    program->GUID = "{P1}";
    program->Caption = "Living room";
    Programs.push_back({"Living room", std::move(program)});
    // The numbers and messages are optional lists and have to be created before anything can be
    // added.
    Gsm.TelNumbers.emplace();
    Gsm.SMSOut.emplace();
    for (const char* n : {"Home", "Office"}) {
      auto t = std::make_unique<TTelNumber>(true);
      t->Caption = n;
      Gsm.TelNumbers->push_back(std::move(t));
    }
    for (const char* s : {"Alarm", "Fire", "Water"}) {
      auto m = std::make_unique<TSMS>(true);
      m->Text = s;
      Gsm.SMSOut->push_back(std::move(m));
    }
    IRCodes.push_back(std::make_unique<TIRCode>(TIRCode{"A1B2C3", "TV on", "{IR1}"}));
    // Holds pointers to the fixture's own members, so later changes to a list are seen by the next
    // row that is built.
    Lists = {&Hardware, &Events, &Programs, &Lighting, &Binary, &Gsm, &IRCodes, nullptr};
  }
  // The default target is the second relay of module 10. The returned reference stays valid when
  // more actions are added, because the list owns the actions through pointers and only those
  // pointers move.
  TEventAction& Add(int32_t code, int32_t target = TIOAddress::Make(10, 0, 1).FileValue()) {
    auto a = std::make_unique<TEventAction>();
    a->Code = code;
    a->TargetIO = target;
    Event.Actions.push_back(std::move(a));
    return *Event.Actions.back();
  }
  TEventActionRow Row(TEventAction& a) { return EventActionRow(a, Lists); }
};

}  // namespace

TEST_F(EventActionRowsTest, OptionsOfPulsesDelaysAndLevels) {
  // Times are in milliseconds: 1500 shows as 00:00:01.500. A delay stands before the pulse and
  // keeps its trailing space even when nothing follows. et_SA_ON shows neither value although both
  // are set, and a condition puts "? " in front.
  struct Case {
    int32_t code;
    int32_t param1;
    int32_t delay;
    float level;
    bool condition;
    const char* options;
  } cases[] = {
      {et_SA_IMP, 1500, 0, 0, false, "IMP=00:00:01.500"},
      {et_SA_IMP_D, 500, 2000, 0, false, "00:00:02.000 IMP=00:00:00.500"},
      {et_SA_ON_D, 0, 2000, 0, false, "00:00:02.000 "},
      {et_SA_ON, 1500, 2000, 0, false, ""},
      {et_DMR_LEVEL, 0, 0, 55.5f, false, "55.5 %"},
      {et_DMR_LEVEL, 0, 0, 55.5f, true, "? 55.5 %"},
      // the level as stored, not rounded to one decimal
      {et_DMR_RLEVEL, 0, 0, 3.75f, false, "3.75 %"},
      {et_DMR_STEP + EventGroupFormBit, 0, 0, 0.1f, false, "0.1 %"},
  };
  for (const Case& c : cases) {
    // Codes from 0x200 up are sent to group 1, the dimmer, and lower ones to group 0, the relays.
    TEventAction& a = Add(c.code, TIOAddress::Make(10, c.code >= 0x200 ? 1 : 0, 0).FileValue());
    a.Param1 = c.param1;
    a.Delay = c.delay;
    a.Level = c.level;
    a.UseCondition = c.condition;
    EXPECT_EQ(Row(a).Options, c.options) << c.code;
  }
}

TEST_F(EventActionRowsTest, TargetsAndUnresolvedOnes) {
  // Builds a row for an action without a hardware target. The number and the message come either
  // from Param1 or from the two GUIDs.
  auto gsm = [&](int32_t code, int32_t param1, std::string tel = "", std::string sms = "") {
    TEventAction& a = Add(code, -1);
    a.Param1 = param1;
    a.TelNumberID = tel;
    a.SMSID = sms;
    return Row(a);
  };
  // Point index 1 is the second relay, shown as RE2. The next two targets fail for different
  // reasons: module 99 does not exist, and point 9 lies beyond the four relays.
  EXPECT_EQ(Row(Add(et_SA_ON)).Target, "Relays ~ RE2");
  EXPECT_EQ(Row(Add(et_SA_ON, TIOAddress::Make(99, 0, 1).FileValue())).Target, kUnresolvedTarget);
  EXPECT_EQ(Row(Add(et_SA_ON, TIOAddress::Make(10, 0, 9).FileValue())).Target, kUnresolvedTarget);
  // With the group bit set, the target is a group number instead of an address. Switching commands
  // look it up in the binary groups and dimmer commands in the lighting groups.
  EXPECT_EQ(Row(Add(et_SA_ON + EventGroupFormBit, 7)).Target, "Pumps");
  EXPECT_EQ(Row(Add(et_SA_ON + EventGroupFormBit, 8)).Target, kUnresolvedTarget);
  EXPECT_EQ(Row(Add(et_DMR_ON + EventGroupFormBit, 4)).Target, "Stairs");
  EXPECT_EQ(Row(Add(et_DMR_ON + EventGroupFormBit, 5)).Target, kUnresolvedTarget);
  TEventAction& heat = Add(et_Heat_KOM, -1);
  heat.TargetGUID = "{P1}";
  EXPECT_EQ(Row(heat).Target, "Living room");
  heat.TargetGUID = "{gone}";
  EXPECT_EQ(Row(heat).Target, kUnresolvedTarget);
  TEventAction& call = Add(et_UserEvent, -1);
  call.TargetGUID = Events[0]->GUID;
  EXPECT_EQ(Row(call).Target, "Night");
  call.TargetGUID = "{gone}";
  EXPECT_EQ(Row(call).Target, kUnresolvedTarget);

  // packed positions: number in the low half, message in the high half
  auto packed = gsm(et_SMS_SEND, 0x00020001);
  EXPECT_EQ(packed.Target, "Office");
  EXPECT_EQ(packed.Options, "Water");
  // With -1 in Param1 the GUIDs decide: the first number and the second message.
  auto byGuid = gsm(et_SMS_SEND, -1, (*Gsm.TelNumbers)[0]->GUID, (*Gsm.SMSOut)[1]->GUID);
  EXPECT_EQ(byGuid.Target, "Home");
  EXPECT_EQ(byGuid.Options, "Fire");
  // The two lookups are independent, so a missing number does not hide the message that was found.
  auto gone = gsm(et_SMS_SEND, -1, "{gone}", (*Gsm.SMSOut)[0]->GUID);
  EXPECT_EQ(gone.Target, kUnresolvedTarget);
  EXPECT_EQ(gone.Options, "Alarm");
  EXPECT_EQ(gsm(et_GSM_DIAL, 0x00000005).Target, kUnresolvedTarget);
  // Without a GSM setup even position 0, which was valid before, has to be reported as unresolved
  // instead of being followed through a null pointer.
  Lists.GsmSetup = nullptr;
  EXPECT_EQ(gsm(et_GSM_DIAL, 0).Target, kUnresolvedTarget);

  TEventAction& ir = Add(et_IR_SEND);
  ir.IRCodeID = "{IR1}";
  EXPECT_EQ(Row(ir).Options, "TV on");
  ir.IRCodeID = "{gone}";
  EXPECT_EQ(Row(ir).Options, kUnresolvedTarget);
}

TEST_F(EventActionRowsTest, EveryActionGetsARowAndStaysInTheEvent) {
  Add(et_SA_ON, TIOAddress::Make(99, 0, 0).FileValue());
  // A null entry gives no row, so the rows after it no longer have the same index as their
  // actions: rows[1] is the SMS action, which is the third entry.
  Event.Actions.push_back(nullptr);
  TEventAction& sms = Add(et_SMS_SEND, -1);
  // Both halves are 9, beyond the two numbers and the three messages, so target and options are
  // both unresolved.
  sms.Param1 = 0x00090009;
  Add(et_DMR_ON + EventGroupFormBit, 99);
  Add(0x0777, -1);
  const auto rows = EventActionRows(Event, Lists);
  ASSERT_EQ(rows.size(), 4u);
  // Building the rows only reads the event. The null entry and the unresolved actions all have to
  // remain in it.
  EXPECT_EQ(Event.Actions.size(), 5u);
  EXPECT_EQ(rows[0].Statement, "et_SA_ON");
  EXPECT_EQ(rows[1].Target, kUnresolvedTarget);
  EXPECT_EQ(rows[1].Options, kUnresolvedTarget);
  // a code outside the command table shows its number
  EXPECT_EQ(rows[3].Statement, std::to_string(0x0777));
}

TEST_F(EventActionRowsTest, StoringTheEditorsChoice) {
  // Makes a choice in the mode without hardware. Value, level and delay are always filled in, so
  // the cases show which commands really take them.
  auto user = [](int32_t command, int32_t object, bool chosen = true) {
    TEventActionChoice ch;
    ch.HardwareMode = false;
    ch.Command = command;
    ch.TargetObject = object;
    ch.TargetChosen = chosen;
    ch.ResultValue = 4321;
    ch.ResultLevel = 42.5f;
    ch.ResultDelay = 250;
    return ch;
  };
  struct Case {
    TEventActionChoice choice;
    int32_t code;
    // For system objects the top byte is the object number and the next byte depends on the
    // command. Timer 3 gives 0x0302FFFF, and with no object chosen the top byte is 0xFF. Relay and
    // dimmer commands add 0x1000 to the code and store the bare group number.
    uint32_t target;
    // Commands that take a value store 4321, and the others store 1000 whatever the editor held.
    int32_t param1;
  } cases[] = {
      {user(et_SysBitSet, 5), et_SysBitSet, 0x0500FFFF, 1000},
      {user(et_Alarm_GroupLock, 12), et_Alarm_GroupLock, 0x0C04FFFF, 1000},
      {user(et_TIM_SET, 3), et_TIM_SET, 0x0302FFFF, 4321},
      {user(et_TIM_STA, 0, false), et_TIM_STA, 0xFF02FFFF, 1000},
      {user(et_CNTR_SET, 2), et_CNTR_SET, 0x0201FFFF, 4321},
      {user(et_SA_IMP, 7), et_SA_IMP + 0x1000, 7, 4321},
      {user(et_DMR_STEP, 3), et_DMR_STEP + 0x1000, 3, 1000},
      {user(et_DMR_ON, 4), et_DMR_ON + 0x1000, 4, 1000},
  };
  for (const Case& c : cases) {
    TEventAction a;
    ASSERT_TRUE(EventAction_StoreChoice(a, c.choice)) << c.code;
    EXPECT_EQ(a.Code, c.code);
    // Compared as unsigned, because a target such as 0xFF02FFFF is negative in the signed field.
    EXPECT_EQ(static_cast<uint32_t>(a.TargetIO), c.target) << c.code;
    EXPECT_EQ(a.Param1, c.param1) << c.code;
    EXPECT_EQ(a.Delay, 250);
    // The mask removes the group bit, so the step command is recognised in its group form too. The
    // other commands here must leave the level at 0.
    EXPECT_EQ(a.Level, (c.code & 0xFFF) == et_DMR_STEP ? 42.5f : 0.0f) << c.code;
  }

  TEventActionChoice sms = user(et_SMS_SEND, 0);
  sms.TelNumberGUID = "{T}";
  sms.SMSGUID = "{S}";
  sms.UseCondition = true;
  sms.Condition = TIOAddress::Make(10, 0, 2);
  sms.ConditionFunction = ifGreaterThan;
  sms.ConditionValueText = "3.75";
  TEventAction a;
  // A leftover from an earlier command. Storing an SMS command has to clear it, or the action
  // would keep data that no longer belongs to it.
  a.IRCodeID = "{old}";
  ASSERT_TRUE(EventAction_StoreChoice(a, sms));
  // -1 marks that the number and message are given by GUID, the form that the row test above
  // resolves.
  EXPECT_EQ(a.Param1, -1);
  EXPECT_EQ(a.TelNumberID, "{T}");
  EXPECT_EQ(a.SMSID, "{S}");
  EXPECT_EQ(a.IRCodeID, "");
  EXPECT_EQ(a.ConditionValue, 3.75f);
  // The condition value is kept both as a float and as an integer, and the integer form cuts 3.75
  // down to 3.
  EXPECT_EQ(a.ConditionValueInt, 3);
  EXPECT_EQ(a.ConditionFunction, ifGreaterThan);
  EXPECT_EQ(static_cast<uint32_t>(a.ConditionIO), TIOAddress::Make(10, 0, 2).FullAddress);

  // HardwareMode keeps its default here, and the code is stored without the group bit. The same
  // action is reused, so the telephone GUID from the SMS command has to disappear.
  TEventActionChoice pulse;
  pulse.Target = TIOAddress::Make(10, 0, 1);
  pulse.Command = et_SA_IMP_D;
  pulse.ResultValue = 300;
  ASSERT_TRUE(EventAction_StoreChoice(a, pulse));
  EXPECT_EQ(a.Code, et_SA_IMP_D);
  EXPECT_EQ(a.Param1, 300);
  EXPECT_EQ(a.TelNumberID, "");

  // a week-program command without a program is not stored, nor added
  TEventActionChoice heat = user(et_Heat_KOM, 0, false);
  EXPECT_FALSE(EventAction_StoreChoice(a, heat));
  // The refused choice left the action as it was, still holding the pulse command.
  EXPECT_EQ(a.Code, et_SA_IMP_D);
  // A null action asks for a new one to be added. The refusal has to leave both the list and the
  // changed mark untouched.
  EXPECT_EQ(EventActions_Store(Event, nullptr, heat), nullptr);
  EXPECT_TRUE(Event.Actions.empty());
  EXPECT_FALSE(Event.Changed);
  heat.TargetGUID = "{P1}";
  TEventAction* added = EventActions_Store(Event, nullptr, heat);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->TargetGUID, "{P1}");
  EXPECT_EQ(added->TargetIO, -1);
  EXPECT_TRUE(Event.Changed);
}

TEST_F(EventActionRowsTest, DeleteDuplicateAndMove) {
  for (int d : {100, 200, 300}) Add(et_SA_ON).Delay = d;
  // The three delays differ, so the list of delays shows the order of the actions after each step.
  auto delays = [&] {
    std::vector<int> out;
    for (auto& a : Event.Actions) out.push_back(a->Delay);
    return out;
  };
  // The copy goes to the end of the list, at index 3, and not next to its source. It has to be an
  // object of its own, or editing one would change both.
  EXPECT_EQ(EventActions_Move(Event, 1, TEventActionMove::Duplicate), 2);
  EXPECT_EQ(delays(), (std::vector<int>{100, 200, 300, 200}));
  EXPECT_NE(Event.Actions[3].get(), Event.Actions[1].get());
  // A move beyond either end returns -1 and leaves the order alone.
  EXPECT_EQ(EventActions_Move(Event, 0, TEventActionMove::Up), -1);
  EXPECT_EQ(EventActions_Move(Event, 3, TEventActionMove::Down), -1);
  EXPECT_EQ(delays(), (std::vector<int>{100, 200, 300, 200}));
  EXPECT_EQ(EventActions_Move(Event, 2, TEventActionMove::Up), 1);
  EXPECT_EQ(delays(), (std::vector<int>{100, 300, 200, 200}));
  EXPECT_EQ(EventActions_Move(Event, 0, TEventActionMove::Down), 1);
  EXPECT_EQ(delays(), (std::vector<int>{300, 100, 200, 200}));
  EXPECT_EQ(EventActions_Move(Event, 9, TEventActionMove::Duplicate), -1);

  Event.Changed = false;
  // Deleting nothing removes no action but still marks the event as changed.
  EventActions_Delete(Event, nullptr);
  EXPECT_EQ(Event.Actions.size(), 4u);
  EXPECT_TRUE(Event.Changed);
  // Row 1 holds the action with delay 100 after the moves above. The pointer passed here is no
  // longer valid once the call returns.
  EventActions_Delete(Event, EventActions_AtRow(Event, 1));
  EXPECT_EQ(delays(), (std::vector<int>{300, 200, 200}));
  // The wanted row is held within the list: 5 of 3 rows gives the last index, 2, and -1 gives the
  // first. An empty list has no row to select and gives -1.
  EXPECT_EQ(EventActions_RowToSelect(5, 3), 2);
  EXPECT_EQ(EventActions_RowToSelect(-1, 3), 0);
  EXPECT_EQ(EventActions_RowToSelect(1, 0), -1);
  EventActions_Clear(Event);
  EXPECT_TRUE(Event.Actions.empty());
}
