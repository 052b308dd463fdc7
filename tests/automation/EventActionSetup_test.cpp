/*
 * Checks the state behind a form that edits one event action: which commands and targets it lists,
 * which input panels it shows and what it hands back on OK. The fixture builds a small
 * installation in memory and gives the setup object plain pointers to it. A test runs Setup first,
 * usually through Open, then imitates the user with TargetPicked, SetHardwareMode, SelectSystem
 * and SelectAction, and reads the lists, CanClose and Choice. Hardware mode starts from a picked
 * output and lists its commands; system mode starts from a command row and lists its targets.
 */
#include "automation/EventActionSetup.h"

#include <gtest/gtest.h>

#include "common/Functions.h"

namespace {

const TIOAddress kRelay1 = TIOAddress::Make(10, 0, 0);
const TIOAddress kRelay2 = TIOAddress::Make(10, 0, 1);
const TIOAddress kDimmer = TIOAddress::Make(10, 1, 0);
const TIOAddress kOtherRelay = TIOAddress::Make(11, 0, 0);

// Relays and a dimmer on unit 10, relays on unit 11, the system module with four timers of which
// the third has no record, and one alarm group fixed; two events (one with actions), groups, GSM.
struct EventActionSetupTest : ::testing::Test {
  // S keeps pointers to these containers, so they are declared before it and outlive it.
  THardwareList Hardware;
  TEventList Events;
  TTimeProgList Programs;
  TGroupList Lighting{{"Hall lights", 3}};
  TGroupList Binary{{"Pumps", 7}, {"Fans", 8}};
  TGSMSetup Gsm;
  TIRCodeList IRCodes;
  TEventActionSetup S;

  void SetUp() override {
    // Both units get the same groups: four relays in group 0 and one dimmer in group 1, which is
    // why kDimmer uses group 1, point 0. Two alike units let a test change the unit without
    // changing the kind of target.
    for (uint16_t id : {10, 11}) {
      auto unit = std::make_unique<THardware_Module>(1, id, id);
      unit->Caption = "Unit " + std::to_string(id);
      unit->Groups[0] = std::make_unique<TZarizeni>(ikDO, 4);
      unit->Groups[1] = std::make_unique<TZarizeni>(ikAO, 1);
      for (auto& g : unit->Groups)
        if (g) g->Used = true;
      Hardware.push_back(std::move(unit));
    }
    auto system = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    // Point 2 stays empty, so a list of timers has a gap to step over.
    for (int n : {0, 1, 3}) system->Groups[2]->Points[n].Data.Emplace<TDataCNTR_TIM>();
    for (int n : {0, 1}) system->Groups[1]->Points[n].Data.Emplace<TDataCNTR_TIM>();
    Hardware.push_back(std::move(system));
    for (const char* caption : {"Empty", "Night"}) {
      auto e = std::make_unique<TMasterEventList>(true);
      e->Caption = caption;
      Events.push_back(std::move(e));
    }
    // Night now has an action and Empty has none, which separates them when callable events are
    // listed.
    Events[1]->Actions.push_back(std::make_unique<TEventAction>());
    auto program = std::make_unique<TCasovyProgram>(tpTeplota, true);
    program->Caption = "Living room";
    Programs.push_back({"Living room", std::move(program)});
    // Both lists must be created before the push_back calls below can go through them.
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
    IRCodes.push_back(std::make_unique<TIRCode>(TIRCode{"A1", "TV on", "{IR1}"}));
    IRCodes.push_back(std::make_unique<TIRCode>(TIRCode{"A2", "TV off", "{IR2}"}));
    S.HardwareList = &Hardware;
    S.Events = &Events;
    S.LightingGroups = &Lighting;
    S.BinaryGroups = &Binary;
    S.TimePrograms = &Programs;
    S.GsmSetup = &Gsm;
    S.IRCodeList = &IRCodes;
  }
  void Open(const TEventAction* action) {
    // Code and target travel beside the action because Setup also accepts them with no action at
    // all. A null action becomes code 0 and an address that is no target.
    S.Setup(action, action ? action->Code : 0, action ? TIOAddress::FromFileValue(action->TargetIO) : TIOAddress());
  }
  bool Shows(TEventPanel p) const { return S.Panels.test(static_cast<std::size_t>(p)); }
  // Delay is not among the six panels counted. A result of 1 means that no panel of an earlier
  // command stayed visible beside the current one.
  int SharedPanels() const {
    int n = 0;
    for (TEventPanel p : {TEventPanel::Dmr, TEventPanel::Time, TEventPanel::CntrTim, TEventPanel::SmsOut,
                          TEventPanel::IRCode, TEventPanel::Voice})
      n += Shows(p);
    return n;
  }
  std::string SelectedText() const { return S.ActionIndex >= 0 ? S.ActionList[S.ActionIndex].Text : "(none)"; }
  // Headers are skipped, so the result is a row the user can pick. It is -1 when no row has the
  // code, and the tests use it as an index unchecked.
  int SystemRow(int32_t code) const {
    for (std::size_t i = 0; i < S.SystemList.size(); ++i)
      if (!S.SystemList[i].Header && S.SystemList[i].Object == code) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace

TEST_F(EventActionSetupTest, NewActionOpensInHardwareModeWithNothingToConfirm) {
  Open(nullptr);
  EXPECT_TRUE(S.HardwareMode);
  EXPECT_TRUE(S.ModeEnabled);
  EXPECT_TRUE(S.Target.IsNone());
  EXPECT_TRUE(S.ActionList.empty());
  EXPECT_FALSE(S.CanClose());
  EXPECT_TRUE(S.Condition.IsNone());
  EXPECT_EQ(S.OperatorIndex, 0);
  // One fewer than the nine rows of ConditionFunctionTable.
  EXPECT_EQ(S.Operators.size(), 8u);
  EXPECT_EQ(S.ConditionValueText, "0");
  // six headers, each with its key's default as the text
  int headers = 0;
  for (const auto& e : S.SystemList) headers += e.Header;
  EXPECT_EQ(headers, 6);
  EXPECT_EQ(S.SystemList[0].Object, et_UserEvent);
  // 514 is 0x202, et_DMR_ON. System mode offers its group form, hence the suffix on the key.
  EXPECT_EQ(S.SystemList[SystemRow(514)].Text, "et_DMR_ON_Group");
  EXPECT_EQ(S.Voices.front().Text, "voiceCode_01");
  EXPECT_EQ(S.Voices.back().Object, 0xFF);
  EXPECT_EQ(S.Voices.size(), 41u);
}

// A relay lists the eight commands 0x100 to 0x107 and a dimmer the fifteen from 0x201 to 0x20F, so
// index 3 on a relay is 0x103, the pulse. Moving to another relay keeps that choice. A dimmer has
// no such command, so its first one, et_DMR_ONE, is taken.
TEST_F(EventActionSetupTest, PickingTargetsKeepsTheCommandOfTheSameKind) {
  Open(nullptr);
  S.TargetPicked(kRelay1);
  ASSERT_EQ(S.ActionList.size(), 8u);
  EXPECT_EQ(S.SelectedAction(), et_SA_ON);
  S.SelectAction(3);
  EXPECT_EQ(S.SelectedAction(), et_SA_IMP);
  S.TargetPicked(kOtherRelay);
  EXPECT_EQ(S.SelectedAction(), et_SA_IMP);
  // Points count from 0 in the address but from 1 in the text, so point 0 reads RE1.
  EXPECT_EQ(S.TargetText, "Unit 11 ~ " + Hardware[1]->Groups[0]->Caption + " ~ RE1");
  S.TargetPicked(kDimmer);
  EXPECT_EQ(S.ActionList.size(), 15u);
  EXPECT_EQ(S.SelectedAction(), et_DMR_ONE);
  EXPECT_TRUE(S.CanClose());
  S.TargetPicked(TIOAddress());
  EXPECT_TRUE(S.ActionList.empty());
  EXPECT_EQ(S.TargetText, "");
  EXPECT_FALSE(S.CanClose());
  // a reference beyond the points of its group is no target
  S.TargetPicked(TIOAddress::Make(10, 0, 70));
  EXPECT_TRUE(S.ActionList.empty());
  // The placeholder marks a reference that does not resolve, whereas no target at all leaves the
  // text empty.
  EXPECT_EQ(S.TargetText, "?????");
}

TEST_F(EventActionSetupTest, StoredActionsOpenOnTheirCommandTargetAndPanel) {
  TEventAction pulse;
  pulse.Code = et_SA_IMP;
  pulse.TargetIO = kRelay2.FileValue();
  pulse.Param1 = 1500;
  pulse.Delay = 2500;
  Open(&pulse);
  EXPECT_TRUE(S.HardwareMode);
  EXPECT_EQ(S.SelectedAction(), et_SA_IMP);
  EXPECT_TRUE(Shows(TEventPanel::Time));
  // The immediate pulse hides the Delay panel, yet its stored 2500 ms is still loaded into
  // DelayText.
  EXPECT_FALSE(Shows(TEventPanel::Delay));
  EXPECT_EQ(S.PulseText, MsToTimeText(1500));
  EXPECT_EQ(S.DelayText, MsToTimeText(2500));
  EXPECT_EQ(S.Choice().ResultValue, 1500);

  TEventAction group;
  group.Code = et_SA_IMP + EventGroupFormBit;
  // In group form TargetIO holds a group number instead of an address, so the action opens in
  // system mode and 8 finds Fans.
  group.TargetIO = 8;
  Open(&group);
  EXPECT_FALSE(S.HardwareMode);
  EXPECT_EQ(S.SelectedSystemCommand(), et_SA_IMP);
  EXPECT_EQ(SelectedText(), "Fans");
  EXPECT_TRUE(Shows(TEventPanel::Time));
  EXPECT_EQ(SharedPanels(), 1);

  TEventAction sms;
  sms.Code = et_SMS_SEND;
  // The high word is the message index and the low word the phone index, both from 0: message 2 is
  // Water, phone 1 is Office.
  sms.Param1 = 0x00020001;
  Open(&sms);
  EXPECT_EQ(SelectedText(), "Water");
  EXPECT_EQ(S.TelNumberIndex, 1);
  // With -1 there are no indexes to unpack, so message and phone are found by GUID.
  sms.Param1 = -1;
  sms.SMSID = (*Gsm.SMSOut)[0]->GUID;
  sms.TelNumberID = (*Gsm.TelNumbers)[1]->GUID;
  Open(&sms);
  EXPECT_EQ(SelectedText(), "Alarm");
  EXPECT_EQ(S.TelNumberIndex, 1);
  EXPECT_EQ(S.Choice().TelNumberGUID, sms.TelNumberID);
  // The message GUID is unchanged, so one unresolved half is enough to refuse OK.
  sms.TelNumberID = "{gone}";
  Open(&sms);
  EXPECT_EQ(S.TelNumberIndex, -1);
  EXPECT_FALSE(S.CanClose());
}

TEST_F(EventActionSetupTest, UnresolvedReferencesOpenUnselectedAndRefuseOK) {
  struct Case {
    int32_t code;
    int32_t target;
    const char* guid;
    const char* ir;
  } cases[] = {
      {et_UserEvent, -1, "{gone}", ""},
      {et_Heat_KOM, -1, "{gone}", ""},
      {et_DMR_ON + EventGroupFormBit, 99, "", ""},
      {et_IR_SEND, -1, "", "{gone}"},
      {et_TIM_STA, TIOAddress::Make(kSystemModuleID, 2, 2).FileValue(), "", ""},  // a timer without a record
      {et_Heat_ON + 0, -1, "", ""},
      {801, -1, "", ""},
      {0x0777, kRelay1.FileValue(), "", ""},
  };
  // Group 99 is in neither group list, and 0x0777 is in no command row although its relay exists.
  // Opening has to cope with such references and leave CanClose false; otherwise OK would store a
  // target the user never chose.
  for (const Case& c : cases) {
    TEventAction a;
    a.Code = c.code;
    a.TargetIO = c.target;
    a.TargetGUID = c.guid;
    a.IRCodeID = c.ir;
    Open(&a);
    EXPECT_FALSE(S.CanClose()) << c.code;
  }
  TEventAction call;
  call.Code = et_UserEvent;
  call.TargetGUID = Events[1]->GUID;
  Open(&call);
  EXPECT_EQ(SelectedText(), "Night");
  EXPECT_EQ(S.ActionList.size(), 1u);  // only events that have actions
  EXPECT_TRUE(S.CanClose());
}

// ResultValue comes from the field that belongs to the current command: TimerValueText for
// et_TIM_SET, PulseText for a pulse, CounterValue for et_CNTR_SET. The three get different numbers
// (65000, 700 and 12), so a value left over from an earlier mode would show up.
TEST_F(EventActionSetupTest, TimerValueOnlyForSetAndPulseAfterSwitchingBack) {
  Open(nullptr);
  S.SetHardwareMode(false);
  S.SelectSystem(SystemRow(et_TIM_STA));
  EXPECT_TRUE(Shows(TEventPanel::CntrTim));
  EXPECT_TRUE(S.TimerValueShown);
  EXPECT_FALSE(S.ValueEnabled);
  // the timers up to the first without a record... every timer with a record
  ASSERT_EQ(S.ActionList.size(), 3u);
  // Row and timer number part here: rows 0, 1 and 2 stand for timers 0, 1 and 3. Choice must
  // return the Object, not the row.
  EXPECT_EQ(S.ActionList[2].Object, 3);
  S.SelectAction(2);
  S.SelectSystem(SystemRow(et_TIM_SET));
  EXPECT_TRUE(S.ValueEnabled);
  EXPECT_EQ(S.ActionIndex, 2);  // the target stays within the block
  S.TimerValueText = MsToTimeText(65000);
  S.PulseText = MsToTimeText(700);
  TEventActionChoice ch = S.Choice();
  EXPECT_EQ(ch.ResultValue, 65000);
  EXPECT_EQ(ch.TargetObject, 3);

  S.SetHardwareMode(true);
  S.TargetPicked(kRelay1);
  S.SelectAction(3);
  EXPECT_EQ(SharedPanels(), 1);
  EXPECT_EQ(S.Choice().ResultValue, 700);

  S.SetHardwareMode(false);
  S.SelectSystem(SystemRow(et_CNTR_SET));
  EXPECT_FALSE(S.TimerValueShown);
  EXPECT_TRUE(S.ValueEnabled);
  S.CounterValue = 12;
  S.SelectAction(0);
  EXPECT_EQ(S.Choice().ResultValue, 12);
  EXPECT_EQ(SharedPanels(), 1);
}

TEST_F(EventActionSetupTest, DimmerLevelEnabledOnlyForLevelCommands) {
  Open(nullptr);
  S.TargetPicked(kDimmer);
  for (std::size_t i = 0; i < S.ActionList.size(); ++i) {
    S.SelectAction(static_cast<int>(i));
    const int32_t c = S.SelectedAction();
    EXPECT_TRUE(Shows(TEventPanel::Dmr)) << c;
    // These are 0x209, 0x20A, 0x20E and 0x20F, the four commands with the LevelDelay form. For the
    // other dimmer commands the panel stays visible with its level disabled.
    EXPECT_EQ(S.LevelEnabled, c == 521 || c == 522 || c == 526 || c == 527) << c;
    EXPECT_EQ(SharedPanels(), 1);
  }
  S.SetHardwareMode(false);
  S.SelectSystem(SystemRow(514));
  EXPECT_TRUE(Shows(TEventPanel::Dmr));
  EXPECT_FALSE(S.LevelEnabled);
}

TEST_F(EventActionSetupTest, StoredValuesShownAsTheyReadBack) {
  TEventAction a;
  a.Code = et_DMR_LEVEL;
  a.TargetIO = kDimmer.FileValue();
  a.Level = 3.75f;
  // 0.1 has no exact float; the stored value is nearer 0.100000001. The text must be the short
  // form that still reads back as the same float.
  a.ConditionValue = 0.1f;
  a.UseCondition = true;
  a.ConditionIO = kRelay1.FileValue();
  a.ConditionFunction = ifLessThanOrEqual;
  Open(&a);
  EXPECT_EQ(S.LevelText, "3.75");
  EXPECT_EQ(S.ConditionValueText, "0.1");
  EXPECT_EQ(S.Choice().ResultLevel, 3.75f);
  EXPECT_EQ(S.Choice().ConditionFunction, ifLessThanOrEqual);
  EXPECT_TRUE(S.UseCondition);
  // 42 is no condition function, so no operator is selected and Choice returns 0, ifEqual, instead
  // of looking up index -1.
  a.ConditionFunction = 42;
  Open(&a);
  EXPECT_EQ(S.OperatorIndex, -1);
  EXPECT_EQ(S.Choice().ConditionFunction, 0);
}

TEST_F(EventActionSetupTest, WithoutGsmNoSmsTargetsAndTheirPanel) {
  S.GsmSetup = nullptr;
  Open(nullptr);
  S.SetHardwareMode(false);
  for (int32_t c : {et_SMS_SEND, et_GSM_DIAL}) {
    S.SelectSystem(SystemRow(c));
    EXPECT_TRUE(S.ActionList.empty());
    EXPECT_FALSE(Shows(TEventPanel::SmsOut));
  }
  // Setup is not run again, so SelectSystem has to read the GSM pointer at the time of the call
  // and refill the list from it.
  S.GsmSetup = &Gsm;
  S.SelectSystem(SystemRow(et_SMS_SEND));
  EXPECT_EQ(S.ActionList.size(), 3u);
  EXPECT_EQ(S.TelNumberIndex, 0);
  EXPECT_TRUE(Shows(TEventPanel::SmsOut));
  S.SelectSystem(SystemRow(et_Alarm_GroupLock) - 1);  // a header line
  EXPECT_TRUE(S.ActionList.empty());
  EXPECT_FALSE(S.CanClose());
}

TEST_F(EventActionSetupTest, DirectCommandPrompt) {
  S.Events = nullptr;
  S.TargetLocked = true;
  // Command and target come from the arguments alone here. With the target locked and no event
  // list, the mode cannot be switched.
  S.Setup(nullptr, et_SA_IMP, kRelay1);
  EXPECT_FALSE(S.ModeEnabled);
  EXPECT_TRUE(Shows(TEventPanel::Time));
  S.PulseText = MsToTimeText(250);
  EXPECT_TRUE(S.CanClose());
  EXPECT_EQ(S.Choice().ResultValue, 250);
  S.Setup(nullptr, et_DMR_LEVEL, kDimmer);
  EXPECT_TRUE(S.LevelEnabled);
  S.LevelText = "33.5";
  EXPECT_EQ(S.Choice().ResultLevel, 33.5f);
}

TEST_F(EventActionSetupTest, AlarmGroupsThatCanBeGuarded) {
  Open(nullptr);
  S.SetHardwareMode(false);
  S.SelectSystem(SystemRow(et_Alarm_GroupLock));
  // The count is saved because the next SelectSystem refills ActionList. Both commands take an
  // alarm group, yet one lists 8 and the other 16, so the list depends on the command and not just
  // on the kind of target.
  const std::size_t lockable = S.ActionList.size();
  S.SelectSystem(SystemRow(et_Alarm_GroupRefresh));
  EXPECT_EQ(S.ActionList.size(), 16u);
  EXPECT_EQ(lockable, 8u);  // the eight fixed groups cannot be guarded
}
