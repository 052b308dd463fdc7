/*
 * Checks which blocks the walk over event actions adds to a program and which bits and values it
 * writes into their data. Where an action commands a counter, timer, alarm group or thermostat,
 * the test allocates that block first, so that it exists when the walk refers to it. Two outcomes
 * are kept apart: an action that cannot be served is skipped and the walk still returns true,
 * while a refused block or a counter value that is too large makes it return false.
 */
#include <gtest/gtest.h>

#include "ActionWalkBench.h"

namespace {

// First byte of the R area and, below, the user bits' offset in it. Bit 12 is byte 1, bit 4 of
// them: (24576 + 17112 + 1) x 8 + 4 = 333516.
constexpr uint32_t kRBase = 24576;
constexpr int32_t kUserBits = 17112;

TEST(ActionWalk, EventWithoutActionsGetsNothing) {
  TWalkBench bench;
  bench.Event();
  ASSERT_TRUE(bench.Walk());
  EXPECT_TRUE(bench.Program.FBList.empty());
}

TEST(ActionWalk, ActionOnAnUnusedGroupLeavesOnlyTheClearingBlock) {
  TWalkBench bench;
  bench.Place(1, ikDO, 8).Used = false;
  TWalkBench::Action(bench.Event(), et_SA_ON, TWalkBench::Ref(1, 0));
  ASSERT_TRUE(bench.Walk());
  ASSERT_EQ(bench.Names(), std::vector<std::string>{"Clear Events"});
  const TUsedIO& clear = bench.Block(0);
  EXPECT_EQ(clear.FBType, fbBo1);
  EXPECT_EQ(clear.IOAddress, -1);
  // The block reads the event's trigger bit at byte 0 as its condition and names the same bit at
  // byte 5 as its target, with the constant 0 at byte 4 between them: a raised trigger clears
  // itself.
  EXPECT_EQ(bench.U32(clear, 0), bench.Trigger(0));
  EXPECT_EQ(bench.Byte(clear, 4), 0);
  EXPECT_EQ(bench.U32(clear, 5), bench.Trigger(0));
  ASSERT_EQ(bench.Warnings.size(), 1u);
  EXPECT_NE(bench.Warnings[0].find("skipped"), std::string::npos);
}

TEST(ActionWalk, EachCounterActionEntersTheCounterAgain) {
  TWalkBench bench;
  bench.Place(1, ikCNTR, 32);
  const int32_t ref = TWalkBench::Ref(1, 3);
  TUsedIO* counter = AllocateBlock(fbCNTR, false, &ref, "", &bench.Program, nullptr, false);
  ASSERT_NE(counter, nullptr);
  TMasterEventList& event = bench.Event();
  TWalkBench::Action(event, et_CNTR_UP, ref);
  TWalkBench::Action(event, et_CNTR_SET, ref).Param1 = 300;
  ASSERT_TRUE(bench.Walk());
  // One entry for the counter itself, two for each action (its command block, then the counter
  // again) and one for the clearing block: 1 + 2 x 2 + 1 = 6.
  EXPECT_EQ(bench.MainTable(), (std::vector<int>{fbCNTR, fbSET, fbCNTR, fbBo16, fbCNTR, fbBo1}));
  EXPECT_EQ(bench.Program.FBList.size(), 4u);  // allocations, not table entries
  // A repeated entry has no data of its own; it points at the first byte of the same counter
  // block.
  EXPECT_EQ(bench.Program.FBptr[2], bench.BlockByte(*counter, 0));
  EXPECT_EQ(bench.Program.FBptr[4], bench.BlockByte(*counter, 0));
  const TUsedIO& up = bench.Block(1);
  EXPECT_EQ(up.IOAddress, ref);
  EXPECT_EQ(bench.U32(up, 4), bench.BlockBit(*counter, 0, 0));
  const TUsedIO& set = bench.Block(2);
  EXPECT_EQ(bench.U16(set, 4), 300);
  // The 16-bit value lies at byte 4, so the target pointer follows at byte 6, unlike the SET
  // above, whose target is at byte 4.
  EXPECT_EQ(bench.U32(set, 6), bench.BlockByte(*counter, 1));
}

TEST(ActionWalk, CounterReentryIntoAFullTableFailsTheRun) {
  // Room for the counter, the SET and nothing more.
  TWalkBench bench(2);
  bench.Place(1, ikCNTR, 32);
  const int32_t ref = TWalkBench::Ref(1, 0);
  ASSERT_NE(AllocateBlock(fbCNTR, false, &ref, "", &bench.Program, nullptr, false), nullptr);
  TWalkBench::Action(bench.Event("Count"), et_CNTR_UP, ref);
  EXPECT_FALSE(bench.Walk());
  EXPECT_EQ(bench.Program.NumFB, 2);
  EXPECT_NE(bench.Program.Refusal.find("Event \"Count\""), std::string::npos);
  EXPECT_NE(bench.Program.Refusal.find("table is full"), std::string::npos);
}

TEST(ActionWalk, CounterValueBeyondSixteenBitsFailsNamingTheCounter) {
  TWalkBench bench;
  bench.Place(1, ikCNTR, 32);
  const int32_t ref = TWalkBench::Ref(1, 0);
  ASSERT_NE(AllocateBlock(fbCNTR, false, &ref, "", &bench.Program, nullptr, false), nullptr);
  // 65536 is the smallest value that does not fit, since 16 bits end at 65535. The check comes
  // before the allocation, so the counter stays the only block.
  TWalkBench::Action(bench.Event("Visitors"), et_CNTR_SET, ref).Param1 = 65536;
  EXPECT_FALSE(bench.Walk());
  EXPECT_EQ(bench.Program.Refusal, "Event \"Visitors\": action 1 sets the counter " + std::to_string(ref) +
                                       " to 65536, which its 16 bits cannot hold");
  EXPECT_EQ(bench.Program.FBList.size(), 1u);
}

TEST(ActionWalk, UnknownConditionalCommandKeepsItsCompareBlock) {
  TWalkBench bench;
  bench.Place(0, ikDI, 8, paX, 10);
  bench.Place(1, ikDO, 8);
  TMasterEventList& event = bench.Event();
  // Code 0 yields no command block. The condition is handled first, so its compare block is
  // already in the program and stays there.
  TEventAction& action = TWalkBench::Action(event, 0, TWalkBench::Ref(1, 0));
  action.UseCondition = true;
  action.ConditionIO = TWalkBench::Ref(0, 2);
  ASSERT_TRUE(bench.Walk());
  EXPECT_EQ(bench.Types(), (std::vector<int>{fbIFBO, fbBo1}));
  EXPECT_TRUE(event.ConditionalAction);
}

TEST(ActionWalk, RefusedCompareBlockFailsTheRun) {
  // The compare block's data do not fit; nothing may be wired to a trigger of 0.
  TWalkBench bench;
  bench.Program.LenDataSpaceNoREM = 5;
  bench.Place(0, ikDI, 8, paX, 10);
  bench.Place(1, ikDO, 8);
  TEventAction& action = TWalkBench::Action(bench.Event(), et_SA_ON, TWalkBench::Ref(1, 0));
  action.UseCondition = true;
  action.ConditionIO = TWalkBench::Ref(0, 2);
  EXPECT_FALSE(bench.Walk());
  // Not even the clearing block is made once the compare block has been refused.
  EXPECT_TRUE(bench.Program.FBList.empty());
  EXPECT_TRUE(RunRefused(bench.Program));
}

TEST(ActionWalk, UserBitsAndOnlyThem) {
  struct TCase {
    int Kind;
    int Bit;
    int Code;
    bool Made;
  };
  for (const TCase c : {TCase{ikBit, 12, et_SysBitSet, true}, TCase{ikBit, 3, et_SysBitRes, true},
                        TCase{ikBit, 32, et_SysBitSet, false}, TCase{ikDO, 12, et_SysBitSet, false}}) {
    SCOPED_TRACE(c.Bit);
    TWalkBench bench;
    // With 64 points, bit 32 lies inside the group, so its refusal comes from the limit of the
    // user bits and not from the group's size.
    bench.Place(0, c.Kind, 64);
    TMasterEventList& event = bench.Event("Night");
    TWalkBench::Action(event, et_SA_ON, -1);  // skipped: no group
    TWalkBench::Action(event, c.Code, TWalkBench::Ref(0, c.Bit));
    ASSERT_TRUE(bench.Walk());
    if (!c.Made) {
      EXPECT_EQ(bench.Types(), std::vector<int>{fbBo1});  // only "Clear Events"
      EXPECT_EQ(bench.Warnings.size(), 2u);
      continue;
    }
    // Both blocks have the same type: the first writes the user bit, the second is the clearing
    // block.
    ASSERT_EQ(bench.Types(), (std::vector<int>{fbBo1, fbBo1}));
    const TUsedIO& bit = bench.Block(0);
    EXPECT_EQ(bit.IOAddress, TWalkBench::Ref(0, c.Bit));
    // The skipped action stands at index 0 of the event, so this one is at index 1, the number in
    // the comment.
    EXPECT_EQ(bit.Comment, "Night :: 1");
    EXPECT_EQ(bench.Byte(bit, 4), c.Code == et_SysBitSet ? 1 : 0);
    EXPECT_EQ(bench.U32(bit, 5), (kRBase + kUserBits + c.Bit / 8) * 8 + c.Bit % 8);
  }
}

TEST(ActionWalk, HeatingModeOnlyOnTemperaturePrograms) {
  TWalkBench bench;
  bench.TimePrograms.push_back({"heat", std::make_unique<TCasovyProgram>(0, true)});
  bench.TimePrograms.push_back({"switch", std::make_unique<TCasovyProgram>(1, true)});
  TMasterEventList& event = bench.Event();
  // The program of the wrong kind comes first, which shows that a skipped action does not stop the
  // ones after it.
  TWalkBench::Action(event, et_Heat_VN, -1).TargetGUID = bench.TimePrograms[1].Object->GUID;
  TWalkBench::Action(event, et_Heat_VN, -1).TargetGUID = bench.TimePrograms[0].Object->GUID;
  ASSERT_TRUE(bench.Walk());
  ASSERT_EQ(bench.Types(), (std::vector<int>{fbTP4, fbBoBo, fbBo1}));
  const TUsedIO& tp4 = bench.Block(0);
  // A time program has no I/O address, so its block is identified by the GUID in its name.
  EXPECT_EQ(tp4.Name, bench.TimePrograms[0].Object->GUID);
  EXPECT_EQ(bench.U32(bench.Block(1), 4), bench.BlockBit(tp4, 0, 4));
  EXPECT_EQ(bench.Block(1).IOAddress, -1);
}

TEST(ActionWalk, CallOfAnotherEventSetsItsTriggerBit) {
  TWalkBench bench;
  TMasterEventList& first = bench.Event();
  TMasterEventList& second = bench.Event();
  TWalkBench::Action(first, et_UserEvent, -1).TargetGUID = "{missing}";
  TWalkBench::Action(first, et_UserEvent, -1).TargetGUID = second.GUID;
  ASSERT_TRUE(bench.Walk());
  // The missing event gives nothing; second's own action list is empty.
  ASSERT_EQ(bench.Names(), (std::vector<std::string>{"call event", "Clear Events"}));
  // The call block carries the index of the called event in place of an I/O address.
  EXPECT_EQ(bench.Block(0).IOAddress, 1);
  EXPECT_EQ(bench.U32(bench.Block(0), 0), bench.Trigger(0));
  EXPECT_EQ(bench.U32(bench.Block(0), 4), bench.Trigger(1));
  ASSERT_EQ(bench.Warnings.size(), 1u);
  EXPECT_NE(bench.Warnings[0].find("{missing}"), std::string::npos);
}

TEST(ActionWalk, PointPastTheGroupIsSkippedBeforeAnyBlock) {
  TWalkBench bench;
  bench.Place(1, ikDO, 4);
  // Points count from 0, so a group of 4 ends at point 3 and point 4 is the first one outside.
  TWalkBench::Action(bench.Event(), et_SA_ON, TWalkBench::Ref(1, 4));
  ASSERT_TRUE(bench.Walk());
  EXPECT_EQ(bench.Types(), std::vector<int>{fbBo1});
  ASSERT_EQ(bench.Warnings.size(), 1u);
  EXPECT_NE(bench.Warnings[0].find("point 4 of a group of 4"), std::string::npos);
}

TEST(ActionWalk, TimerAlarmAndThermostatCommands) {
  TWalkBench bench;
  bench.Place(2, ikTIM, 32);
  bench.Place(3, ikAG, 8);
  const int32_t tim = TWalkBench::Ref(2, 1);
  const int32_t ag = TWalkBench::Ref(3, 0);
  TUsedIO* timer = AllocateBlock(fbTIM, false, &tim, "", &bench.Program, nullptr, false);
  TUsedIO* alarm = AllocateBlock(fbAG, false, &ag, "", &bench.Program, nullptr, false);
  bench.TimePrograms.push_back({"heat", std::make_unique<TCasovyProgram>(0, true)});
  const std::string guid = bench.TimePrograms[0].Object->GUID;
  TUsedIO* ths = AllocateBlock(fbTHS, false, nullptr, guid, &bench.Program, nullptr, false);
  TMasterEventList& event = bench.Event();
  TWalkBench::Action(event, et_TIM_RES, tim);
  TWalkBench::Action(event, et_TIM_SET, tim).Param1 = 7000;
  TWalkBench::Action(event, et_Alarm_GroupUnLock, ag);
  TWalkBench::Action(event, et_THS_OFF, -1).TargetGUID = guid;
  ASSERT_TRUE(bench.Walk());
  // The three blocks made above come first, then one block for each action and the clearing block.
  // Unlike a counter, the timer is not entered again, so here the positions in FBList and in the
  // main table agree.
  EXPECT_EQ(bench.MainTable(), (std::vector<int>{fbTIM, fbAG, fbTHS, fbSET, fbBo32, fbBoBo, fbBoBo, fbBo1}));
  EXPECT_EQ(bench.U32(bench.Block(3), 4), bench.BlockBit(*timer, 0, 2));
  EXPECT_EQ(bench.U32(bench.Block(4), 4), 7000u);
  // A 32-bit value fills bytes 4 to 7, which moves the target pointer to byte 8.
  EXPECT_EQ(bench.U32(bench.Block(4), 8), bench.BlockByte(*timer, 1));
  EXPECT_EQ(bench.U32(bench.Block(5), 4), bench.BlockBit(*alarm, 4, 3));
  EXPECT_EQ(bench.U32(bench.Block(6), 4), bench.BlockBit(*ths, 0, 3));
}

TEST(ActionWalk, OnlyAdmittedEventsAreBuilt) {
  TWalkBench bench;
  TWalkBench::Action(bench.Event(), 0, -1);
  TWalkBench::Action(bench.Event(), 0, -1);
  TActionWalkInputs in;
  in.Program = &bench.Program;
  in.Modules = &bench.Modules;
  in.Events = &bench.Events;
  // Only index 1 is admitted. Event 0 has an action too, so without the filter it would get a
  // clearing block of its own.
  in.Admitted = [](int i) { return i == 1; };
  ASSERT_TRUE(WalkEventActions(in));
  ASSERT_EQ(bench.Types(), std::vector<int>{fbBo1});
  EXPECT_EQ(bench.U32(bench.Block(0), 0), bench.Trigger(1));
}

}  // namespace
