// The copies from an alarm group's block to the beep inputs of every keyboard's block, through the
// module loop: which keyboards count, which copies each gets, and how many.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointStepsBench.h"

namespace {

// The system module with as many alarm groups as given, every one present.
struct TKeypads {
  explicit TKeypads(int32_t groups = 1) : Groups(TStepBench::Put(System, 4, ikAG, 2, paR, groups)) {}
  TStepBench Bench;
  THardware_Module& System = Bench.Bare(mtSystemModule, 0xFFFF);
  TZarizeni& Groups;
  TDATA_AG& Group(int i, bool loud) {
    TDATA_AG& rec = TStepBench::Rec<TDATA_AG>(Groups, i, "AG" + std::to_string(i + 1));
    rec.Vociferous = loud;
    return rec;
  }
  // The keyboard with its indicator groups used as given and its two beep flags.
  THardware_Module& Keyboard(int32_t type, uint16_t id, bool group1Used, bool group2Used, bool arrival, bool locking) {
    THardware_Module& k = Bench.AddModule(type, id);
    for (int slot : {1, 2})
      if (TZarizeni* g = k.Groups[static_cast<std::size_t>(slot)].get()) g->Used = slot == 1 ? group1Used : group2Used;
    THWData_ZUM2* setup = k.HWData.As<THWData_ZUM2>();
    if (setup) {
      setup->BeepOnArrivalDelay = arrival;
      setup->BeepOnLocking = locking;
    }
    return k;
  }
  std::vector<const TUsedIO*> Links() const {
    std::vector<const TUsedIO*> links;
    for (const TUsedIO* b : Bench.Blocks(fbBoBo)) links.push_back(b);
    return links;
  }
};

TEST(KeypadBeepLinks, WhichKeyboardsGetWhichCopies) {
  struct TCase {
    const char* Name;
    int32_t Type;  // 0: no keyboard
    bool Group1Used, Group2Used, Loud, Arrival, Locking;
    std::vector<std::string> Links;
  };
  const std::string pulse = "puls -> keyb.beep", arrival = "BeepOnArrivalDelayTime",
                    locking = "BeepOnLocking -> keyb.beep";
  const TCase cases[] = {
      {"no keyboard", 0, false, false, true, false, false, {}},
      {"3112, group 1 unused, flags set", 3112, false, true, true, true, true, {}},
      {"3112, group 1 unused, flags clear", 3112, false, true, false, false, false, {}},
      {"3111, group 2 unused, flags set", 3111, true, false, true, true, true, {}},
      {"quiet group, both flags clear", 3112, true, false, false, false, false, {}},
      {"all set, 3112 by group 1", 3112, true, false, true, true, true, {pulse, arrival, locking}},
      {"all set, 3111 by group 2", 3111, false, true, true, true, true, {pulse, arrival, locking}},
      {"quiet group, arrival only", 3111, false, true, false, true, false, {arrival}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKeypads k;
    k.Group(0, c.Loud);
    if (c.Type) k.Keyboard(c.Type, 4, c.Group1Used, c.Group2Used, c.Arrival, c.Locking);
    // The keyboard after the system module: its block is made by the first copy, else by the
    // keyboard's own module-level step.
    ASSERT_EQ(k.Bench.Loop(), TPhaseResult::Continue);
    const auto links = k.Links();
    ASSERT_EQ(links.size(), c.Links.size());
    const auto keyboards = k.Bench.Blocks(fbZUM2);
    if (!c.Type) {
      EXPECT_TRUE(keyboards.empty());
      continue;
    }
    if (links.empty()) continue;
    const TUsedIO& ag = *k.Bench.Blocks(fbAG)[0];
    ASSERT_EQ(keyboards.size(), 1u);
    const TUsedIO& zum = *keyboards[0];
    EXPECT_EQ(zum.IOAddress, TIOAddress::Make(4, 0xFF, 0xFF).FileValue());
    for (std::size_t i = 0; i < links.size(); ++i) {
      SCOPED_TRACE(c.Links[i]);
      EXPECT_EQ(links[i]->Name, c.Links[i]);
      const bool isPulse = c.Links[i] == pulse, isArrival = c.Links[i] == arrival;
      EXPECT_EQ(k.Bench.U32(*links[i], 0), k.Bench.BlockPtr(ag, isPulse || isArrival ? 27 : 26, isArrival ? 3 : 2));
      EXPECT_EQ(k.Bench.U32(*links[i], 4), k.Bench.BlockPtr(zum, 8, isPulse ? 4 : 5));
    }
  }
}

TEST(KeypadBeepLinks, AKeyboardOutsideTheSystemModuleListedBeforeItIsFoundAgain) {
  TStepBench bench;
  THardware_Module& k = bench.AddModule(3112, 4);
  k.Groups[1]->Used = true;
  THardware_Module& sys = bench.Bare(mtSystemModule, 0xFFFF);
  TStepBench::Rec<TDATA_AG>(TStepBench::Put(sys, 4, ikAG, 2, paR, 1), 0);
  ASSERT_EQ(bench.Loop(), TPhaseResult::Continue);
  ASSERT_EQ(bench.Blocks(fbZUM2).size(), 1u);
  // The default flags: loud alarm and the arrival delay.
  EXPECT_EQ(bench.Blocks(fbBoBo).size(), 2u);
}

TEST(KeypadBeepLinks, TwoGroupsAndTwoKeyboardsAllSetMakeTwelve) {
  TKeypads k(2);
  k.Group(0, true);
  k.Group(1, true);
  k.Keyboard(3111, 4, false, true, true, true);
  k.Keyboard(3112, 5, true, false, true, true);
  ASSERT_EQ(k.Bench.Loop(), TPhaseResult::Continue);
  EXPECT_EQ(k.Links().size(), 12u);
  const auto keyboards = k.Bench.Blocks(fbZUM2);
  ASSERT_EQ(keyboards.size(), 2u);
  const auto groups = k.Bench.Blocks(fbAG);
  ASSERT_EQ(groups.size(), 2u);
  // Group by group, keyboard by keyboard, the three copies in their order.
  for (std::size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const TUsedIO& ag = *groups[i / 6];
    const TUsedIO& zum = *keyboards[(i / 3) % 2];
    const std::size_t n = i % 3;
    EXPECT_EQ(k.Bench.U32(*k.Links()[i], 0), k.Bench.BlockPtr(ag, n == 2 ? 26 : 27, n == 1 ? 3 : 2));
    EXPECT_EQ(k.Bench.U32(*k.Links()[i], 4), k.Bench.BlockPtr(zum, 8, n == 0 ? 4 : 5));
  }
}

// A keyboard whose hardware data is missing, or of another kind, reads its two beep flags as clear.
TEST(KeypadBeepLinks, AKeyboardWithoutItsSetupHasBothFlagsClear) {
  for (const bool otherKind : {false, true}) {
    SCOPED_TRACE(otherKind);
    TKeypads k;
    k.Group(0, true);
    THardware_Module& kb = k.Keyboard(3112, 4, true, false, true, true);
    if (otherKind)
      kb.HWData.Emplace<THWDataPTV>();
    else
      kb.HWData.Reset();
    ASSERT_EQ(k.Bench.Loop(), TPhaseResult::Continue);
    const auto links = k.Links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->Name, "puls -> keyb.beep");
    EXPECT_TRUE(k.Bench.Run->RunResult);
  }
}

TEST(KeypadBeepLinks, ARefusedCopyEndsTheRun) {
  TStepBench bench(false, false, 3);  // the opening label, the alarm group and the keyboard block
  THardware_Module& sys = bench.Bare(mtSystemModule, 0xFFFF);
  TStepBench::Rec<TDATA_AG>(TStepBench::Put(sys, 4, ikAG, 2, paR, 1), 0);
  bench.AddModule(3111, 4).Groups[2]->Used = true;
  EXPECT_EQ(bench.Loop(), TPhaseResult::EndRun);
  EXPECT_NE(bench.Program().Refusal.find("puls -> keyb.beep"), std::string::npos) << bench.Program().Refusal;
}

}  // namespace
