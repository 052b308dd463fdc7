/*
 * Fills the event choice lists, keyed by control name, from the given events. Lists offering the
 * same events share one source: RefillSource builds the entries once in the source's own list, and
 * the result is assigned to its copies. FillEventSource leaves entry 0 selected, FillEventLists
 * does so only for the lists it names. ShowSystemEvents selects but does not fill, so its lists
 * have to be filled before it runs.
 */
#include "automation/IOEventLists.h"

const std::vector<TIOEventSource>& IOEventSources() {
  static const std::vector<TIOEventSource> sources{
      {"cbbHiTermAct",
       ehHeats,
       {"cbbHiTermDeact", "cbbLoTermAct", "cbbLoTermDeact", "cbbKT_Activate_NoLang", "cbbKT_DEActivate_NoLang"}},
      {"cbbBinarAct",
       ehInputs,
       {"cbbBinarDeact", "cbbBinarDeact_Long", "cbbBinarAct_Long", "cbbCardLevelEvent", "cbbAICond_True",
        "cbbAICond_False"}},
      {"cbbAOutAct", ehOutputs, {"cbbAOutDeact"}},
      {"cbbBOutAct", ehOutputs, {"cbbBOutDeact"}},
      {"cbbCounterEvents",
       ehSystem,
       {"cbbTimerEvents", "cbbSMSInEvent", "cbbRING", "cbbSystemStart", "cbbPSM1_Act", "cbbPSM1_Deact", "cbbPSM2_Act",
        "cbbPSM2_Deact"}},
      {"cbbTamikIRAct", ehTamik, {}},
  };
  return sources;
}

const TIOEventSource& TamikEventSource() {
  static const TIOEventSource s{"cbbTamikSpeechEvent", ehTamik, {"cbbTamikUrovenLO", "cbbTamikUrovenHI", "cbbTamikUrovenMI"}};
  return s;
}

const TIOEventSource& AlarmEventSource() {
  static const TIOEventSource s{
      "cbbAlarmGroupLockEvent",
      ehAlarm,
      {"cbbAlarmGroupUnLockEvent", "cbbAlarmGroupStartEvent", "cbbAlarmGroupRefreshEvent", "cbbAlarmUsersLogin"}};
  return s;
}

namespace {
// As FillEventChoice, into the source's own list: a page switch refills every list, and the entries'
// strings keep their buffers from the refill before, as do the copies assigned from them.
TEventChoice& RefillSource(TIOEventLists& lists, const TIOEventSource& source, const TEventList& events,
                           const std::string& noneText) {
  TEventChoice& choice = lists[source.Name];
  std::size_t n = 0;
  auto put = [&](const std::string& caption, const std::string& guid) {
    // Grows only past the entries left from the refill before; n counts those written so far.
    if (n == choice.Entries.size()) choice.Entries.emplace_back();
    choice.Entries[n].Caption = caption;
    choice.Entries[n].GUID = guid;
    ++n;
  };
  put(noneText, std::string());
  // One shared bit is enough, so an event with ehUser set appears for every source, others only
  // where a group matches.
  for (const auto& e : events)
    if (e && (e->GroupMask & (ehUser | source.Groups)) != 0) put(e->Caption, e->GUID);
  // Drops what a longer earlier fill left behind: with 10 entries before and 7 now, the last 3 go.
  choice.Entries.resize(n);
  return choice;
}
}  // namespace

void FillEventSource(TIOEventLists& lists, const TIOEventSource& source, const TEventList& events,
                     const std::string& noneText) {
  TEventChoice& choice = RefillSource(lists, source, events, noneText);
  choice.Selected = 0;
  // Selected is set first because the assignment copies it too. choice refers into lists, so
  // TIOEventLists must be a container whose references survive insertion, as those of std::map do.
  for (const char* copy : source.Copies) lists[copy] = choice;
}

void FillEventLists(TIOEventLists& lists, const TEventList& events, const std::string& noneText) {
  static const char* const kEntryZero[] = {
      "cbbHiTermAct", "cbbHiTermDeact", "cbbLoTermAct", "cbbLoTermDeact",     "cbbBinarAct",    "cbbBinarAct_Long",
      "cbbAOutAct",   "cbbBOutAct",     "cbbBinarDeact", "cbbBinarDeact_Long", "cbbAOutDeact",   "cbbBOutDeact",
      "cbbAICond_True", "cbbAICond_False"};
  for (const TIOEventSource& source : IOEventSources()) {
    TEventChoice& choice = RefillSource(lists, source, events, noneText);
    choice.Selected = -1;
    for (const char* copy : source.Copies) lists[copy] = choice;
  }
  // Comes after the loop, which would set these back to -1. Lists not named, such as
  // cbbCardLevelEvent, keep no selection.
  for (const char* name : kEntryZero) lists[name].Selected = 0;
}

TSystemEventsShown ShowSystemEvents(TIOEventLists& lists, const TDataSYS* record, const TEventList& events) {
  static const char* const kLists[] = {"cbbSystemStart", "cbbPSM1_Act", "cbbPSM1_Deact", "cbbPSM2_Act", "cbbPSM2_Deact"};
  // Reset before the null check, so that without a record no earlier choice stays selected.
  for (const char* name : kLists) lists[name].Selected = 0;
  TSystemEventsShown shown;
  if (!record) return shown;
  shown.HasSystemModule = true;
  shown.PSM2Level = record->BatteryLevel;
  // Paired with kLists by index: StartEvent goes to cbbSystemStart, BatteryReturnEvent to
  // cbbPSM2_Deact. Reordering one array means reordering the other.
  const std::string* guids[] = {&record->StartEvent.str(), &record->MainsLossEvent.str(), &record->MainsReturnEvent.str(),
                                &record->BatteryLowEvent.str(), &record->BatteryReturnEvent.str()};
  // A reference that names no event shows as "?????", so that storing the choice back keeps it.
  for (int i = 0; i < 5; ++i) ShowEventChoice(lists[kLists[i]], events, *guids[i]);
  return shown;
}
