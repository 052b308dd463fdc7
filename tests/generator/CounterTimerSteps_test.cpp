// The counter and timer points of the system module: their blocks, the compare blocks of an event
// on a value, the reset or stop copy and the event copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointStepsBench.h"
#include "automation/EventCommands.h"

namespace {

// A system module at address 0xFFFF with counters in group 1 and timers in group 2. System,
// Counters and Timers refer into Bench, so Bench has to stay the first member: members are
// initialised in the order they are declared.
struct TCounting {
  TStepBench Bench;
  THardware_Module& System;
  TZarizeni& Counters;
  TZarizeni& Timers;
  explicit TCounting(bool online = false, int32_t maxFB = 3000)
      : Bench(online, false, maxFB), System(Bench.Bare(mtSystemModule, 0xFFFF)),
        Counters(TStepBench::Put(System, 1, ikCNTR, -1, paR, 32)),
        Timers(TStepBench::Put(System, 2, ikTIM, -1, paR, 32)) {}
  GeneratorRun& Run() { return *Bench.Run; }
  // Puts a counter record on the point and returns it for the test to fill in before the visit.
  TDataCNTR_TIM& Counter(int i, const std::string& caption = "") {
    return TStepBench::Rec<TDataCNTR_TIM>(Counters, i, caption);
  }
  TDataCNTR_TIM& Timer(int i, const std::string& caption = "") {
    return TStepBench::Rec<TDataCNTR_TIM>(Timers, i, caption);
  }
  // Runs the step for one point by itself; Bench.Loop() is used where the order of points or the
  // phase result matters.
  void VisitCounter(int i) { CounterStep(Run(), TStepBench::Visit(System, 1, i)); }
  void VisitTimer(int i) { TimerStep(Run(), TStepBench::Visit(System, 2, i)); }
};

// TestValue is set but CallEventOnValue is not, so no compare block is made and the value goes
// unused. The fbcai entry is the opening label, there before the point is visited.
TEST(CounterStep, WithoutAnEventOnTheValueOnlyTheCounterBlock) {
  TCounting c;
  c.Counter(3, "Visitors").TestValue = 5;
  c.Counters.Points[3].Scada = true;
  c.VisitCounter(3);
  ASSERT_EQ(c.Bench.Types(), (std::vector<int>{fbcai, fbCNTR}));
  const TUsedIO& counter = *c.Bench.Blocks(fbCNTR)[0];
  EXPECT_EQ(counter.IOAddress, TIOAddress::Make(0xFFFF, 1, 3).FileValue());
  // The counter block carries no Scada data although the point asks for it; with an event on the
  // value, the compare block carries it.
  EXPECT_EQ(counter.Name, "");
  EXPECT_EQ(counter.ScadaPublish, 0);
  EXPECT_EQ(counter.ScadaName, "");
  // Retentive: the first bytes of the retentive space.
  EXPECT_EQ(counter.RegisterAddress(), c.Bench.Program().IndxDataSpaceREM);
  EXPECT_TRUE(c.Run().RunResult);
}

TEST(CounterStep, TheCompareBlockCarriesTheValueTheConditionAndTheScadaData) {
  TCounting c;
  TDataCNTR_TIM& rec = c.Counter(0, "Visitors");
  rec.CallEventOnValue = true;
  // The highest value a counter's compare takes, as it is stored in two bytes. 65536 is refused in
  // the bad-data test.
  rec.TestValue = 65535;
  rec.TestCondition = ifGreaterThanOrEqual;
  c.Counters.Points[0].Scada = true;
  c.Counters.Points[0].ScadaName = "visitors_count";
  c.VisitCounter(0);
  ASSERT_EQ(c.Bench.Types(), (std::vector<int>{fbcai, fbCNTR, fbIFUI}));
  const TUsedIO& counter = *c.Bench.Blocks(fbCNTR)[0];
  const TUsedIO& compare = *c.Bench.Blocks(fbIFUI)[0];
  // 1 * 65536 + 65535: group 1, point 0 of module 0xFFFF.
  EXPECT_EQ(compare.IOAddress, 131071);
  EXPECT_EQ(compare.Name, "");
  EXPECT_EQ(compare.ScadaPublish, 1);
  EXPECT_EQ(compare.ScadaName, "visitors_count");
  // Non-retentive, after the event area.
  EXPECT_GE(compare.RegisterAddress(), c.Bench.Program().IndxDataSpaceNoREM);
  EXPECT_EQ(c.Bench.U32(compare, 0), 131090u);  // S 2.2: (16384 + 2) * 8 + 2
  // Bytes 4 to 7 point at byte 1 of the counter block, bytes 8 and 9 hold the value and byte 10
  // the condition code. The result bit follows in byte 11.
  EXPECT_EQ(c.Bench.U32(compare, 4), c.Bench.BlockPtr(counter, 1));
  EXPECT_EQ(c.Bench.Byte(compare, 8), 0xFF);
  EXPECT_EQ(c.Bench.Byte(compare, 9), 0xFF);
  EXPECT_EQ(c.Bench.Byte(compare, 10), 3);
  EXPECT_TRUE(c.Run().RunResult);
}

// The caption stands in for the missing ScadaName, but it does not publish the point: ScadaPublish
// stays 0 because Scada was not set.
TEST(CounterStep, TheCaptionIsTheScadaNameWhenThePointHasNone) {
  TCounting c;
  c.Counter(1, "Visitors").CallEventOnValue = true;
  c.VisitCounter(1);
  const TUsedIO& compare = *c.Bench.Blocks(fbIFUI)[0];
  EXPECT_EQ(compare.ScadaName, "Visitors");
  EXPECT_EQ(compare.ScadaPublish, 0);
}

// 90000 is 0x15F90 and does not fit two bytes. A timer's compare has four value bytes, 8 to 11,
// which moves the condition to byte 12 and the result to 13, against 10 and 11 for a counter.
TEST(TimerStep, TheSetValueIsWrittenWholeAndTheConditionAtTwelve) {
  TCounting c;
  TDataCNTR_TIM& rec = c.Timer(4);
  rec.CallEventOnValue = true;
  rec.TestValue = 90000;
  rec.TestCondition = ifGreaterThanOrEqual;
  c.VisitTimer(4);
  ASSERT_EQ(c.Bench.Types(), (std::vector<int>{fbcai, fbTIM, fbIFTI}));
  const TUsedIO& timer = *c.Bench.Blocks(fbTIM)[0];
  const TUsedIO& compare = *c.Bench.Blocks(fbIFTI)[0];
  EXPECT_EQ(timer.IOAddress, TIOAddress::Make(0xFFFF, 2, 4).FileValue());
  EXPECT_EQ(timer.RegisterAddress(), c.Bench.Program().IndxDataSpaceREM);
  EXPECT_EQ(c.Bench.U32(compare, 0), 131090u);
  EXPECT_EQ(c.Bench.U32(compare, 4), c.Bench.BlockPtr(timer, 1));
  EXPECT_EQ(c.Bench.U32(compare, 8), 90000u);
  EXPECT_EQ(c.Bench.Byte(compare, 12), 3);
}

// The compare result is copied to a control bit in byte 0 of the counting block: bit 2 resets, bit
// 1 stops. A counter is reset by both codes tried here, while a timer is reset by 2 and stopped by
// 1 and 5.
TEST(CountingSteps, TheAutomaticActionCopy) {
  struct TCase {
    const char* Name;
    bool Timer;
    int32_t Action;
    int Bit;  // -1: no copy
  };
  const TCase cases[] = {
      {"counter, no action", false, 0, -1}, {"counter, 1 resets all the same", false, 1, 2},
      {"counter, 2 resets", false, 2, 2},   {"timer, no action", true, 0, -1},
      {"timer, 1 stops", true, 1, 1},       {"timer, 2 resets", true, 2, 2},
      {"timer, 5 stops", true, 5, 1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TCounting c;
    TDataCNTR_TIM& rec = k.Timer ? c.Timer(0) : c.Counter(0);
    // No Event is set, so a copy found here comes from the automatic action alone.
    rec.CallEventOnValue = true;
    rec.AutoAction = k.Action;
    k.Timer ? c.VisitTimer(0) : c.VisitCounter(0);
    const auto copies = c.Bench.Blocks(fbBoBo);
    ASSERT_EQ(copies.size(), k.Bit < 0 ? 0u : 1u);
    if (k.Bit < 0) continue;
    const TUsedIO& counting = *c.Bench.Blocks(k.Timer ? fbTIM : fbCNTR)[0];
    const TUsedIO& compare = *c.Bench.Blocks(k.Timer ? fbIFTI : fbIFUI)[0];
    // The copy is named TIM for a counter too; the refusal test further down looks for that name.
    EXPECT_EQ(copies[0]->Name, "TIM");
    // The source is the result bit, in the byte after the condition: 11 in IFUI, 13 in IFTI.
    EXPECT_EQ(c.Bench.U32(*copies[0], 0), c.Bench.BlockPtr(compare, k.Timer ? 13 : 11, 0));
    EXPECT_EQ(c.Bench.U32(*copies[0], 4), c.Bench.BlockPtr(counting, 0, k.Bit));
    EXPECT_EQ(c.Bench.Byte(*copies[0], 9) & 4, 4);
  }
}

// A counter and a timer share one event. Each gets its own copy, from its own compare result to
// the same event bit.
TEST(CountingSteps, TheEventCopyIsNamedAfterThePointAndFiresTheEventsBit) {
  TCounting c;
  // These take places 0 to 10, so the next event lands on 11, in the second byte of the event
  // bits. A place below 8 would not test the byte part of the address.
  for (int i = 0; i < 11; ++i) c.Bench.AddEvent();
  const std::string guid = c.Bench.Event();  // place 11
  TDataCNTR_TIM& counter = c.Counter(0);
  counter.CallEventOnValue = true;
  counter.Event = guid;
  TDataCNTR_TIM& timer = c.Timer(0);
  timer.CallEventOnValue = true;
  timer.Event = guid;
  c.VisitCounter(0);
  c.VisitTimer(0);
  const auto copies = c.Bench.Blocks(fbBoBo);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]->Name, "131071 IM.ACT to " + guid);
  // 2 * 65536 + 65535: group 2, point 0.
  EXPECT_EQ(copies[1]->Name, "196607 IM.ACT to " + guid);
  EXPECT_EQ(c.Bench.U32(*copies[0], 0), c.Bench.BlockPtr(*c.Bench.Blocks(fbIFUI)[0], 11, 0));
  EXPECT_EQ(c.Bench.U32(*copies[1], 0), c.Bench.BlockPtr(*c.Bench.Blocks(fbIFTI)[0], 13, 0));
  // Place 11: bit 3 of R 17112 + 5.
  EXPECT_EQ(c.Bench.U32(*copies[0], 4), 333547u);
  // As a pointer this is (24576 + 17117) * 8 + 3 = 333547, with the R bytes counted from 24576.
  EXPECT_EQ(c.Bench.U32(*copies[1], 4), 333547u);
  EXPECT_TRUE(c.Bench.Marked(11));
}

// An event gets a copy when it has an action or is logged. Otherwise, or when the GUID names no
// event, the point is still built and the run stays good.
TEST(CountingSteps, WhichEventsGetTheCopy) {
  struct TCase {
    const char* Name;
    int Actions;  // -1: a GUID that names no event
    bool Logged;
    bool Linked;
  };
  const TCase cases[] = {
      {"an event with an action", 1, false, true},
      {"logged without actions", 0, true, true},
      {"neither", 0, false, false},
      {"no such event", -1, false, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TCounting c;
    const std::string guid = k.Actions < 0 ? std::string("{unknown}") : c.Bench.Event(k.Actions, k.Logged);
    TDataCNTR_TIM& rec = c.Counter(2);
    rec.CallEventOnValue = true;
    rec.Event = guid;
    c.VisitCounter(2);
    // The compare block is built either way.
    EXPECT_EQ(c.Bench.Blocks(fbIFUI).size(), 1u);
    EXPECT_EQ(c.Bench.Blocks(fbBoBo).size(), k.Linked ? 1u : 0u);
    // The unknown GUID adds no event, so there is no place 0 to ask about.
    if (k.Actions >= 0) {
      EXPECT_EQ(c.Bench.Marked(0), k.Linked);
    }
    EXPECT_TRUE(c.Run().RunResult);
  }
}

// Copies are not merged: each counter drives the shared bit through a block of its own.
TEST(CountingSteps, TwoCountersOnOneEventMakeTwoCopiesToOneBit) {
  TCounting c;
  const std::string guid = c.Bench.Event();
  for (int i : {0, 1}) {
    TDataCNTR_TIM& rec = c.Counter(i);
    rec.CallEventOnValue = true;
    rec.Event = guid;
  }
  ASSERT_EQ(c.Bench.Loop(), TPhaseResult::Continue);
  const auto copies = c.Bench.Blocks(fbBoBo);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]->Name, "131071 IM.ACT to {E0}");
  // Point 1 adds 16777216 to the 131071 of point 0.
  EXPECT_EQ(copies[1]->Name, "16908287 IM.ACT to {E0}");
  EXPECT_EQ(c.Bench.U32(*copies[0], 4), c.Bench.EventBit(0));
  EXPECT_EQ(c.Bench.U32(*copies[1], 4), c.Bench.EventBit(0));
}

// With a link, the step writes back where things ended up: the block's type and address into the
// point and the event's byte into PosByte. Without one these fields keep 0 and -1. The blocks
// built must be the same in both runs.
TEST(CountingSteps, OnlyARunWithALinkRecordsTheBlockInThePointAndTheEventsPlace) {
  std::vector<std::vector<int>> types;
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online);
    TCounting c(online);
    const std::string guid = c.Bench.Event();
    TDataCNTR_TIM& rec = c.Timer(1);
    rec.CallEventOnValue = true;
    rec.AutoAction = 2;
    rec.Event = guid;
    c.VisitTimer(1);
    types.push_back(c.Bench.Types());
    const TIOZarizeni& point = c.Timers.Points[1];
    const TUsedIO& timer = *c.Bench.Blocks(fbTIM)[0];
    EXPECT_EQ(point.FBType, online ? fbTIM : 0);
    EXPECT_EQ(point.FBAddress, online ? timer.RegisterAddress() : 0);
    // Event 0 lies in the first byte of the event bits, 4 bytes into the non-retentive space.
    EXPECT_EQ(c.Bench.Events[0]->PosByte, online ? c.Bench.Program().IndxDataSpaceNoREM + 4 : -1);
    // The copy's target is the event's bit either way.
    EXPECT_EQ(c.Bench.U32(*c.Bench.Blocks(fbBoBo).back(), 4), c.Bench.EventBit(0));
  }
  EXPECT_EQ(types[0], types[1]);
  // The order of building is label, timer, compare, reset copy, event copy, which is why back()
  // above is the event copy.
  EXPECT_EQ(types[0], (std::vector<int>{fbcai, fbTIM, fbIFTI, fbBoBo, fbBoBo}));
}

// Bad data is not a refusal: the loop returns Continue, but RunResult turns false and one message
// names the point and what is wrong with it.
TEST(CountingSteps, BadDataLeavesThePointOutAndFailsTheRun) {
  struct TCase {
    const char* Name;
    bool Timer;
    uint32_t Value;
    int32_t Condition;
    bool WrongRecord;
    const char* Says;
  };
  const TCase cases[] = {
      {"counter value above 65535", false, 70000, ifEqual, false, "70000"},
      {"counter value one above 65535", false, 65536, ifEqual, false, "65536"},
      {"condition 6", false, 1, 6, false, "condition code 6"},
      {"condition -1 of a timer", true, 1, -1, false, "condition code -1"},
      {"a counter point with an input's record", false, 1, ifEqual, true, "not that of a counter"},
      {"a timer point with an input's record", true, 1, ifEqual, true, "not that of a timer"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TCounting c;
    TZarizeni& group = k.Timer ? c.Timers : c.Counters;
    if (k.WrongRecord) {
      // A digital-input record on a counter or timer point; the step has to check the kind of
      // record before it uses the fields.
      TStepBench::Rec<TDataDI>(group, 5);
    } else {
      TDataCNTR_TIM& rec = TStepBench::Rec<TDataCNTR_TIM>(group, 5);
      rec.CallEventOnValue = true;
      rec.TestValue = k.Value;
      rec.TestCondition = k.Condition;
    }
    EXPECT_EQ(c.Bench.Loop(), TPhaseResult::Continue);
    // Not even the counter or timer block is there, so the checks must come before the first
    // allocation.
    EXPECT_EQ(c.Bench.Types(), (std::vector<int>{fbcai}));
    EXPECT_FALSE(c.Run().RunResult);
    ASSERT_EQ(c.Bench.Messages.size(), 1u);
    const std::string& m = c.Bench.Messages[0];
    // For a counter this number is 5 * 16777216 + 131071 = 84017151.
    EXPECT_NE(m.find(std::to_string(TIOAddress::Make(0xFFFF, k.Timer ? 2 : 1, 5).FileValue())), std::string::npos) << m;
    EXPECT_NE(m.find(k.Says), std::string::npos) << m;
  }
}

TEST(CountingSteps, ATimerTakesAnySetValueAndACounterWithoutEventAnyValue) {
  TCounting c;
  TDataCNTR_TIM& timer = c.Timer(0);
  timer.CallEventOnValue = true;
  timer.TestValue = 70000;
  c.Counter(0).TestValue = 70000;  // never compared
  ASSERT_EQ(c.Bench.Loop(), TPhaseResult::Continue);
  EXPECT_TRUE(c.Run().RunResult);
  // The counter comes first because group 1 is visited before group 2, although the timer's record
  // was made earlier.
  EXPECT_EQ(c.Bench.Types(), (std::vector<int>{fbcai, fbCNTR, fbTIM, fbIFTI}));
}

// The blocks come in the order label, counter, compare, reset copy, event copy, so MaxFB picks the
// one that fails: 3 holds the first three and refuses the reset copy. Unlike bad data, a refusal
// ends the loop with EndRun.
TEST(CountingSteps, ARefusedBlockEndsTheRun) {
  struct TCase {
    const char* Name;
    int32_t MaxFB;  // the opening label takes the first entry
    bool Space;     // the retentive space is full instead
    const char* Refused;
  };
  const TCase cases[] = {
      {"the counter block", 1, false, "CNTR"},
      {"the counter block, no room left", 3000, true, "retentive"},
      {"the compare block", 2, false, "IFUI"},
      {"the reset copy", 3, false, "TIM"},
      {"the event copy", 4, false, "IM.ACT to"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TCounting c(false, k.MaxFB);
    // Two bytes are left, too few for a counter block, while the block table still has room.
    if (k.Space) c.Bench.Program().ui_PTR_REM = static_cast<uint16_t>(c.Bench.Program().LenDataSpaceREM - 2);
    TDataCNTR_TIM& rec = c.Counter(0);
    rec.CallEventOnValue = true;
    rec.AutoAction = 2;
    rec.Event = c.Bench.Event();
    EXPECT_EQ(c.Bench.Loop(), TPhaseResult::EndRun);
    EXPECT_NE(c.Bench.Program().Refusal.find(k.Refused), std::string::npos) << c.Bench.Program().Refusal;
  }
}

// A one-button dimmer action conditioned on a counter waits for the loop and then reads the count of
// the block the counter step made.
TEST(CountingSteps, TheHeldBackOneButtonDimmerReadsTheCounterTheStepMade) {
  TStepBench bench;
  THardware_Module& m = bench.Bare(3119, 9);
  TZarizeni& di = TStepBench::Put(m, 0, ikDI, 20);
  TZarizeni& ao = TStepBench::Put(m, 2, ikAO, 80, paY);
  TZarizeni& counters = TStepBench::Put(m, 6, ikCNTR, -1, paR);
  TStepBench::Rec<TDataAO>(ao, 0);
  TStepBench::Rec<TDataDI>(di, 0).OnEvent = bench.Event(0);
  // CallEventOnValue stays off, so the counter step makes no compare block and the single IFUI
  // found below belongs to the dimmer's condition.
  TStepBench::Rec<TDataCNTR_TIM>(counters, 2);
  TEventAction& a = bench.Action(0, et_DMR_ONE, TIOAddress::Make(9, 2, 0).FileValue());
  a.UseCondition = true;
  a.ConditionIO = TIOAddress::Make(9, 6, 2).FileValue();
  a.ConditionValueInt = 7;
  // The input is in group 0 and the counter in group 6, so the event is met before the counter
  // block exists. The whole module phase has to run, not one step.
  ASSERT_EQ(BuildModuleBlocks(*bench.Run), TPhaseResult::Continue);
  EXPECT_TRUE(bench.Run->RunResult) << (bench.Messages.empty() ? "" : bench.Messages[0]);
  const auto counters_ = bench.Blocks(fbCNTR);
  ASSERT_EQ(counters_.size(), 1u);
  // The one counter block carries the address the condition names: the condition reads the
  // existing block and makes no second one.
  EXPECT_EQ(counters_[0]->IOAddress, a.ConditionIO);
  const auto conditions = bench.Blocks(fbIFUI);
  ASSERT_EQ(conditions.size(), 1u);
  EXPECT_EQ(bench.U32(*conditions[0], 4), bench.BlockPtr(*counters_[0], 1));
  EXPECT_EQ(bench.Blocks(fbDMR).size(), 1u);
}

}  // namespace
