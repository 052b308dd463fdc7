/*
 * Finds events by GUID and marks those reachable from a starting event through et_UserEvent
 * actions. SetEventList follows the calls with FindEventPlaced, which looks up the target through
 * the index or by a list search and, when base is not -1, writes its place into the event. The
 * mark bits are both the result and the visited set, so the same marks can be passed to call after
 * call, and a walk does not enter events an earlier one reached.
 */
#include "generator/program/EventMarking.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "platform/DebugOut.h"

namespace {

uint32_t GuidHash(std::string_view guid) { return static_cast<uint32_t>(std::hash<std::string_view>{}(guid)); }

}  // namespace

TEventGuidIndex::TEventGuidIndex(const TEventList& events) : FEvents(events) {
  // The size doubles from 16 until it is at least twice the number of events: 8 events get 16
  // slots, 9 get 32. The spare slots guarantee an empty one, which ends the probe loops here and
  // in Find.
  std::size_t size = 16;
  while (size < 2 * events.size()) size *= 2;
  FSlots.assign(size, TSlot{});
  const std::size_t mask = size - 1;
  for (std::size_t e = 0; e < events.size(); ++e) {
    if (!events[e] || events[e]->GUID.empty()) continue;
    const std::string& guid = events[e]->GUID;
    const uint32_t h = GuidHash(guid);
    std::size_t i = h & mask;
    for (; FSlots[i].Index >= 0; i = (i + 1) & mask)
      if (FSlots[i].Hash == h && events[static_cast<std::size_t>(FSlots[i].Index)]->GUID == guid) break;
    // The first event of a GUID keeps the slot.
    if (FSlots[i].Index < 0) FSlots[i] = {h, static_cast<int32_t>(e)};
  }
}

int TEventGuidIndex::Find(std::string_view guid) const {
  if (guid.empty()) return -1;
  const uint32_t h = GuidHash(guid);
  const std::size_t mask = FSlots.size() - 1;
  for (std::size_t i = h & mask; FSlots[i].Index >= 0; i = (i + 1) & mask)
    if (FSlots[i].Hash == h && FEvents[static_cast<std::size_t>(FSlots[i].Index)]->GUID == guid) return FSlots[i].Index;
  return -1;
}

std::vector<uint8_t> MakeEventUseMarks(std::size_t eventCount) {
  // At least 1024 bytes, enough for 8192 events; 8193 events get 1025 bytes.
  return std::vector<uint8_t>(std::max<std::size_t>(1024, (eventCount + 7) / 8), 0);
}

namespace {

bool Marked(const std::vector<uint8_t>& marks, std::size_t i) { return (marks[i / 8] >> (i % 8)) & 1; }
void Mark(std::vector<uint8_t>& marks, std::size_t i) { marks[i / 8] = static_cast<uint8_t>(marks[i / 8] | (1u << (i % 8))); }

// Marks one event when it can be marked; false for a null entry.
bool Enter(TEventList& events, std::size_t i, std::vector<uint8_t>& marks, const TEventMarkObserver* marked) {
  if (!events[i]) return false;
  Mark(marks, i);
  if (marked && *marked) (*marked)(static_cast<int>(i));
  return true;
}

}  // namespace

void PlaceEvent(TMasterEventList& event, int base, int index) {
  if (base == -1) return;
  // With base 100, index 13 lands in byte 101, bit 5.
  event.PosByte = base + index / 8;
  event.PosBit = static_cast<int8_t>(index % 8);
}

int FindEventPlaced(TEventList& events, const std::string& guid, int base, const TEventGuidIndex* guids) {
  if (!guids) {
    int found = -1;
    MasterEvent_FindByGUID(&events, guid, &found, base);
    return found;
  }
  const int found = guids->Find(guid);
  if (found >= 0) PlaceEvent(*events[static_cast<std::size_t>(found)], base, found);
  return found;
}

bool EventMarked(const std::vector<uint8_t>& marks, std::size_t i) { return i / 8 < marks.size() && Marked(marks, i); }

bool SetEventList(TEventList* events, int index, std::vector<uint8_t>* marks, int base, const TEventGuidIndex* guids,
                  const TEventMarkObserver* marked) {
  if (!events || !marks || index < 0 || static_cast<std::size_t>(index) >= events->size()) return false;
  const auto first = static_cast<std::size_t>(index);
  if (first / 8 >= marks->size()) return false;
  if (Marked(*marks, first)) return true;
  try {
    if (!Enter(*events, first, *marks, marked)) return false;
    // The walk of the recursive definition, with its own stack so that a long chain of calls
    // cannot exhaust the thread's.
    struct TFrame {
      std::size_t Event;
      std::size_t NextAction;
    };
    std::vector<TFrame> stack{{first, 0}};
    while (!stack.empty()) {
      TFrame& top = stack.back();
      const TEventActions& actions = (*events)[top.Event]->Actions;
      if (top.NextAction >= actions.size()) {
        stack.pop_back();
        continue;
      }
      // NextAction moves on before the callee is pushed, since push_back can move the frames and
      // leave top dangling. Once the callee is popped, the caller resumes at its next action.
      const TEventAction* action = actions[top.NextAction++].get();
      if (!action || action->Code != et_UserEvent) continue;
      const int called = FindEventPlaced(*events, action->TargetGUID, base, guids);
      if (called < 0) continue;
      const auto c = static_cast<std::size_t>(called);
      // An event is marked before its own calls are walked, so calls in a circle end here: with A
      // calling B and B calling A, the second visit to A is skipped.
      if (c / 8 >= marks->size() || Marked(*marks, c)) continue;
      if (Enter(*events, c, *marks, marked)) stack.push_back({c, 0});
    }
    return true;
  } catch (const std::exception&) {
    // Marks set before the exception stay set.
    DebugOut("{OXR} SetEventList catch::SetEventList");
    return false;
  }
}
