/*
 * Turns an event's actions into text rows and stores edited choices back into them. TargetText and
 * OptionsText decide from the action's code which list or field gives the text, and
 * EventAction_StoreChoice fills those same fields, so a new command usually needs changes on both
 * sides. The commands below address actions by row, where empty list entries do not count. Rows
 * hold plain pointers to actions the event owns, so they must be rebuilt after a delete or clear.
 */
#include "automation/EventActionRows.h"

#include <algorithm>

#include "common/Functions.h"
#include "common/TextProvider.h"
#include "platform/Numbers.h"

namespace {

bool IsHeating(int32_t code) { return (code >= 1536 && code <= 1545) || code == 801 || code == 802; }
bool IsLevelCommand(int c) { return c == 521 || c == 522 || c == 526 || c == 527; }
// Commands whose Param1 takes the choice's ResultValue: a pulse width, a timer value or a counter
// value.
bool TakesValue(int c) { return c == 259 || c == 263 || c == 772 || c == 788; }

std::string TimeText(int32_t ms) { return MsToTimeText(static_cast<uint32_t>(ms)); }

const std::string* GroupName(const TGroupList* groups, int32_t id) {
  if (!groups) return nullptr;
  for (const TGroupItem& g : *groups)
    if (g.ID == id) return &g.Name;
  return nullptr;
}

// The list positions of an SMS action's number and message: by GUID once the references are
// resolved (Param1 -1), else packed into Param1.
int TelNumberIndex(const TEventAction& a, const TGSMSetup& gsm) {
  // The low 16 bits are the number's position and the high 16 the message's: Param1 0x00020005
  // means number 5 and message 2.
  return a.Param1 == -1 ? gsm.FindTelNumber(a.TelNumberID) : (a.Param1 & 0xFFFF);
}
int SMSIndex(const TEventAction& a, const TGSMSetup& gsm) {
  return a.Param1 == -1 ? gsm.FindOutgoingSMS(a.SMSID) : ((static_cast<uint32_t>(a.Param1) >> 16) & 0xFFFF);
}

template <class List>
const typename List::value_type::element_type* At(const std::optional<List>& list, int index) {
  // Covers a missing list and a position outside it, as stored positions may no longer fit the
  // list; an empty entry also gives null.
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
  return (*list)[static_cast<std::size_t>(index)].get();
}

std::string PointText(const THardwareList* hardware, int32_t targetIO) {
  const TIOAddress address = TIOAddress::FromFileValue(targetIO);
  const TZarizeni* group = HW_FindGroup(hardware, &address, true);
  // The point number is compared with both limits before Points is indexed; the order of these
  // tests keeps the access inside the array.
  if (!group || address.IO() >= group->Count || address.IO() >= kGroupPoints || group->Points[address.IO()].Absent)
    return kUnresolvedTarget;
  return GetHardwarePopis(hardware, &address, "[MO] ~ [IO]", kUnresolvedTarget);
}

std::string TargetText(const TEventAction& a, const TEventActionLists& lists) {
  const int c = a.Code & EventCommandMask;
  const bool groupForm = (a.Code & EventGroupFormBit) != 0;
  // Heating and user events are recognised by the full code and name their target by GUID. The
  // later tests use the masked command, because the group-form bit would otherwise hide it.
  if (IsHeating(a.Code)) {
    const TCasovyProgram* p = TimeProg_FindByGUID(lists.TimePrograms, a.TargetGUID);
    return p ? p->Caption : kUnresolvedTarget;
  }
  if (a.Code == et_UserEvent) {
    const TMasterEventList* e = lists.Events ? MasterEvent_FindByGUID(lists.Events, a.TargetGUID) : nullptr;
    return e ? e->Caption : kUnresolvedTarget;
  }
  // In group form TargetIO holds a group ID and not a packed point address, so it is looked up in
  // the group list.
  if (groupForm && c >= 514 && c <= 527) {
    const std::string* name = GroupName(lists.LightingGroups, a.TargetIO);
    return name ? *name : kUnresolvedTarget;
  }
  if (groupForm && c >= 256 && c <= 263) {
    const std::string* name = GroupName(lists.BinaryGroups, a.TargetIO);
    return name ? *name : kUnresolvedTarget;
  }
  if (c == et_SMS_SEND || c == et_GSM_DIAL) {
    const TTelNumber* n = lists.GsmSetup ? At(lists.GsmSetup->TelNumbers, TelNumberIndex(a, *lists.GsmSetup)) : nullptr;
    return n ? n->Caption : kUnresolvedTarget;
  }
  if (a.Code < et_UserEvent) return PointText(lists.Hardware, a.TargetIO);
  return {};
}

std::string OptionsText(const TEventAction& a, const TEventActionLists& lists) {
  const int c = a.Code & EventCommandMask;
  std::string text;
  if (c == et_SA_IMP) {
    text = "IMP=" + TimeText(a.Param1);
  } else if (c >= et_SA_ON_D && c <= et_SA_TRG_D) {
    text = TimeText(a.Delay) + " ";
  } else if (c == et_SA_IMP_D) {
    text = TimeText(a.Delay) + " IMP=" + TimeText(a.Param1);
  } else if (IsLevelCommand(c)) {
    text = FloatToShortestText(a.Level) + " %";
  } else if (c == et_IR_SEND) {
    // The placeholder stays unless a code with the stored ID turns up in the list.
    text = kUnresolvedTarget;
    if (lists.IRCodes)
      for (const auto& code : *lists.IRCodes)
        if (code && code->ID == a.IRCodeID) text = code->Caption;
  } else if (c == et_SMS_SEND) {
    const TSMS* sms = lists.GsmSetup ? At(lists.GsmSetup->SMSOut, SMSIndex(a, *lists.GsmSetup)) : nullptr;
    text = sms ? sms->Text : kUnresolvedTarget;
  }
  // The mark goes in front of whatever was built, even an empty text: a level of 50 with a
  // condition reads "? 50 %".
  if (a.UseCondition) text = "? " + text;
  return text;
}

}  // namespace

TEventActionRow EventActionRow(TEventAction& action, const TEventActionLists& lists) {
  TEventActionRow row;
  row.Action = &action;
  const std::string key = EventAction_CodeToKey(action.Code & EventCommandMask);
  // A code without a text key shows its full number, including the bits outside the mask, so that
  // an unknown action can still be told apart.
  row.Statement = key.empty() ? std::to_string(action.Code) : GlobalTextOr(lists.Texts, key, key);
  row.Target = TargetText(action, lists);
  row.Options = OptionsText(action, lists);
  return row;
}

std::vector<TEventActionRow> EventActionRows(TMasterEventList& event, const TEventActionLists& lists) {
  std::vector<TEventActionRow> rows;
  rows.reserve(event.Actions.size());
  for (auto& a : event.Actions)
    if (a) rows.push_back(EventActionRow(*a, lists));
  return rows;
}

// Both refusals come before the first write, so a false result leaves the action as it was.
// Besides a heating command without a program, a system command outside the listed ranges is
// refused. Hardware mode skips these checks.
bool EventAction_StoreChoice(TEventAction& a, const TEventActionChoice& ch) {
  const int32_t k = ch.Command;
  if (!ch.HardwareMode) {
    const bool known = k == et_SysBitSet || k == et_SysBitRes || k == et_UserEvent || (k >= 514 && k <= 527) ||
                       k == et_SMS_SEND || k == et_GSM_DIAL || (k >= 256 && k <= 263) || (k >= 1408 && k <= 1410) ||
                       (k >= 769 && k <= 772) || (k >= 785 && k <= 788) || IsHeating(k);
    if (!known) return false;
    if (IsHeating(k) && ch.TargetGUID.empty()) return false;
  }
  // References of an earlier command are dropped first; the branches below set just the ones the
  // new command uses.
  a.IRCodeID.clear();
  a.TelNumberID.clear();
  a.SMSID.clear();
  a.Delay = ch.ResultDelay;
  a.ConditionIO = ch.Condition.FileValue();
  // One typed text fills both the float and the integer field, and each falls back to 0 when it
  // cannot be read.
  a.ConditionValue = TextToFloatDef(ch.ConditionValueText, 0);
  a.ConditionValueInt = TextToIntDef(ch.ConditionValueText, 0);
  a.UseCondition = ch.UseCondition;
  a.ConditionFunction = ch.ConditionFunction;
  // 255 stands for no chosen target and goes into the system point address as its point number.
  const uint8_t index = ch.TargetChosen ? static_cast<uint8_t>(ch.TargetObject) : 255;
  auto systemPoint = [&](uint8_t group) { return TIOAddress::Make(kSystemModuleID, group, index).FileValue(); };
  if (ch.HardwareMode) {
    a.TargetIO = ch.Target.FileValue();
    a.Code = k;
    if (k == et_VOICE_PLAY) a.Param1 = ch.VoiceCode < 0 ? 255 : ch.VoiceCode;
    if (k == et_IR_SEND) a.IRCodeID = ch.IRCodeID;
  } else {
    a.Code = k;
    if (k == et_SysBitSet || k == et_SysBitRes) {
      a.TargetIO = systemPoint(0);
    } else if (k == et_UserEvent) {
      a.TargetIO = -1;
      a.TargetGUID = ch.TargetGUID;
    } else if ((k >= 514 && k <= 527) || (k >= 256 && k <= 263)) {
      // The added bit marks TargetIO as a group ID. TargetText tests the same bit before it
      // searches the lighting or binary groups.
      a.Code = k + EventGroupFormBit;
      a.TargetIO = ch.TargetObject;
    } else if (k == et_SMS_SEND) {
      // -1 says that number and message are given by GUID and not packed as positions;
      // TelNumberIndex and SMSIndex branch on it.
      a.Param1 = -1;
      a.TelNumberID = ch.TelNumberGUID;
      a.SMSID = ch.SMSGUID;
    } else if (k == et_GSM_DIAL) {
      a.Param1 = -1;
      a.TelNumberID = ch.TelNumberGUID;
    } else if (k >= 1408 && k <= 1410) {
      a.TargetIO = systemPoint(4);
    } else if (k >= 769 && k <= 772) {
      a.TargetIO = systemPoint(2);
    } else if (k >= 785 && k <= 788) {
      a.TargetIO = systemPoint(1);
    } else {
      a.TargetIO = -1;
      a.TargetGUID = ch.TargetGUID;
    }
  }
  // Masked again because the group form added a bit to the code; a group pulse command must still
  // get its value.
  const int c = a.Code & EventCommandMask;
  if (TakesValue(c)) a.Param1 = ch.ResultValue;
  if (IsLevelCommand(c)) a.Level = ch.ResultLevel;
  return true;
}

TEventAction* EventActions_Store(TMasterEventList& event, TEventAction* action, const TEventActionChoice& choice) {
  if (action) {
    if (!EventAction_StoreChoice(*action, choice)) return nullptr;
    event.Changed = true;
    return action;
  }
  // The new action is filled before it joins the list, so a refused choice leaves no half-made
  // entry. The event owns it afterwards and the returned pointer stays valid while the list grows.
  auto added = std::make_unique<TEventAction>();
  if (!EventAction_StoreChoice(*added, choice)) return nullptr;
  event.Changed = true;
  event.Actions.push_back(std::move(added));
  return event.Actions.back().get();
}

// Counts like EventActionRows, skipping empty entries, so the result is a row index and may be
// lower than the position in the list.
int EventActions_RowOf(const TMasterEventList& event, const TEventAction* action) {
  if (!action) return -1;
  int row = 0;
  for (const auto& a : event.Actions) {
    if (!a) continue;
    if (a.get() == action) return row;
    ++row;
  }
  return -1;
}

TEventAction* EventActions_AtRow(TMasterEventList& event, int row) {
  if (row < 0) return nullptr;
  for (auto& a : event.Actions) {
    if (!a) continue;
    // The countdown moves on for filled entries alone: with A, empty, B, row 1 gives B.
    if (row-- == 0) return a.get();
  }
  return nullptr;
}

void EventActions_Delete(TMasterEventList& event, const TEventAction* action) {
  event.Changed = true;
  if (!action) return;
  auto& list = event.Actions;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& a) { return a.get() == action; }), list.end());
}

void EventActions_Clear(TMasterEventList& event) {
  event.Changed = true;
  event.Actions.clear();
}

int EventActions_Move(TMasterEventList& event, int row, TEventActionMove move) {
  TEventAction* action = EventActions_AtRow(event, row);
  if (!action) return -1;
  auto& list = event.Actions;
  // The row was counted without empty entries, so the real list position has to be found by
  // pointer.
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a.get() == action; });
  if (move == TEventActionMove::Duplicate) {
    list.push_back(std::make_unique<TEventAction>(*action));
    return row + 1;
  }
  // The neighbour is the next action in that direction; empty places are stepped over.
  if (move == TEventActionMove::Up) {
    // A reverse iterator made from it starts at the entry before it, so the search walks back
    // without meeting the action itself.
    auto other = std::find_if(std::make_reverse_iterator(it), list.rend(), [](const auto& a) { return a != nullptr; });
    if (other == list.rend()) return -1;
    // The owning pointers are swapped and not the contents, so pointers held by rows keep their
    // action. With A, empty, B, moving row 1 up gives B, empty, A and returns 0.
    std::swap(*it, *other);
    return row - 1;
  }
  auto other = std::find_if(std::next(it), list.end(), [](const auto& a) { return a != nullptr; });
  if (other == list.end()) return -1;
  std::swap(*it, *other);
  return row + 1;
}

// After the last of 4 rows is deleted, 3 is clamped to 2; a previous selection of -1 becomes row
// 0.
int EventActions_RowToSelect(int selectedBefore, int rows) {
  if (rows <= 0) return -1;
  return std::clamp(selectedBefore, 0, rows - 1);
}
