#pragma once
// The IO editor's event choice lists by control name: six source lists filled from the events by
// their group bits (the user group in every list), their copies, and the two sources the room
// module and alarm pages fill. Entries carry GUIDs (EventChoice), never pointers into the events.
#include <map>
#include <string>
#include <vector>

#include "automation/EventChoice.h"
#include "automation/Udalosti.h"
#include "model/HardwareData.h"

struct TIOEventSource {
  const char* Name;
  uint32_t Groups;
  std::vector<const char*> Copies;
};

// cbbHiTermAct, cbbBinarAct, cbbAOutAct, cbbBOutAct, cbbCounterEvents, cbbTamikIRAct with their copies.
const std::vector<TIOEventSource>& IOEventSources();
// cbbTamikSpeechEvent (Tamik) and cbbAlarmGroupLockEvent (Alarm) with their copies.
const TIOEventSource& TamikEventSource();
const TIOEventSource& AlarmEventSource();

// Selected -1 means no entry selected.
using TIOEventLists = std::map<std::string, TEventChoice>;

// Refills the six sources and their copies: entry 0 selected in the fourteen thermometer, input,
// analog-input and output lists, no selection in the others.
void FillEventLists(TIOEventLists& lists, const TEventList& events, const std::string& noneText);
// The source and its copies, entry 0 selected in each.
void FillEventSource(TIOEventLists& lists, const TIOEventSource& source, const TEventList& events,
                     const std::string& noneText);

// The system events page after a refill: entry 0 in its five lists, then the events the system
// module's record names (appended where their groups do not put them). Without a system module
// the lists stay at entry 0 and no value comes back.
struct TSystemEventsShown {
  bool HasSystemModule = false;
  float PSM2Level = 0;
};
TSystemEventsShown ShowSystemEvents(TIOEventLists& lists, const TDataSYS* record, const TEventList& events);
