// The blocks of the time actions: the data from the action, the hook to the event whether or not
// it runs anything, the live address of a build run, a time that never comes and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointStepsBench.h"
#include "generator/program/BuildRefusal.h"
#include "generator/passes/TimeActionBlocks.h"

namespace {

// Runs BuildTimeActionBlocks over hand-made time actions and checks the blocks it adds to the
// program's list. A test makes its events first, then actions that name an event by a GUID such as
// {E0}, then builds and reads the blocks by position, with the opening label at entry 0. The run
// holds a pointer to the bench's own list, so actions can be added up to the call of Build.
struct TActionBench : TStepBench {
  TTimeActionList Actions;
  explicit TActionBench(bool online = false, int32_t maxFB = 3000) : TStepBench(online, false, maxFB) {
    Run->TimeActions = &Actions;
  }
  // The action lives on the heap, so the returned reference stays good when later calls make the
  // list grow.
  TTimeAction& AddAction(int32_t kind, const std::string& event, const std::string& guid = "{A}") {
    Actions.push_back({"a", std::make_unique<TTimeAction>(false)});
    TTimeAction& a = *Actions.back().Object;
    a.GUID = guid;
    a.Caption = "Action " + guid;
    a.Kind = kind;
    a.Event = event;
    return a;
  }
  TPhaseResult Build() { return BuildTimeActionBlocks(*Run); }
  std::vector<uint8_t> Bytes(const TUsedIO& b, int from, int count) const {
    return std::vector<uint8_t>(b.Data() + from, b.Data() + from + count);
  }
  const TUsedIO& At(std::size_t i) const { return Run->Program.FBList[i]; }
};

TEST(TimeActionBlocks, BlockDataByKind) {
  struct TCase {
    int32_t Kind;
    int Type;
    const char* Name;
    uint32_t Days;
    bool Active;
    std::vector<uint8_t> DayBytes;
    int Out;
  };
  // Out is 8 bytes of time and spread, one active byte and the day bytes: 10, 11 or 13. The masks
  // show how many bytes of days each kind keeps: weekly 0x1FF loses bit 8 and gives FF, yearly
  // 0x1F801 loses bit 16 and gives 01 F8, and monthly keeps all four bytes.
  const TCase cases[] = {
      {takWeekly, fbTAW, "{A} TAW", 0x1FF, true, {0xFF}, 10},
      {takYearly, fbTAY, "{A} TAY", 0x1F801, true, {0x01, 0xF8}, 11},
      {takMonthly, fbTAM, "{A} TAM", 0xC0000001, false, {0x01, 0x00, 0x00, 0xC0}, 13},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TActionBench bench;
    bench.Event();
    TTimeAction& a = bench.AddAction(c.Kind, "{E0}");
    a.DayMask = c.Days;
    a.Active = c.Active;
    a.Time = 0x01020304;
    a.Spread = 0x0A0B0C0D;
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    ASSERT_EQ(bench.Names(), (std::vector<std::string>{"{CAI uvodni label FB1}", c.Name, "{A} TA WMY"}));
    const TUsedIO& block = bench.At(1);
    EXPECT_EQ(block.FBType, c.Type);
    EXPECT_EQ(block.SpaceBase, bench.Program().IndxDataSpaceREM);
    // Numbers are stored low byte first, so time 0x01020304 becomes 04 03 02 01.
    std::vector<uint8_t> want{0x04, 0x03, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A, static_cast<uint8_t>(c.Active ? 1 : 0)};
    want.insert(want.end(), c.DayBytes.begin(), c.DayBytes.end());
    want.push_back(0);  // Out
    EXPECT_EQ(bench.Bytes(block, 0, c.Out + 1), want);
    const TUsedIO& hook = bench.At(2);
    EXPECT_EQ(hook.FBType, fbBoBo);
    // The hook's first word points at bit 0 of the block's Out byte, its second at the event's
    // bit.
    EXPECT_EQ(bench.U32(hook, 0), bench.BlockPtr(block, c.Out, 0));
    EXPECT_EQ(bench.U32(hook, 4), bench.EventBit(0));
  }
}

TEST(TimeActionBlocks, TwoActionsOnOneEvent) {
  TActionBench bench;
  bench.Event(0);
  bench.Event();
  bench.AddAction(takWeekly, "{E1}", "{A}");
  bench.AddAction(takMonthly, "{E1}", "{B}");
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Types(), (std::vector<int>{fbcai, fbTAW, fbBoBo, fbTAM, fbBoBo}));
  EXPECT_EQ(bench.U32(bench.At(2), 4), bench.EventBit(1));
  EXPECT_EQ(bench.U32(bench.At(4), 4), bench.EventBit(1));
  // Bit 1 of the first mark byte stands for event 1; two actions on that event still give 0x02,
  // and event 0 stays unmarked.
  EXPECT_EQ(bench.Run->EventUseMarks[0], 0x02);
}

TEST(TimeActionBlocks, AnEventThatRunsNothingIsHookedNotMarked) {
  TActionBench bench;
  bench.Event(0);
  bench.AddAction(takWeekly, "{E0}");
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Types(), (std::vector<int>{fbcai, fbTAW, fbBoBo}));
  EXPECT_FALSE(bench.Marked(0));
  EXPECT_FALSE(bench.Events[0]->ClearTrigger);
}

TEST(TimeActionBlocks, NoEventOrAnotherKindGetsNothing) {
  TActionBench bench;
  bench.Event();
  bench.AddAction(takWeekly, "");
  // A GUID that matches no event is passed over like an empty one, without failing the run.
  bench.AddAction(takWeekly, "{missing}");
  bench.AddAction(2, "{E0}");
  // An entry can hold no object, so the pass has to test the pointer before it reads the action.
  bench.Actions.push_back({"empty", nullptr});
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Types(), std::vector<int>{fbcai});
  EXPECT_TRUE(bench.Run->RunResult);
}

TEST(TimeActionBlocks, LiveAddressOnlyInABuildRun) {
  for (bool online : {false, true}) {
    SCOPED_TRACE(online);
    TActionBench bench(online);
    bench.Event();
    TTimeAction& a = bench.AddAction(takYearly, "{E0}");
    a.Address = 77;
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    // Only the online run replaces the 77 with the address of the new block.
    EXPECT_EQ(a.Address, online ? bench.At(1).RegisterAddress() : 77);
  }
}

TEST(TimeActionBlocks, TimeOfADayOrMoreIsBuiltAsGivenWithAWarningNamingTheAction) {
  TActionBench bench;
  bench.Event();
  TTimeAction& late = bench.AddAction(takWeekly, "{E0}", "{LATE}");
  late.Time = 24u * 3600u * 1000u;
  // 86,399,999 is the last time that raises no warning; the single message expected below belongs
  // to the action one millisecond later.
  bench.AddAction(takWeekly, "{E0}", "{LAST}").Time = 24u * 3600u * 1000u - 1;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_TRUE(bench.Run->RunResult);
  EXPECT_EQ(bench.Names(), (std::vector<std::string>{"{CAI uvodni label FB1}", "{LATE} TAW", "{LATE} TA WMY",
                                                      "{LAST} TAW", "{LAST} TA WMY"}));
  // The expected bytes come from the same builder, so this shows only that the pass stores them
  // unchanged; BlockDataByKind pins the layout itself.
  const std::vector<uint8_t> want = TimeActionBlock::Build(late);
  EXPECT_EQ(bench.Bytes(bench.At(1), 0, static_cast<int>(want.size())), want);
  ASSERT_EQ(bench.Messages.size(), 1u);
  EXPECT_NE(bench.Messages[0].find("\"Action {LATE}\""), std::string::npos);
}

TEST(TimeActionBlocks, RefusedBlocksEndTheRun) {
  // The label takes one entry, so a limit of 1 refuses the action's block and a limit of 2 refuses
  // its hook.
  for (int32_t maxFB : {1, 2}) {
    SCOPED_TRACE(maxFB);
    TActionBench bench(false, maxFB);
    bench.Event();
    bench.AddAction(takWeekly, "{E0}");
    EXPECT_EQ(bench.Build(), TPhaseResult::EndRun);
    EXPECT_TRUE(RunRefused(bench.Program()));
  }
}

}  // namespace
