/*
 * Checks the walk that starts at one event and marks it together with the events its actions call,
 * directly or through others. MakeEvents turns short specs into an event list, and the tests then
 * compare the mark bits, the places written into the events and the order of marking. The marks
 * are both the result and the guard against loops: an event already marked is not entered again.
 * Most checks run twice, with the GUID index and by searching the list, since both lookups must
 * agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/program/EventMarking.h"

namespace {

// Events by GUID text; each call names the GUID it starts ("" for an empty text); Null leaves the
// entry null.
struct TEventSpec {
  std::string Guid;
  std::vector<std::string> Calls;
  bool Null = false;
};

TEventList MakeEvents(const std::vector<TEventSpec>& specs) {
  TEventList list;
  for (const auto& s : specs) {
    if (s.Null) {
      list.push_back(nullptr);
      continue;
    }
    auto ev = std::make_unique<TMasterEventList>(false);
    ev->GUID = s.Guid;
    // 77 and 5 are placeholders that no expected place uses, so a test can tell an event that was
    // given a place from one left alone.
    ev->PosByte = 77;
    ev->PosBit = 5;
    for (const auto& c : s.Calls) {
      auto a = std::make_unique<TEventAction>();
      a->Code = et_UserEvent;
      a->TargetGUID = c;
      ev->Actions.push_back(std::move(a));
    }
    list.push_back(std::move(ev));
  }
  return list;
}

// Event i is bit i % 8 of byte i / 8, so index 11 is bit 3 of byte 1. The marks must hold at least
// count bits, as nothing here checks their size.
std::vector<int> MarkedIndexes(const std::vector<uint8_t>& marks, std::size_t count) {
  std::vector<int> out;
  for (std::size_t i = 0; i < count; ++i)
    if ((marks[i / 8] >> (i % 8)) & 1) out.push_back(static_cast<int>(i));
  return out;
}

struct TCase {
  const char* Name;
  std::vector<TEventSpec> Events;
  int Start;
  // A base of -1 leaves every place as it was. With base 100, the marked events 0 and 2 move to
  // byte 100, bits 0 and 2, while the unmarked event 1 keeps 77 and 5.
  int Base;
  // False is expected for a start that is out of range or a null entry. A call to an unknown GUID
  // is merely skipped and the result stays true.
  bool Result;
  std::vector<int> Marked;
  std::vector<std::pair<int32_t, int>> Positions;  // empty: not checked
};

TEST(SetEventList, Cases) {
  const std::vector<TCase> cases = {
      {"mutual calls", {{"A", {"B"}}, {"B", {"A"}}}, 0, -1, true, {0, 1}, {{77, 5}, {77, 5}}},
      {"self call", {{"A", {"A"}}}, 0, -1, true, {0}, {}},
      {"empty and unknown GUID", {{"A", {"", "nobody"}}, {"B", {}}}, 0, -1, true, {0}, {}},
      {"empty action list", {{"A", {"B"}}, {"B", {}}, {"C", {}}}, 0, -1, true, {0, 1}, {}},
      {"base gives the called events their place", {{"A", {"C"}}, {"B", {}}, {"C", {"A"}}}, 0, 100, true, {0, 2},
       {{100, 0}, {77, 5}, {100, 2}}},
      {"duplicate GUIDs reach the first", {{"A", {"B"}}, {"B", {}}, {"B", {}}}, 0, -1, true, {0, 1}, {}},
      {"null entry", {{"", {}, true}}, 0, -1, false, {}, {}},
      {"a null entry does not stop the lookup", {{"A", {"B"}}, {"", {}, true}, {"B", {}}}, 0, -1, true, {0, 2}, {}},
      {"index below the list", {{"A", {}}}, -1, -1, false, {}, {}},
      {"index past the list", {{"A", {}}}, 1, -1, false, {}, {}},
      {"depth first in action order", {{"A", {"B", "D"}}, {"B", {"C"}}, {"C", {}}, {"D", {}}, {"E", {}}}, 0, -1, true,
       {0, 1, 2, 3}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (bool indexed : {false, true}) {
      SCOPED_TRACE(indexed ? "with the GUID index" : "searching the list");
      TEventList events = MakeEvents(c.Events);
      TEventGuidIndex guids(events);
      // Each pass needs fresh events and marks; marks left from the first pass would stop the
      // second at its start event.
      auto marks = MakeEventUseMarks(events.size());
      EXPECT_EQ(SetEventList(&events, c.Start, &marks, c.Base, indexed ? &guids : nullptr), c.Result);
      EXPECT_EQ(MarkedIndexes(marks, events.size()), c.Marked);
      for (std::size_t i = 0; i < c.Positions.size(); ++i) {
        EXPECT_EQ(events[i]->PosByte, c.Positions[i].first) << i;
        EXPECT_EQ(events[i]->PosBit, c.Positions[i].second) << i;
      }
    }
  }
}

// The marks alone end the same for a breadth-first walk; the order the events are marked in tells
// the walks apart: a called event's own calls come before its caller's next call.
TEST(SetEventList, MarksDepthFirstInActionOrder) {
  struct TOrderCase {
    const char* Name;
    std::vector<TEventSpec> Events;
    int Start;
    std::vector<int> Order;
  };
  // In the second case A calls B, B calls C and C calls D before the walk returns to A's own call
  // of D. D is marked by then, so the order holds index 3 once.
  const std::vector<TOrderCase> cases = {
      {"a callee's calls before the caller's next call",
       {{"A", {"B", "D"}}, {"B", {"C"}}, {"C", {}}, {"D", {"E"}}, {"E", {}}},
       0,
       {0, 1, 2, 3, 4}},
      {"an event reached deeper first is not marked again at its caller",
       {{"A", {"B", "D"}}, {"B", {"C"}}, {"C", {"D"}}, {"D", {}}},
       0,
       {0, 1, 2, 3}},
      {"action order, not list order", {{"A", {"D", "B"}}, {"B", {}}, {"C", {}}, {"D", {"C"}}}, 0, {0, 3, 2, 1}},
      {"back to the start ends the branch", {{"A", {"B"}}, {"B", {"A", "C"}}, {"C", {}}}, 1, {1, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (bool indexed : {false, true}) {
      SCOPED_TRACE(indexed ? "with the GUID index" : "searching the list");
      TEventList events = MakeEvents(c.Events);
      TEventGuidIndex guids(events);
      auto marks = MakeEventUseMarks(events.size());
      std::vector<int> order;
      // The observer is told the index of each event as it is marked; it holds a reference to
      // order, which must outlive the call.
      const TEventMarkObserver observer = [&order](int i) { order.push_back(i); };
      EXPECT_TRUE(SetEventList(&events, c.Start, &marks, -1, indexed ? &guids : nullptr, &observer));
      EXPECT_EQ(order, c.Order);
    }
  }
}

TEST(SetEventList, AlreadyMarkedIsNotFollowedAgain) {
  TEventList events = MakeEvents({{"A", {"B"}}, {"B", {}}});
  auto marks = MakeEventUseMarks(events.size());
  marks[0] = 0x01;  // A marked, B not
  // The start itself is already marked, so the walk succeeds without looking at A's actions. B
  // stays unmarked and, despite base 200, keeps its placeholder place.
  EXPECT_TRUE(SetEventList(&events, 0, &marks, 200));
  EXPECT_EQ(marks[0], 0x01);
  EXPECT_EQ(events[1]->PosByte, 77);
}

TEST(SetEventList, OnlyTheWholeCallCodeStartsAnEvent) {
  TEventList events = MakeEvents({{"A", {"B"}}, {"B", {}}});
  // The extra bit makes this a different code. A comparison that masked the high bits would still
  // take it as a call and mark B.
  events[0]->Actions[0]->Code = et_UserEvent | 0x1000;
  auto marks = MakeEventUseMarks(events.size());
  EXPECT_TRUE(SetEventList(&events, 0, &marks, -1));
  EXPECT_EQ(MarkedIndexes(marks, 2), (std::vector<int>{0}));
}

TEST(SetEventList, MarksCoverMoreThan8192Events) {
  std::vector<TEventSpec> specs;
  const int n = 9000;
  // Each event calls the next one; the last calls the empty GUID, which names no event and ends
  // the chain.
  for (int i = 0; i < n; ++i) specs.push_back({"E" + std::to_string(i), {i + 1 < n ? "E" + std::to_string(i + 1) : ""}});
  TEventList events = MakeEvents(specs);
  auto marks = MakeEventUseMarks(events.size());
  // One bit per event gives 9000 / 8 = 1125 bytes. Short lists still get 1024 bytes, enough for
  // 8192 events, as the check with 10 events shows.
  EXPECT_EQ(marks.size(), 1125u);
  TEventGuidIndex guids(events);
  // One chain through every event: deep enough to exhaust a recursive walk's stack in a small thread.
  EXPECT_TRUE(SetEventList(&events, 0, &marks, -1, &guids));
  EXPECT_EQ(MarkedIndexes(marks, events.size()).size(), static_cast<std::size_t>(n));
  EXPECT_EQ(MakeEventUseMarks(10).size(), 1024u);
  // A mark set too small for an index is never written past.
  std::vector<uint8_t> small(1, 0);
  // One byte covers indexes 0 to 7, while index 8999 needs byte 1124, so the walk must fail
  // instead of marking.
  EXPECT_FALSE(SetEventList(&events, 8999, &small, -1));
}

}  // namespace
