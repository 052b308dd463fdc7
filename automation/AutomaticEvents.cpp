/*
 * Ties each new-event button to its combo, trigger label and event group, and builds the caption
 * parts of the event it creates. The button name finds the table entry, and the entry's combo name
 * decides which list the point comes from. AutomaticEventPointName then takes that list's focused
 * row, or a text particular to the button, and AutomaticEventCaption joins it to the trigger text.
 * Names are compared case-sensitively, and an unknown button ends as null, None or nullopt.
 */
#include "automation/AutomaticEvents.h"

#include "automation/Udalosti.h"

// The combo names are more than labels: AutomaticEventPointList picks the list by their
// beginnings, so renaming one can change how its events are named. The array length is fixed in
// the header and has to grow with the table; a row short would leave null names, which the button
// search would then compare.
const std::array<TAutomaticEventButton, AutomaticEventButtonCount> AutomaticEventButtons = {{
    {"btnBinarAct_NoLang", "cbbBinarAct", "lblDIActivate_Action_GlobalLang", "Action during input switch-on (push)", ehInputs},
    {"btnBinarAct_Long_NoLang", "cbbBinarAct_Long", "lblDIActivateLong_Action_GlobalLang", "Long push action (1.5s)", ehInputs},
    {"btnBinarDeact_NoLang", "cbbBinarDeact", "lblDIDeactivate_Action_GlobalLang", "Action during input switch-off (pull)", ehInputs},
    {"btnBinarDeact_Long_NoLang", "cbbBinarDeact_Long", "lblDIDeactivateLong_Action_GlobalLang",
     "Action during long input switch-off (pull)", ehInputs},
    {"btnAICond_True_NoLang", "cbbAICond_True", "lblAICond_True_Action_GlobalLang", "Action on true condition", ehInputs},
    {"btnAICond_False_NoLang", "cbbAICond_False", "lblAICond_False_Action_GlobalLang", "Action on false condition", ehInputs},
    {"btnCardLevelEvent_NoLang", "cbbCardLevelEvent", "lblCardReaderOnRead", "Action with true level card", ehInputs},
    {"btnLoTermAct_NoLang", "cbbLoTermAct", "lblLoTermActivate_Action_GlobalLang",
     "Action at the start of low temperature event", ehHeats},
    {"btnLoTermDeact_NoLang", "cbbLoTermDeact", "lblLoTermDeactivate_Action_GlobalLang",
     "Action at the end of low temperature event", ehHeats},
    {"btnHiTermAct_NoLang", "cbbHiTermAct", "lblHiTermActivate_Action_GlobalLang",
     "Action at the start of high temperature event", ehHeats},
    {"btnHiTermDeact_NoLang", "cbbHiTermDeact", "lblHiTermDeactivate_Action_GlobalLang",
     "Action at the end of high temperature event", ehHeats},
    {"btnKT_Activate_NoLang", "cbbKT_Activate_NoLang", "lblKT_Activate_Action_GlobalLang", "Over high temporary", ehHeats},
    {"btnKT_DEActivate_NoLang", "cbbKT_DEActivate_NoLang", "lblKT_DEActivate_Action_GlobalLang", "Over high temporary end",
     ehHeats},
    {"btnAOutAct_NoLang", "cbbAOutAct", "lblAOActivate_Action_GlobalLang", "Action during output on", ehOutputs},
    {"btnAOutDeact_NoLang", "cbbAOutDeact", "lblAODeactivate_Action_GlobalLang", "Action during output off", ehOutputs},
    {"btnBOutAct_NoLang", "cbbBOutAct", "lblDIActivate_Action_GlobalLang", "Action during input switch-on (push)", ehOutputs},
    {"btnBOutDeact_NoLang", "cbbBOutDeact", "lblDIDeactivate_Action_GlobalLang", "Action during input switch-off (pull)",
     ehOutputs},
    {"btnAlarmGroupLockEventSET_NoLang", "cbbAlarmGroupLockEvent", "lblAlarmGroupLock", "Action during Guard activation", ehAlarm},
    {"btnAlarmGroupUnLockEventSET_NoLang", "cbbAlarmGroupUnLockEvent", "lblAlarmGroupUnLock",
     "Action during Guard deactivation", ehAlarm},
    {"btnAlarmGroupStartEventSET_NoLang", "cbbAlarmGroupStartEvent", "lblAlarmGroupStart", "Alarm", ehAlarm},
    {"btnAlarmGroupRefreshEventSET_NoLang", "cbbAlarmGroupRefreshEvent", "lblAlarmGroupRefresh", "Restore", ehAlarm},
    {"btnAlarmUsersLoginSET_NoLang", "cbbAlarmUsersLogin", "lblAlarmUsersLogin", "Login", ehAlarm},
    {"btnCounterEvent_NoLang", "cbbCounterEvents", "lblCounter_EventOnValue", "Event on value", ehSystem},
    {"btnTimerTestValue_NoLang", "cbbTimerEvents", "lblTimerEventOnTime", "In time call event", ehSystem},
    {"btnSystemStart_NoLang", "cbbSystemStart", "lblSystemStart", "Start operation (system)", ehSystem},
    {"btnPSM1_Act", "cbbPSM1_Act", "lblPSM1_Act", "Power supply drop-out", ehSystem},
    {"btnPSM1_Deact", "cbbPSM1_Deact", "lblPSM1_Deact", "Power supply return", ehSystem},
    {"btnPSM2_Act", "cbbPSM2_Act", "lblPSM2_Act", "Low battery power", ehSystem},
    {"btnPSM2_Deact", "cbbPSM2_Deact", "lblPSM2_Deact", "Battery power return", ehSystem},
    {"btnSMSInEvent", "cbbSMSInEvent", "lblSMSInEvent", "SMS Event", ehSystem},
    {"btnRING_NoLang", "cbbRING", "lblRING_Action_GlobalLang", "Action at the number call", ehSystem},
    {"btnTamikIRAct_NoLang", "cbbTamikIRAct", "lblTamik_IRIn", "Action on recive IR code", ehTamik},
    {"btnTamikUrovenLO", "cbbTamikUrovenLO", "lblNizkaAkce", "Action", ehTamik},
    {"btnTamikUrovenHI", "cbbTamikUrovenHI", "lblVysokaAkce", "Action", ehTamik},
    {"btnTamikUrovenMI", "cbbTamikUrovenMI", "lblMiddleAkce", "Action on middle level", ehTamik},
    {"btnTamikVoiceCommand", "cbbTamikSpeechEvent", "lblTamikComandEvent", "Action on voice command", ehTamik},
}};

// The result points into the constant table, so it stays valid and the caller has nothing to free.
const TAutomaticEventButton* FindAutomaticEventButton(std::string_view button) {
  for (const TAutomaticEventButton& b : AutomaticEventButtons)
    if (button == b.Button) return &b;
  return nullptr;
}

bool IsAnalogConditionButton(std::string_view button) {
  return button == "btnAICond_True_NoLang" || button == "btnAICond_False_NoLang";
}

// The list can't be taken from the entry's Group, which is coarser: binary inputs, analog inputs
// and card readers share ehInputs but have separate lists. The combo name tells them apart;
// "cbbBinarAct_Long", for example, begins with "cbbBinar" and gives Inputs.
TAutomaticEventList AutomaticEventPointList(std::string_view button) {
  const TAutomaticEventButton* b = FindAutomaticEventButton(button);
  if (!b) return TAutomaticEventList::None;
  const std::string_view combo(b->Combo);
  // substr stops at the end of a short name, so a combo shorter than the head simply compares
  // unequal.
  auto starts = [combo](std::string_view head) { return combo.substr(0, head.size()) == head; };
  if (starts("cbbBinar")) return TAutomaticEventList::Inputs;
  if (starts("cbbAICond")) return TAutomaticEventList::AnalogInputs;
  if (combo == "cbbCardLevelEvent") return TAutomaticEventList::CardReaders;
  if (starts("cbbLoTerm") || starts("cbbHiTerm")) return TAutomaticEventList::Thermometers;
  if (starts("cbbAOut")) return TAutomaticEventList::Lighting;
  if (starts("cbbBOut")) return TAutomaticEventList::Outputs;
  if (combo == "cbbAlarmUsersLogin") return TAutomaticEventList::AlarmUsers;
  if (starts("cbbAlarmGroup")) return TAutomaticEventList::AlarmGroups;
  if (combo == "cbbCounterEvents") return TAutomaticEventList::Counters;
  if (combo == "cbbTimerEvents") return TAutomaticEventList::Timers;
  // Reached by known buttons without a list too, such as btnSystemStart_NoLang, so None alone does
  // not mean an unknown button.
  return TAutomaticEventList::None;
}

std::optional<std::string> AutomaticEventPointName(std::string_view button, const TAutomaticEventPageTexts& texts) {
  // Has to be asked separately, because the list is None both for an unknown button, which gives
  // no name, and for a known one without a list, which gives a name that may be empty.
  if (!FindAutomaticEventButton(button)) return std::nullopt;
  const TAutomaticEventList list = AutomaticEventPointList(button);
  const bool rowNeeded = list == TAutomaticEventList::AlarmGroups || list == TAutomaticEventList::AlarmUsers ||
                         list == TAutomaticEventList::Counters || list == TAutomaticEventList::Timers;
  // These four lists refuse the event without a focused row. The others, such as Inputs or
  // Lighting, go on with an empty name.
  if (rowNeeded && !texts.FocusedRow) return std::nullopt;
  std::string name = list != TAutomaticEventList::None ? texts.FocusedRow.value_or(std::string()) : std::string();
  // A focused row "Boiler" and the tab "T2" give "Boiler :: T2", which tells apart events from
  // different test values of one input.
  if (IsAnalogConditionButton(button)) return name + " :: " + texts.TestValueTab;
  // This button and the ones below belong to no list, so name is empty here and the page's own
  // text takes its place.
  if (button == "btnKT_Activate_NoLang" || button == "btnKT_DEActivate_NoLang") return texts.CriticalThermometer;
  if (button == "btnSMSInEvent") return texts.SMSInText;
  if (button == "btnRING_NoLang") return texts.TelNumberCaption;
  // Without a selected voice command this falls through and the empty name is returned, so the
  // event is still created.
  if (button == "btnTamikVoiceCommand" && texts.VoiceCommand) return *texts.VoiceCommand;
  return name;
}

// "Alarm" and "Garage" give "Alarm :: Garage". The separator stays when the point name is empty,
// so a system start reads "Start operation (system) :: ".
std::string AutomaticEventCaption(std::string_view trigger, std::string_view pointName) {
  return std::string(trigger) + " :: " + std::string(pointName);
}
