/*
 * Drives the binary and analogue output steps over one small module, then checks which blocks,
 * group lists, event marks and code growth come out. Tests fill the point records first and visit
 * the points afterwards, because a step works from what the record holds at the visit. Visits
 * within a test share one run, so a later visit adds its member to the group block an earlier one
 * made. Expected instructions are rebuilt from the addresses of the blocks actually placed, so the
 * checks don't depend on where a block landed. The last two tests go through the bench's whole
 * loop instead of single visits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointStepsBench.h"
#include "generator/builders/FBBuilders.h"

namespace {

enum : int32_t { opLD = 1, opWR = 2 };

// Members are initialised in declaration order, so Bench has to stay first: Module is obtained
// from it, and DO and AO are then put into Module.
struct TOutputs {
  TStepBench Bench;
  THardware_Module& Module = Bench.Bare(3119, 6);
  TZarizeni& DO = TStepBench::Put(Module, 1, ikDO, 16, paY);
  TZarizeni& AO = TStepBench::Put(Module, 2, ikAO, 80, paY);
  GeneratorRun& Run() { return *Bench.Run; }
  TDataDO& Switch(int i) { return TStepBench::Rec<TDataDO>(DO, i, "Lamp " + std::to_string(i)); }
  TDataAO& Dimmer(int i) { return TStepBench::Rec<TDataAO>(AO, i); }
  void VisitDO(int i) { BinaryOutputStep(Run(), TStepBench::Visit(Module, 1, i)); }
  void VisitAO(int i) { AnalogOutputStep(Run(), TStepBench::Visit(Module, 2, i)); }
  // Builds the expected write into a member block, so that one comparison covers opcode, kind and
  // target address together.
  TInstrukce Wr(int32_t kind, const TUsedIO& member, int offset) {
    return Ins(opWR, kind, Bench.BlockPtr(member, offset));
  }
};

TEST(BinaryOutputStep, GroupsOneAndThreeShareOneSwitchBlock) {
  TOutputs o;
  HW_SetBit(o.Switch(0).Groups, 0, 1);
  // Reaches the record made on the line above through its point, so both bits end up in the same
  // record.
  HW_SetBit(o.DO.Points[0].Data.As<TDataDO>()->Groups, 2, 1);
  o.VisitDO(0);
  ASSERT_TRUE(o.Run().RunResult);
  const auto groups = o.Bench.Blocks(fbB_GRP);
  ASSERT_EQ(groups.size(), 2u);
  // The name carries the zero-based bit index: bits 0 and 2 give GRP_SA0 and GRP_SA2, although
  // they are the first and third groups.
  EXPECT_EQ(groups[0]->Name, "GRP_SA0");
  EXPECT_EQ(groups[1]->Name, "GRP_SA2");
  ASSERT_EQ(o.Bench.Blocks(fbSA).size(), 1u);
  const TUsedIO& sa = *o.Bench.Blocks(fbSA)[0];
  for (const TUsedIO* g : groups) EXPECT_EQ(g->GroupLists[0]->back(), o.Wr(0, sa, 0));
}

TEST(BinaryOutputStep, MembersAThenBInEverySlot) {
  TOutputs o;
  HW_SetBit(o.Switch(0).Groups, 4, 1);
  HW_SetBit(o.Switch(1).Groups, 4, 1);
  const uint32_t start = o.Run().CodeAddress;
  o.VisitDO(0);
  EXPECT_EQ(o.Run().CodeAddress, start + 92);
  o.VisitDO(1);
  // The first visit costs 36 more than the second (92 against 56), as the second finds the group
  // block already made and only adds its member.
  EXPECT_EQ(o.Run().CodeAddress, start + 92 + 56);
  const TUsedIO& g = *o.Bench.Blocks(fbB_GRP)[0];
  const auto sas = o.Bench.Blocks(fbSA);
  ASSERT_EQ(sas.size(), 2u);
  const TUsedIO &a = *sas[0], &b = *sas[1];
  const TInstrukce pulse = (*g.GroupLists[3])[0];
  const TInstrukce one = (*g.GroupLists[0])[0];
  // Kind 12 writes go in right after the opening load, so the newer member b precedes a, while the
  // writes after the second load are appended as a, b. Slot 8 has a single section and keeps a, b
  // throughout.
  EXPECT_EQ(*g.GroupLists[3], (TInstrukceList{pulse, o.Wr(12, b, 1), o.Wr(12, a, 1), one, o.Wr(3, a, 0), o.Wr(3, b, 0)}));
  EXPECT_EQ(*g.GroupLists[1], (TInstrukceList{one, o.Wr(1, a, 0), o.Wr(1, b, 0)}));
  const TInstrukce delay = (*g.GroupLists[6])[0];
  EXPECT_EQ(*g.GroupLists[6], (TInstrukceList{delay, o.Wr(12, b, 5), o.Wr(12, a, 5), one, o.Wr(6, a, 0), o.Wr(6, b, 0)}));
  EXPECT_EQ(*g.GroupLists[8], (TInstrukceList{pulse, o.Wr(12, a, 1), o.Wr(12, b, 1)}));
}

TEST(BinaryOutputStep, EventsPlanAndScada) {
  struct TCase {
    const char* Name;
    int OnActions, OffActions;  // -1: no event
    bool Plan;
    std::vector<int> Types;
    std::vector<std::string> Sets;
  };
  // The number of actions matters only as zero or not: two actions on the off edge still give one
  // SET block, and an event without actions gives the input blocks but no SET.
  const TCase cases[] = {
      {"one action, no deactivation", 1, -1, false, {fbcai, fbBoBo, fbIM, fbSET}, {"65542 IM.ACT to {E0}"}},
      {"both edges", 1, 2, false, {fbcai, fbBoBo, fbIM, fbSET, fbSET}, {"65542 IM.ACT to {E0}", "65542 IM.DEACT to {E1}"}},
      {"events without actions", 0, 0, false, {fbcai, fbBoBo, fbIM}, {}},
      {"plan only", -1, -1, true, {fbcai, fbSA, fbBoBo}, {}},
      {"nothing", -1, -1, false, {fbcai}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOutputs o;
    TDataDO& d = o.Switch(0);
    // The on event is created before the off event, which makes them events 0 and 1 when both
    // exist; the checks below rely on that numbering.
    if (c.OnActions >= 0) d.OnEvent = o.Bench.Event(c.OnActions);
    if (c.OffActions >= 0) d.OffEvent = o.Bench.Event(c.OffActions);
    if (c.Plan) o.Bench.PlanUse(TStepBench::Visit(o.Module, 1, 0));
    o.VisitDO(0);
    EXPECT_EQ(o.Bench.Types(), c.Types);
    const auto sets = o.Bench.Blocks(fbSET);
    ASSERT_EQ(sets.size(), c.Sets.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
      const TUsedIO& im = *o.Bench.Blocks(fbIM)[0];
      EXPECT_EQ(sets[i]->Name, c.Sets[i]);
      // One index serves as SET order, bit within byte 2 of the shared IM block, and event number.
      // For both edges, i = 1 means the second SET, bit 1 and event 1.
      EXPECT_EQ(o.Bench.U32(*sets[i], 0), o.Bench.BlockPtr(im, 2, static_cast<int>(i)));
      EXPECT_EQ(o.Bench.U32(*sets[i], 4), o.Bench.EventBit(static_cast<int>(i)));
      EXPECT_TRUE(o.Bench.Marked(static_cast<int>(i)));
    }
    if (c.OnActions == 0) {
      EXPECT_FALSE(o.Bench.Marked(0));
      EXPECT_FALSE(o.Bench.Marked(1));
    }
    const auto ims = o.Bench.Blocks(fbIM);
    if (!ims.empty()) {
      // The input block reads the output's own bit and keeps its caption.
      EXPECT_EQ(o.Bench.U32(*o.Bench.Blocks(fbBoBo)[0], 0), o.Bench.Ptr(paY, 16, 0));
      EXPECT_EQ(ims[0]->Comment, "Lamp 0");
    }
  }
}

TEST(AnalogOutputStep, LightingGroupMembers) {
  TOutputs o;
  HW_SetBit(o.Dimmer(0).Groups, 2047, 1);
  HW_SetBit(o.Dimmer(1).Groups, 2047, 1);
  const uint32_t start = o.Run().CodeAddress;
  o.VisitAO(0);
  EXPECT_EQ(o.Run().CodeAddress, start + 160);
  o.VisitAO(1);
  // Again the first visit is dearer, by 96 (160 against 64), because it also makes the group
  // block.
  EXPECT_EQ(o.Run().CodeAddress, start + 160 + 64);
  const auto groups = o.Bench.Blocks(fbA_GRP);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->Name, "GRP_DMR2047");
  const auto dmrs = o.Bench.Blocks(fbDMR);
  ASSERT_EQ(dmrs.size(), 2u);
  const TInstrukce one = (*groups[0]->GroupLists[0])[0];
  EXPECT_EQ(*groups[0]->GroupLists[5], (TInstrukceList{one, o.Wr(5, *dmrs[0], 0), o.Wr(5, *dmrs[1], 0)}));
  EXPECT_EQ(*groups[0]->GroupLists[12], (TInstrukceList{one, o.Wr(3, *dmrs[0], 1), o.Wr(3, *dmrs[1], 1)}));
}

TEST(AnalogOutputStep, DirectDriveAndScada) {
  TOutputs o;
  HW_SetBit(o.Dimmer(0).Groups, 0, 1);
  o.Dimmer(1);
  o.AO.Points[0].Scada = true;
  o.AO.Points[1].Scada = true;
  const TIOAddress driven = TIOAddress::Make(6, 2, 0);
  // This block takes over output 0 before the visit, so neither its group bit nor its Scada flag
  // may produce a dimmer block. Output 1 has no such driver and gets one from Scada alone.
  ASSERT_NE(MakeDMR2Block(&o.Bench.Program(), &o.AO, &driven, ""), nullptr);
  o.VisitAO(0);
  EXPECT_TRUE(o.Bench.Blocks(fbA_GRP).empty());
  EXPECT_TRUE(o.Bench.Blocks(fbDMR).empty());
  o.VisitAO(1);
  ASSERT_EQ(o.Bench.Blocks(fbDMR).size(), 1u);
  EXPECT_EQ(o.Bench.Blocks(fbDMR)[0]->IOAddress, TIOAddress::Make(6, 2, 1).FileValue());
}

TEST(OutputSteps, AnUnusedGroupGetsNothingFromTheLoop) {
  TOutputs o;
  HW_SetBit(o.Switch(0).Groups, 0, 1);
  o.DO.Points[0].Scada = true;
  // The group bits and the Scada flag would each ask for blocks, so the bare list below shows that
  // Used = false outweighs them.
  o.DO.Used = false;
  o.AO.Used = false;
  o.Dimmer(0).Groups[0] = 1;
  EXPECT_EQ(o.Bench.Loop(), TPhaseResult::Continue);
  EXPECT_EQ(o.Bench.Types(), (std::vector<int>{fbcai}));
}

TEST(OutputSteps, ARefusedGroupOrSwitchBlockEndsTheRun) {
  for (int32_t maxFB : {2, 3}) {
    SCOPED_TRACE(maxFB);
    // Builds its own bench because TOutputs has no way to pass a block limit.
    TStepBench bench(false, false, maxFB);
    THardware_Module& m = bench.Bare(3119, 6);
    TZarizeni& g = TStepBench::Put(m, 1, ikDO, 16, paY);
    HW_SetBit(TStepBench::Rec<TDataDO>(g, 0).Groups, 0, 1);
    EXPECT_EQ(bench.Loop(), TPhaseResult::EndRun);
    EXPECT_FALSE(bench.Program().Refusal.empty());
  }
}

}  // namespace
