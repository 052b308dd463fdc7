#pragma once
// The copy block that fires an event from a block's output bit: counters, timers, heating, users,
// time programs and time actions all hook their events this way and differ only in which found
// events get the copy, whether the event is marked used, and the copy's name.
#include <cstdint>
#include <string>

#include "generator/run/GeneratorRunState.h"

struct TEventLinkRule {
  // false: only an event that runs an action or is logged gets the copy; true: any event found.
  bool LinkFoundEvent = false;
  // Marks the event (and what it calls) as used, only when it runs an action or is logged.
  bool Mark = true;
};

struct TEventLinkResult {
  bool Ok = true;       // false: the copy was refused and the run ends
  int Index = -1;       // the event's place in the list, -1 when the GUID names none
  bool Linked = false;  // the copy was made
};

// guid empty or unknown: nothing, Ok. The event's place is stored in it on line, as every lookup does.
TEventLinkResult MakeEventLink(GeneratorRun& run, uint32_t source, const std::string& guid, const std::string& name,
                               TEventLinkRule rule = {});
