/*
 * Holds the state of the action editor as plain data: the lists, the selected indexes, the typed
 * texts and the set of visible panels. Setup loads an action, the selection methods keep lists and
 * panels in step, and Choice turns the result into what EventAction_StoreChoice takes. Everything
 * depends on HardwareMode: in that mode ActionList holds the commands of the picked point,
 * otherwise it holds the targets of the selected system command. Refilling a list invalidates its
 * index, so the methods that clear one also set a new selection. Entries point into the program's
 * own lists, which must outlive them.
 */
#include "automation/EventActionSetup.h"

#include <algorithm>

#include "common/Functions.h"
#include "common/TextProvider.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {
constexpr uint32_t kEventTimeMaxHours = 99;

// Positions of these groups in the system module. EventAction_StoreChoice builds target addresses
// from the same numbers, so the two must change together.
constexpr int kUserBits = 0, kCounters = 1, kTimers = 2, kAlarmGroups = 4;
constexpr const char* kUnresolved = "?????";

bool IsHeating(int32_t code) { return (code >= 1536 && code <= 1545) || code == 801 || code == 802; }
bool IsLevelCommand(int32_t c) { return c == 521 || c == 522 || c == 526 || c == 527; }
bool IsTimer(int32_t c) { return c >= 769 && c <= 772; }
bool IsCounter(int32_t c) { return c >= 785 && c <= 788; }
bool IsAlarmGroup(int32_t c) { return c >= 1408 && c <= 1410; }
bool IsUserBit(int32_t c) { return c == et_SysBitSet || c == et_SysBitRes; }
// The light commands offered for a whole group. The level commands are not among them, which is
// why FillSystemTargets switches the level field off.
bool IsLightBlock(int32_t c) { return c == 514 || c == 515 || c == 516 || c == 517 || c == 523 || c == 524; }
bool IsReleBlock(int32_t c) { return c >= 256 && c <= 263; }

void SetPanel(TEventPanels& panels, TEventPanel p) { panels.set(static_cast<std::size_t>(p)); }

// The panels of a relay command: the pulse width, and the delay of the delayed ones.
void RelayPanels(TEventPanels& panels, int32_t c) {
  if (c == et_SA_IMP || c == et_SA_IMP_D) SetPanel(panels, TEventPanel::Time);
  // Relies on the delayed commands having consecutive codes. The delayed pulse meets both tests
  // and so gets the width as well as the delay.
  if (c >= et_SA_ON_D && c <= et_SA_IMP_D) SetPanel(panels, TEventPanel::Delay);
}

// Returns the group and not the point. A non-null result also means that the reference's point
// number is a valid index into Points and that the point is present.
const TZarizeni* FoundPoint(const THardwareList* list, TIOAddress reference) {
  const TZarizeni* group = HW_FindGroup(list, &reference, true);
  if (!group) return nullptr;
  const uint8_t n = reference.IO();
  if (n >= kGroupPoints || n >= group->Count || group->Points[n].Absent) return nullptr;
  return group;
}

}  // namespace

// Gives 41 codes: 20 from each range and 0xFF, which is also what EventAction_StoreChoice stores
// when no voice is selected.
std::vector<int> EventVoiceCodes() {
  std::vector<int> codes;
  for (int c = 0x01; c <= 0x14; ++c) codes.push_back(c);
  for (int c = 0x80; c <= 0x93; ++c) codes.push_back(c);
  codes.push_back(0xFF);
  return codes;
}

// The code is written with two hex digits, so 1 gives "voiceCode_01".
std::string EventVoiceKey(int code) { return "voiceCode_" + IntToHex(static_cast<unsigned>(code), 2); }

std::string TEventActionSetup::Text(const std::string& key, const std::string& def) const {
  return GlobalTextOr(Texts, key, def);
}

// Separates two cases: no reference at all gives an empty text, while a reference to a point that
// is gone gives the question marks.
std::string TEventActionSetup::Describe(TIOAddress reference, const char* templ) const {
  if (reference.IsNone()) return {};
  if (!FoundPoint(HardwareList, reference)) return kUnresolved;
  return GetHardwarePopis(HardwareList, &reference, templ, "");
}

// 0 means no command. Headings carry 0 as well, so selecting one behaves like selecting nothing.
int32_t TEventActionSetup::SelectedSystemCommand() const {
  if (SystemIndex < 0 || SystemIndex >= static_cast<int>(SystemList.size())) return 0;
  return SystemList[static_cast<std::size_t>(SystemIndex)].Object;
}

int32_t TEventActionSetup::SelectedAction() const {
  if (ActionIndex < 0 || ActionIndex >= static_cast<int>(ActionList.size())) return 0;
  return ActionList[static_cast<std::size_t>(ActionIndex)].Object;
}

// Works in three stages: reset everything to the defaults of a new action, overlay the stored
// action if there is one, then load the commands of the target point. The system list and the
// operators must be filled in the first stage, because the second searches them to restore the
// selections.
void TEventActionSetup::Setup(const TEventAction* action, int32_t code, TIOAddress target) {
  TargetInfo.clear();
  ConditionInfo.clear();
  Target = TIOAddress();
  TargetText.clear();
  TelNumbers.clear();
  TelNumberIndex = -1;
  ActionList.clear();
  ActionIndex = -1;
  Panels.reset();
  IRCodes.clear();
  IRCodeIndex = -1;
  if (IRCodeList)
    for (const auto& ir : *IRCodeList)
      if (ir) IRCodes.push_back({ir->Caption, 0, ir.get()});
  ModeEnabled = Events != nullptr && !TargetLocked;
  HardwareMode = true;

  Voices.clear();
  for (int c : EventVoiceCodes()) Voices.push_back({Text(EventVoiceKey(c), EventVoiceKey(c)), c});
  VoiceIndex = -1;
  FillSystemList();
  SystemIndex = 0;
  Operators.clear();
  for (const TConditionFunctionInfo& f : ConditionFunctionTable())
    if (f.Value >= ifEqual && f.Value <= ifOR) Operators.push_back({Text(f.Key, f.EnglishText), f.Value});
  OperatorIndex = 0;
  ConditionText.clear();
  ConditionValueText = "0";
  Condition = TIOAddress();
  UseCondition = false;
  PulseText = MsToTimeText(1000);
  DelayText = MsToTimeText(1000);
  TimerValueText = MsToTimeText(0);
  CounterValue = 0;
  LevelText = "50";

  if (action) {
    UseCondition = action->UseCondition;
    Condition = TIOAddress::FromFileValue(action->ConditionIO);
    // A stored function outside the offered operators leaves nothing selected instead of passing
    // for the first one.
    OperatorIndex = -1;
    for (std::size_t i = 0; i < Operators.size(); ++i)
      if (Operators[i].Object == action->ConditionFunction) OperatorIndex = static_cast<int>(i);
    // The stored value as it reads back, so that confirming unchanged stores the same value.
    ConditionValueText = FloatToShortestText(action->ConditionValue);
    ConditionText = Describe(Condition, "[MO] ~ [UN] ~ [IO]");
    ShowConditionInfo(Condition);
    DelayText = MsToTimeText(static_cast<uint32_t>(action->Delay));

    const int32_t c = action->Code & EventCommandMask;
    // The mode is switched before SystemChange so that ActionList is filled with this command's
    // targets; the caller then selects the stored target in it.
    auto selectSystem = [&](int32_t command) {
      HardwareMode = false;
      SystemIndex = -1;
      for (std::size_t i = 0; i < SystemList.size(); ++i)
        if (!SystemList[i].Header && SystemList[i].Object == command) SystemIndex = static_cast<int>(i);
      SystemChange();
      ActionIndex = -1;
    };
    // Finds list positions by the same rule as the action rows: by GUID when Param1 is -1,
    // otherwise from its low and high 16 bits.
    auto gsmIndexes = [&](int& number, int& sms) {
      number = sms = -1;
      if (!GsmSetup) return;
      if (action->Param1 == -1) {
        number = GsmSetup->FindTelNumber(action->TelNumberID);
        sms = GsmSetup->FindOutgoingSMS(action->SMSID);
      } else {
        number = action->Param1 & 0xFFFF;
        sms = (static_cast<uint32_t>(action->Param1) >> 16) & 0xFFFF;
      }
    };
    // A stored position beyond the list becomes no selection, so the user has to choose again
    // before closing.
    auto inRange = [](int index, std::size_t size) { return index >= 0 && index < static_cast<int>(size) ? index : -1; };
    if (action->Code >= et_UserEvent) {
      // The masked code is passed because the system list holds plain commands without the
      // group-form bit. For a group action TargetIO is the group ID, which matches the entry's
      // Object.
      selectSystem(c);
      if (c == et_UserEvent) {
        for (std::size_t i = 0; i < ActionList.size() && ActionIndex < 0; ++i) {
          const auto* e = static_cast<const TMasterEventList*>(ActionList[i].Item);
          if (e && SameText(e->GUID, action->TargetGUID)) ActionIndex = static_cast<int>(i);
        }
      } else if (c == et_SMS_SEND) {
        int number, sms;
        gsmIndexes(number, sms);
        ActionIndex = inRange(sms, ActionList.size());
        TelNumberIndex = inRange(number, TelNumbers.size());
      } else if (c == et_GSM_DIAL) {
        int number, sms;
        gsmIndexes(number, sms);
        ActionIndex = inRange(number, ActionList.size());
      } else {
        SelectObject(action->TargetIO);
      }
    } else if (IsUserBit(c) || IsTimer(action->Code) || IsCounter(action->Code) || IsAlarmGroup(action->Code)) {
      selectSystem(IsUserBit(c) ? c : action->Code);
      // Point entries carry just the point number, so it is taken out of the packed address before
      // the search.
      SelectObject(TIOAddress::FromFileValue(action->TargetIO).IO());
    } else if (IsHeating(action->Code)) {
      selectSystem(action->Code);
      const TCasovyProgram* program = TimeProg_FindByGUID(TimePrograms, action->TargetGUID);
      // When the program is gone no target is selected, and CanClose then refuses until one is
      // chosen.
      if (program) SelectItem(program);
    }
    if (action->Code == et_IR_SEND)
      for (std::size_t i = 0; i < IRCodes.size(); ++i)
        if (static_cast<const TIRCode*>(IRCodes[i].Item)->ID == action->IRCodeID) IRCodeIndex = static_cast<int>(i);
    if (action->Code == et_VOICE_PLAY)
      for (std::size_t i = 0; i < Voices.size(); ++i)
        if (Voices[i].Object == action->Param1) VoiceIndex = static_cast<int>(i);
    // Param1 is shared by the pulse width, the timer value and the counter value, so all three
    // controls are loaded from it and the command decides which one counts.
    PulseText = MsToTimeText(static_cast<uint32_t>(action->Param1));
    TimerValueText = PulseText;
    LevelText = FloatToShortestText(action->Level);
    // Compared as unsigned, so a Param1 of -1 shows as 65535 and not as a negative count.
    CounterValue = static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(action->Param1), 65535));
  }
  // Returns at once in system mode, so the target selected above is kept.
  LoadCommandsForIO(target, code);
  // A code this program does not know must not turn into the first command unseen.
  if (action && HardwareMode && !FindEventCommand(action->Code)) ActionIndex = -1;
  // LoadCommandsForIO may have selected the first command and shown its panels; running this again
  // hides them if the selection has just been cleared.
  ActionChange();
}

// The order here is the order on screen. Commands keep their code in Object, headings keep 0 and
// the Header flag, and a missing translation falls back to the key.
void TEventActionSetup::FillSystemList() {
  SystemList.clear();
  auto command = [&](int32_t code, const char* suffix = "") {
    const std::string key = EventAction_CodeToKey(code) + suffix;
    SystemList.push_back({Text(key, key), code});
  };
  auto header = [&](const char* key, const char* def) {
    SystemList.push_back({" --- " + Text(key, def) + " --- ", 0, nullptr, true});
  };
  for (int32_t c : {et_UserEvent, et_SysBitSet, et_SysBitRes, et_SMS_SEND, et_GSM_DIAL}) command(c);
  header(GlobalKey("et_AlarmComands"), "AlarmComands");
  for (int32_t c = 1408; c <= 1410; ++c) command(c);
  header(GlobalKey("et_TimerComands"), "TimerComands");
  for (int32_t c = 769; c <= 772; ++c) command(c);
  header(GlobalKey("et_CounterComands"), "CounterComands");
  for (int32_t c = 785; c <= 788; ++c) command(c);
  header(GlobalKey("et_LightComands"), "LightComands");
  // The suffix picks the group wording of the text; the stored code stays the plain command.
  for (int32_t c : {514, 515, 516, 517, 523, 524}) command(c, "_Group");
  header(GlobalKey("et_ReleComands"), "ReleComands");
  for (int32_t c = 256; c <= 263; ++c) command(c, "_Group");
  header(GlobalKey("et_HeatComands"), "HeatComands");
  for (int32_t c = 1536; c <= 1545; ++c) command(c);
}

// Appends to ActionList and sets panels without clearing either, so SystemChange must empty both
// first. Entries take one of two forms: a number in Object, or a pointer in Item with Object 0.
// Setup and Choice rely on which form and which type each command uses.
void TEventActionSetup::FillSystemTargets(int32_t command) {
  const THardware_Module* system = HW_FindModuleByType(HardwareList, mtSystemModule);
  auto points = [&](int groupIndex, auto&& offered) {
    if (!system || !system->Groups[groupIndex]) return;
    const TZarizeni& group = *system->Groups[groupIndex];
    // The point's own number is stored and not its list position: with point 1 absent, the entries
    // carry 0 and 2.
    for (int n = 0; n < std::min<int>(group.Count, kGroupPoints); ++n)
      if (!group.Points[n].Absent && offered(group.Points[n])) ActionList.push_back({group.Points[n].Caption, n});
  };
  auto any = [](const TIOZarizeni&) { return true; };
  auto withRecord = [](const TIOZarizeni& p) { return p.Data.HasData(); };
  auto groups = [&](const TGroupList* list) {
    if (list)
      for (const TGroupItem& g : *list) ActionList.push_back({g.Name, g.ID});
  };
  if (command == et_UserEvent) {
    // Events without actions are not offered as targets.
    if (Events)
      for (const auto& e : *Events)
        if (e && !e->Actions.empty()) ActionList.push_back({e->Caption, 0, e.get()});
  } else if (IsUserBit(command)) {
    points(kUserBits, any);
  } else if (command == et_SMS_SEND || command == et_GSM_DIAL) {
    if (!GsmSetup) return;
    TelNumbers.clear();
    if (GsmSetup->TelNumbers)
      for (const auto& t : *GsmSetup->TelNumbers)
        if (t) TelNumbers.push_back({t->Caption, 0, t.get()});
    if (command == et_SMS_SEND) {
      // Sending a message needs a second selection beside the text, so the first number is
      // preselected. For dialling, the number itself is the target.
      TelNumberIndex = TelNumbers.empty() ? -1 : 0;
      if (GsmSetup->SMSOut)
        for (const auto& s : *GsmSetup->SMSOut)
          if (s) ActionList.push_back({s->Text, 0, s.get()});
      SetPanel(Panels, TEventPanel::SmsOut);
    } else {
      ActionList = TelNumbers;
    }
  } else if (command == et_Alarm_GroupLock || command == et_Alarm_GroupUnLock) {
    // Groups marked Fixed, or without their record, cannot be chosen for locking or unlocking; a
    // refresh is offered for every present group.
    points(kAlarmGroups, [](const TIOZarizeni& p) {
      const auto* ag = p.Data.As<TDATA_AG>();
      return ag && !ag->Fixed;
    });
  } else if (command == et_Alarm_GroupRefresh) {
    points(kAlarmGroups, any);
  } else if (IsTimer(command) || IsCounter(command)) {
    points(IsTimer(command) ? kTimers : kCounters, withRecord);
    SetPanel(Panels, TEventPanel::CntrTim);
    // Timers and counters share one panel. This flag tells which of the two values it shows, and
    // the value can be edited for the set commands alone.
    TimerValueShown = IsTimer(command);
    ValueEnabled = command == et_TIM_SET || command == et_CNTR_SET;
  } else if (IsLightBlock(command)) {
    groups(LightingGroups);
    SetPanel(Panels, TEventPanel::Dmr);
    LevelEnabled = false;
  } else if (IsReleBlock(command)) {
    groups(BinaryGroups);
    RelayPanels(Panels, command);
  } else if (command >= 1536 && command <= 1545) {
    if (TimePrograms)
      for (const TTimeProgItem& item : *TimePrograms)
        if (item.Object && item.Object->Kind == tpTeplota) ActionList.push_back({item.Object->Caption, 0, item.Object.get()});
  }
}

// Rebuilds the command list for the kind of the given point. A code of 0 asks to keep the current
// command if the new list has it too; a code that is not in the list selects the first entry. An
// absent point leaves the list empty.
void TEventActionSetup::LoadCommandsForIO(TIOAddress target, int32_t code) {
  if (!HardwareMode) return;
  Target = target;
  TargetText = Describe(target, "[MO] ~ [UN] ~ [IO]");
  TargetInfo = HW_GetIOParamsText(HardwareList, &Target);
  ConditionInfo = HW_GetIOParamsText(HardwareList, &Condition);
  // The current command has to be read before the list is cleared. The system command used as a
  // fallback matches no hardware entry, so the first one is taken.
  if (code == 0) code = ActionIndex >= 0 ? SelectedAction() : et_UserEvent;
  ActionList.clear();
  ActionIndex = -1;
  const TZarizeni* group = FoundPoint(HardwareList, target);
  auto add = [&](int32_t c) {
    const std::string key = EventAction_CodeToKey(c);
    ActionList.push_back({Text(key, key), c});
  };
  if (group) {
    switch (group->Kind) {
      case ikDO:
        for (int32_t c = 256; c <= 263; ++c) add(c);
        break;
      case ikAO:
        for (int32_t c = 513; c <= 527; ++c) add(c);
        break;
      case ikIROUT: add(et_IR_SEND); break;
      case ikVOICEIN:
      case ikVOICEOUT: add(et_VOICE_PLAY); break;
      default: break;
    }
  }
  // Leaves no selection when the point's kind does not offer the code, which the next line turns
  // into the first command.
  SelectObject(code);
  if (ActionIndex < 0 && !ActionList.empty()) ActionIndex = 0;
  ActionChange();
}

// Sets the panels for hardware commands. In system mode they depend on the command and not on the
// target and are set by FillSystemTargets, so resetting them here would hide them.
void TEventActionSetup::ActionChange() {
  if (!HardwareMode) return;
  Panels.reset();
  LevelEnabled = false;
  const int32_t c = ActionIndex >= 0 ? SelectedAction() : 0;
  if (ActionIndex < 0) return;
  if (c >= 256 && c <= 263) {
    RelayPanels(Panels, c);
  } else if (c >= 513 && c <= 527) {
    SetPanel(Panels, TEventPanel::Dmr);
    // The panel appears for the whole dimmer range, but the level can be typed just for the
    // commands that store one.
    LevelEnabled = IsLevelCommand(c);
  } else if (c == et_IR_SEND) {
    SetPanel(Panels, TEventPanel::IRCode);
  } else if (c == et_VOICE_PLAY) {
    SetPanel(Panels, TEventPanel::Voice);
  }
}

// Refills the targets and tries to keep the selected one, so that going from locking to unlocking
// keeps the alarm group.
void TEventActionSetup::SystemChange() {
  Panels.reset();
  LevelEnabled = ValueEnabled = false;
  const int32_t command = SelectedSystemCommand();
  const bool hadTarget = ActionIndex >= 0 && ActionIndex < static_cast<int>(ActionList.size());
  // Copied by value, because clearing the list destroys the entry.
  const TEventActionEntry remembered = hadTarget ? ActionList[static_cast<std::size_t>(ActionIndex)] : TEventActionEntry{};
  ActionList.clear();
  ActionIndex = -1;
  if (command != 0) FillSystemTargets(command);
  if (!hadTarget) return;
  for (std::size_t i = 0; i < ActionList.size(); ++i)
    if (ActionList[i].Object == remembered.Object && ActionList[i].Item == remembered.Item) {
      ActionIndex = static_cast<int>(i);
      break;
    }
}

// A code of 0 is passed on, so the command is taken from the current selection where that still
// fits; Target is kept while system mode is shown.
void TEventActionSetup::SetHardwareMode(bool hardware) {
  HardwareMode = hardware;
  Panels.reset();
  if (hardware)
    LoadCommandsForIO(Target, 0);
  else
    SystemChange();
}

void TEventActionSetup::SelectSystem(int index) {
  // Any index outside the list becomes -1, which gives command 0 and an empty target list.
  SystemIndex = index >= 0 && index < static_cast<int>(SystemList.size()) ? index : -1;
  SystemChange();
}

void TEventActionSetup::SelectAction(int index) {
  ActionIndex = index >= 0 && index < static_cast<int>(ActionList.size()) ? index : -1;
  ActionChange();
}

void TEventActionSetup::SelectObject(int32_t object) {
  ActionIndex = -1;
  for (std::size_t i = 0; i < ActionList.size(); ++i)
    if (!ActionList[i].Item && ActionList[i].Object == object) {
      ActionIndex = static_cast<int>(i);
      return;
    }
}

// Compares addresses, so the pointer must come from the same list the entries were filled from.
void TEventActionSetup::SelectItem(const void* item) {
  ActionIndex = -1;
  for (std::size_t i = 0; i < ActionList.size(); ++i)
    if (ActionList[i].Item == item) {
      ActionIndex = static_cast<int>(i);
      return;
    }
}

void TEventActionSetup::TargetPicked(TIOAddress picked) {
  // Looked up before Target is overwritten, because the old kind is needed for the comparison.
  const TZarizeni* before = FoundPoint(HardwareList, Target);
  const TZarizeni* after = FoundPoint(HardwareList, picked);
  Target = picked;
  TargetText = Describe(picked, "[MO] ~ [UN] ~ [IO]");
  // Between two points of the same kind the command list and the chosen action stay as they are. A
  // different kind, or a missing point on either side, reloads them.
  if (!before || !after || before->Kind != after->Kind) LoadCommandsForIO(picked, et_UserEvent);
  // Refreshed here as well, since the reload above is skipped when the kind stays the same.
  TargetInfo = HW_GetIOParamsText(HardwareList, &Target);
  ConditionInfo = HW_GetIOParamsText(HardwareList, &Condition);
}

void TEventActionSetup::ConditionPicked(TIOAddress picked) {
  Condition = picked;
  ConditionText = Describe(picked, "[MO] ~ [UN] ~ [IO]");
  ShowConditionInfo(picked);
}

// Shows the limits of thermometers and analog outputs; for other kinds, or without a record, the
// text stays empty.
void TEventActionSetup::ShowConditionInfo(TIOAddress reference) {
  ConditionInfo.clear();
  const TZarizeni* group = FoundPoint(HardwareList, reference);
  if (!group) return;
  const TIOZarizeni& point = group->Points[reference.IO()];
  if (group->Kind == ikTHERM) {
    if (const auto* t = point.Data.As<TDataTeplomer>())
      ConditionInfo = "MIN=" + FormatFixed(t->LowTemp, 1) + "°C, MAX=" + FormatFixed(t->HighTemp, 1) +
                      "°C, HYST=" + FormatFixed(t->Hysteresis, 1) + "°C";
  } else if (group->Kind == ikAO) {
    if (const auto* ao = point.Data.As<TDataAO>())
      ConditionInfo = "MIN=" + FormatFixed(ao->MinLevel, 1) + ", MAX=" + FormatFixed(ao->MaxLevel, 1);
  }
}

// An action needs a selected entry, and some commands need a second one: a code for infrared and a
// number for a message. A missing voice does not block closing, as it is stored as 255.
bool TEventActionSetup::CanClose() const {
  if (ActionIndex < 0 || ActionIndex >= static_cast<int>(ActionList.size())) return false;
  if (ActionList[static_cast<std::size_t>(ActionIndex)].Header) return false;
  if (HardwareMode) return SelectedAction() != et_IR_SEND || IRCodeIndex >= 0;
  const int32_t command = SelectedSystemCommand();
  if (command == 0) return false;
  return command != et_SMS_SEND || TelNumberIndex >= 0;
}

// Converts to milliseconds and back, so the field shows the typed time as Choice will read it,
// under the same limit on hours.
std::string EventTimeStored(std::string_view typed) { return MsToTimeText(TimeTextToMs(typed, kEventTimeMaxHours)); }

// Collects the state without changing it. The pulse width is the default ResultValue, and timer
// and counter commands replace it with their own.
TEventActionChoice TEventActionSetup::Choice() const {
  TEventActionChoice ch;
  ch.HardwareMode = HardwareMode;
  ch.Target = Target;
  ch.ResultValue = static_cast<int32_t>(TimeTextToMs(PulseText, kEventTimeMaxHours));
  ch.ResultDelay = static_cast<int32_t>(TimeTextToMs(DelayText, kEventTimeMaxHours));
  ch.ResultLevel = TextToFloatDef(LevelText, 0);
  const TEventActionEntry* target =
      ActionIndex >= 0 && ActionIndex < static_cast<int>(ActionList.size()) ? &ActionList[static_cast<std::size_t>(ActionIndex)] : nullptr;
  if (HardwareMode) {
    ch.Command = SelectedAction();
    if (VoiceIndex >= 0) ch.VoiceCode = Voices[static_cast<std::size_t>(VoiceIndex)].Object;
    // The chosen code is passed on by its ID, so the choice does not depend on the list
    // afterwards.
    if (IRCodeIndex >= 0) ch.IRCodeID = static_cast<const TIRCode*>(IRCodes[static_cast<std::size_t>(IRCodeIndex)].Item)->ID;
  } else {
    const int32_t k = SelectedSystemCommand();
    ch.Command = k;
    if (IsTimer(k)) ch.ResultValue = static_cast<int32_t>(TimeTextToMs(TimerValueText, kEventTimeMaxHours));
    if (IsCounter(k)) ch.ResultValue = CounterValue;
    ch.TargetChosen = target != nullptr;
    if (target) {
      ch.TargetObject = target->Object;
      // The casts from Item are unchecked. They hold because FillSystemTargets stores exactly this
      // type for the same command, so a change there must be repeated here.
      if (k == et_UserEvent) ch.TargetGUID = static_cast<const TMasterEventList*>(target->Item)->GUID;
      if (k >= 1536 && k <= 1545) ch.TargetGUID = static_cast<const TCasovyProgram*>(target->Item)->GUID;
      if (k == et_SMS_SEND) ch.SMSGUID = static_cast<const TSMS*>(target->Item)->GUID;
      if (k == et_GSM_DIAL) ch.TelNumberGUID = static_cast<const TTelNumber*>(target->Item)->GUID;
    }
    // For a message the target is the text and the number comes from its own list; for dialling
    // the line above has already taken it from the target.
    if (k == et_SMS_SEND && TelNumberIndex >= 0 && TelNumberIndex < static_cast<int>(TelNumbers.size()))
      ch.TelNumberGUID = static_cast<const TTelNumber*>(TelNumbers[static_cast<std::size_t>(TelNumberIndex)].Item)->GUID;
  }
  ch.UseCondition = UseCondition;
  ch.Condition = Condition;
  // No selected operator, as after loading an unknown function, is passed on as 0.
  ch.ConditionFunction = OperatorIndex >= 0 ? Operators[static_cast<std::size_t>(OperatorIndex)].Object : 0;
  ch.ConditionValueText = ConditionValueText;
  return ch;
}
