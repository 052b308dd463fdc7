/*
 * Checks that linking a trigger to an event by its GUID makes one copy block, marks the event and
 * reports its index. Each case gets a fresh bench, whose run holds the events, the marks and the
 * block table, so nothing carries over between cases. A result may be Ok without being Linked,
 * which is the answer for an event that needs no copy; a refused block clears both.
 */
#include "generator/passes/events/EventLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointStepsBench.h"
#include "generator/program/BuildRefusal.h"

namespace {

TEST(EventLink, WhichEventsGetTheCopyAndTheMark) {
  struct TCase {
    const char* Name;
    int Actions;  // -1: no event
    bool Logged;
    TEventLinkRule Rule;
    bool Linked, Marked;
  } cases[] = {
      {"event with an action", 1, false, {}, true, true},
      {"logged event without actions", 0, true, {}, true, true},
      {"unlogged event without actions", 0, false, {}, false, false},
      {"no event", -1, false, {}, false, false},
      {"any found event: idle one linked, unmarked", 0, false, {.LinkFoundEvent = true}, true, false},
      {"any found event: firing one marked", 1, false, {.LinkFoundEvent = true}, true, true},
      {"linked without marking", 1, false, {.Mark = false}, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStepBench bench;
    // Eleven fillers put the tested event at index 11, so a wrong byte or bit shows; index 0 would
    // hide both.
    for (int i = 0; i < 11; ++i) bench.AddEvent();
    const std::string guid = c.Actions < 0 ? std::string("{none}") : bench.Event(c.Actions, c.Logged);
    const TEventLinkResult r = MakeEventLink(*bench.Run, 1234, guid, "7 IM.ACT to " + guid, c.Rule);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Linked, c.Linked);
    EXPECT_EQ(r.Index, c.Actions < 0 ? -1 : 11);
    const auto copies = bench.Blocks(fbBoBo);
    ASSERT_EQ(copies.size(), c.Linked ? 1u : 0u);
    if (c.Linked) {
      EXPECT_EQ(copies[0]->Name, "7 IM.ACT to " + guid);
      // The trigger sits at offset 0 and the event's bit address at offset 4: 333547 = 41693 * 8 +
      // 3, so the event area starts at byte 41692.
      EXPECT_EQ(bench.U32(*copies[0], 0), 1234u);
      // Place 11: bit 3 of the event area's second byte.
      EXPECT_EQ(bench.U32(*copies[0], 4), 333547u);
    }
    if (c.Actions >= 0) {
      EXPECT_EQ(bench.Marked(11), c.Marked);
    }
  }
}

TEST(EventLink, EmptyGuidNamesNoEventAndOnLineTheEventGetsItsPlace) {
  TStepBench online(true);
  const std::string guid = online.Event();
  EXPECT_EQ(MakeEventLink(*online.Run, 1, "", "x").Index, -1);
  EXPECT_TRUE(online.Blocks(fbBoBo).empty());
  ASSERT_TRUE(MakeEventLink(*online.Run, 1, guid, "x").Linked);
  EXPECT_EQ(online.Events[0]->PosByte, online.Run->EventPositionBase);
  EXPECT_EQ(online.Events[0]->PosBit, 0);
}

TEST(EventLink, ARefusedCopyEndsTheRun) {
  TStepBench bench(false, false, 2);
  const std::string guid = bench.Event();
  // Uses up the table of two, so the link's own copy finds no room.
  while (AllocateBlock(fbBoBo, false, nullptr, "", &bench.Run->Program, nullptr, false)) {
  }
  const TEventLinkResult r = MakeEventLink(*bench.Run, 1, guid, "x");
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(r.Linked);
  EXPECT_TRUE(RunRefused(bench.Program()));
}

}  // namespace
