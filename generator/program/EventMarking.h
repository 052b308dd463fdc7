#pragma once
// Marking the events that something in the installation triggers, through the events they call.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/Udalosti.h"

// The first event of each GUID, so that a walk over long call chains does not search the list for
// every call. Built once for a list that does not change meanwhile; the counting run builds it in
// every run, so it is one open hash table of (hash, index) pairs rather than a node per event.
class TEventGuidIndex {
 public:
  explicit TEventGuidIndex(const TEventList& events);
  int Find(std::string_view guid) const;  // -1 when none

 private:
  struct TSlot {
    uint32_t Hash = 0;
    int32_t Index = -1;  // -1 for an empty slot
  };
  const TEventList& FEvents;
  std::vector<TSlot> FSlots;  // a power of two, at most half full
};

// The first event of the GUID, through guids when given (they must index the same list); -1 when
// none. With a base other than -1 the event gets its place in the event area.
int FindEventPlaced(TEventList& events, const std::string& guid, int base, const TEventGuidIndex* guids = nullptr);
// The event's place in the event area: byte base + index / 8, bit index mod 8; nothing with base -1.
void PlaceEvent(TMasterEventList& event, int base, int index);
// Whether event i is marked; false past the marks.
bool EventMarked(const std::vector<uint8_t>& marks, std::size_t i);

// One bit per event index, sized to the list so that no index writes past it.
std::vector<uint8_t> MakeEventUseMarks(std::size_t eventCount);

// Told each event index as the walk marks it, in the walk's order.
using TEventMarkObserver = std::function<void(int index)>;

// Marks the event at index and, depth first in action order, every event its call-event actions
// start. True when the event is marked (now or before). With a base other than -1 every event a
// call names gets its place in the event area (base + index / 8, bit index mod 8), also when it was
// marked before. guids, when given, must index the same list; marked, when given, hears of every
// event this walk marks.
bool SetEventList(TEventList* events, int index, std::vector<uint8_t>* marks, int base,
                  const TEventGuidIndex* guids = nullptr, const TEventMarkObserver* marked = nullptr);
