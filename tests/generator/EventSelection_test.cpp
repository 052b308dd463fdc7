// The head of the per-event pass: which events are built, the place of an unused web or SCADA
// event, the logging pair, and a called event with a lower index than its web caller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointStepsBench.h"
#include "automation/EventCommands.h"
#include "generator/passes/events/ActionWalk.h"
#include "generator/program/BuildRefusal.h"
#include "generator/passes/events/EventSelection.h"

namespace {

// The false result of EventHead only says that there are no actions to build. The log pair is made
// before that, and the run is not refused.
TEST(EventSelection, UsedLoggedEventWithoutActionsGetsThePair) {
  TStepBench bench;
  bench.Event(0, true);
  // Two different bytes show the order in the log block: the low byte 0x34 goes to offset 1 and
  // the high byte 0x12 to offset 2.
  bench.Events[0]->EventID = 0x1234;
  MarkRunEvent(*bench.Run, 0);
  EXPECT_FALSE(EventHead(*bench.Run, 0));  // no actions: no further
  ASSERT_EQ(bench.Names(), (std::vector<std::string>{"{CAI uvodni label FB1}", "LAr", "LAr"}));
  ASSERT_EQ(bench.Types(), (std::vector<int>{fbcai, fbBoBo, fbLAr}));
  const TFBProgram& p = bench.Program();
  const TUsedIO& copy = p.FBList[1];
  const TUsedIO& log = p.FBList[2];
  EXPECT_EQ(bench.U32(copy, 0), bench.EventBit(0));
  // The copy carries the event's bit into bit 0 of the log block's first byte, which is what links
  // the two blocks.
  EXPECT_EQ(bench.U32(copy, 4), bench.BlockPtr(log, 0, 0));
  EXPECT_EQ(bench.Byte(log, 0), 0);
  EXPECT_EQ(bench.Byte(log, 1), 0x34);
  EXPECT_EQ(bench.Byte(log, 2), 0x12);
  EXPECT_FALSE(RunRefused(p));
}

TEST(EventSelection, Selection) {
  struct TCase {
    bool Used, Web, Scada, Logged;
    int Actions;
    bool GoesOn, Marked;
    // The bench already holds the opening label, so the list size is one more than this. A logged
    // event that is in use adds two, the copy and the log block.
    std::size_t Blocks;  // after the opening label
  };
  const TCase cases[] = {
      {false, false, false, true, 1, false, false, 0},  // nothing uses it: not even its log
      {false, true, false, false, 1, true, true, 0},
      {false, false, true, true, 1, true, true, 2},
      {true, false, false, false, 1, true, true, 0},
      {true, false, false, false, 0, false, true, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const TCase& c = cases[i];
    TStepBench bench;
    bench.Event(c.Actions, c.Logged);
    bench.Events[0]->CanUseOnWWW = c.Web;
    bench.Events[0]->UseForScada = c.Scada;
    // Stands in for an earlier step that uses the event. Without it, only the web or SCADA flag
    // can get the event marked.
    if (c.Used) MarkRunEvent(*bench.Run, 0);
    EXPECT_EQ(EventHead(*bench.Run, 0), c.GoesOn);
    EXPECT_EQ(bench.Marked(0), c.Marked);
    EXPECT_EQ(bench.Program().FBList.size(), 1 + c.Blocks);
  }
}

TEST(EventSelection, UnusedWebEventTakesItsPlaceOnLine) {
  for (bool online : {false, true}) {
    SCOPED_TRACE(online);
    TStepBench bench(online);
    for (int i = 0; i < 20; ++i) bench.Event();
    TMasterEventList& web = *bench.Events[19];
    web.CanUseOnWWW = true;
    // 7 and 7 differ from the place event 19 should get: 19 / 8 = 2 and 19 % 8 = 3, so base + 2,
    // bit 3. Off line the old values must survive.
    web.PosByte = 7;
    web.PosBit = 7;
    EXPECT_TRUE(EventHead(*bench.Run, 19));
    EXPECT_TRUE(bench.Marked(19));
    if (online) {
      EXPECT_EQ(web.PosByte, bench.Run->EventPositionBase + 2);
      EXPECT_EQ(web.PosBit, 3);
    } else {
      EXPECT_EQ(web.PosByte, 7);
      EXPECT_EQ(web.PosBit, 7);
    }
  }
}

TEST(EventSelection, PlacingBeforeTheWalkMarksWhatWebAndScadaEventsCall) {
  TStepBench bench(true);
  for (int i = 0; i < 12; ++i) bench.Event();
  bench.Events[9]->CanUseOnWWW = true;
  bench.Events[9]->Actions[0]->Code = et_UserEvent;
  bench.Events[9]->Actions[0]->TargetGUID = "{E5}";
  bench.Events[11]->UseForScada = true;
  PlaceUnusedWebEvents(*bench.Run);
  // 0x20 is bit 5, the event called by event 9. In the next byte 0x0A is bits 1 and 3, events 9
  // and 11 themselves.
  EXPECT_EQ(bench.Run->EventUseMarks[0], 0x20);
  EXPECT_EQ(bench.Run->EventUseMarks[1], 0x0A);
  EXPECT_EQ(bench.Events[9]->PosByte, bench.Run->EventPositionBase + 1);
  EXPECT_EQ(bench.Events[9]->PosBit, 1);
  EXPECT_EQ(bench.Events[5]->PosByte, bench.Run->EventPositionBase);
  EXPECT_EQ(bench.Events[5]->PosBit, 5);
  EXPECT_EQ(bench.Events[11]->PosBit, 3);
  // Nothing uses event 0, so it keeps the -1 it started with.
  EXPECT_EQ(bench.Events[0]->PosByte, -1);
}

TEST(EventSelection, LowerEventCalledOnlyByAWebEventIsBuiltAtItsTurn) {
  TStepBench bench;
  for (int i = 0; i < 10; ++i) bench.Event();
  bench.Events[9]->CanUseOnWWW = true;
  bench.Events[9]->Actions[0]->Code = et_UserEvent;
  bench.Events[9]->Actions[0]->TargetGUID = "{E5}";
  // Has to run before the walk. Event 5 comes up before its caller, event 9, and is passed over
  // unless its mark is already set when its turn comes.
  PlaceUnusedWebEvents(*bench.Run);
  TActionWalkInputs in;
  in.Program = &bench.Program();
  in.Modules = &bench.Hardware;
  in.Events = &bench.Events;
  // The walk asks this for each event before building its actions, so the marking and the log pair
  // happen inside the question.
  in.Admitted = [&](int i) { return EventHead(*bench.Run, i); };
  ASSERT_TRUE(WalkEventActions(in));
  // Event 5's plain action gives only its clearing block; event 9 calls it, then clears itself.
  ASSERT_EQ(bench.Names(),
            (std::vector<std::string>{"{CAI uvodni label FB1}", "Clear Events", "call event", "Clear Events"}));
  const TFBProgram& p = bench.Program();
  EXPECT_EQ(bench.U32(p.FBList[1], 0), bench.EventBit(5));
  EXPECT_EQ(bench.U32(p.FBList[2], 4), bench.EventBit(5));
  EXPECT_EQ(bench.U32(p.FBList[3], 0), bench.EventBit(9));
}

TEST(EventSelection, RefusedLogPairEndsTheWalk) {
  // The opening label takes one place. A limit of 1 leaves no room for the pair, and a limit of 2
  // leaves room for just one of its two blocks; either way the walk must stop.
  for (int32_t maxFB : {1, 2}) {
    SCOPED_TRACE(maxFB);
    TStepBench bench(false, false, maxFB);
    bench.Event(1, true);
    bench.Events[0]->Caption = "Door";
    bench.Events[0]->UseForScada = true;
    TActionWalkInputs in;
    in.Program = &bench.Program();
    in.Modules = &bench.Hardware;
    in.Events = &bench.Events;
    in.Admitted = [&](int i) { return EventHead(*bench.Run, i); };
    EXPECT_FALSE(WalkEventActions(in));
    EXPECT_NE(bench.Program().Refusal.find("Event \"Door\": its log blocks"), std::string::npos)
        << bench.Program().Refusal;
  }
}

}  // namespace
