// The alarm-zone pass: the code each zone adds to the alarm code block, its log block, the trigger
// bit of its delay type, the balanced and negated inputs, and the zones it passes over or reports.
#include "generator/passes/alarm/AlarmZones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestUtil.h"
#include "PointStepsBench.h"
#include "TestEnvironment.h"
#include "generator/passes/alarm/AlarmGroups.h"
#include "generator/program/BuildRefusal.h"

namespace {

// Instruction codes, the first argument of Ins. In the expected lists the second is 0x400 for an
// operand taken as it stands, 0x600 for one read complemented, and 0x800 with operand 0 for the OR
// that joins the two results loaded before it.
enum : int32_t { opLD = 1, opWR = 2, opOR = 8, opAND = 10, opSET = 12 };

// The system module's alarm groups with blocks for the groups the test names, and module 1 with
// binary inputs in slot 0 (X 10, 16 points) and slot 1 (X 20, three data bytes).
struct TZoneBench : TStepBench {
  TZarizeni* AGs = nullptr;
  TZarizeni* Inputs = nullptr;
  TZarizeni* Wide = nullptr;
  TAlarmZoneList Zones;

  explicit TZoneBench(bool online = false, int32_t maxFB = 3000) : TStepBench(online, false, maxFB) {
    THardware_Module& m = Bare(3119, 1);
    // The captions and the names IN1 to IN16 come back in the warning for the configuration log.
    // Names count from 1 and points from 0, so point 4 reads as Hall ~ Inputs ~ IN5.
    m.Caption = "Hall";
    Inputs = &Put(m, 0, ikDI, 10, paX, 16);
    Inputs->Caption = "Inputs";
    Inputs->InputSize = 2;
    Wide = &Put(m, 1, ikDI, 20, paX, 8);
    Wide->InputSize = 3;
    for (int i = 0; i < 16; ++i) Rec<TDataDI>(*Inputs, i, "IN" + std::to_string(i + 1));
    for (int i = 0; i < 8; ++i) Rec<TDataDI>(*Wide, i);
    AGs = &Put(Bare(mtSystemModule, 0xFFFF), 4, ikAG, 2, paR, 16);
    Run->AlarmZones = &Zones;
  }
  // Only the groups named here get a block, so call it before Build and AG; a zone's bit for
  // another group finds no block to serve it.
  void Groups(std::initializer_list<int> groups) {
    for (int g : groups) {
      const int32_t key = AlarmGroupKey(g);
      AllocateBlock(fbAG, false, &key, "", &Program(), nullptr, false);
    }
  }
  const TUsedIO& AG(int g) const {
    const int32_t key = AlarmGroupKey(g);
    return *FindBlock(&Run->Program, fbAG, &key, "");
  }
  TAlarm_Zona& Zone(TIOAddress io, uint32_t groups, int32_t type = 0) {
    Zones.push_back(std::make_unique<TAlarm_Zona>());
    Zones.back()->ZoneIO = io.FileValue();
    Zones.back()->AlarmGroups = groups;
    Zones.back()->ZoneType = type;
    return *Zones.back();
  }
  static TIOAddress In(int io, int slot = 0) {
    return TIOAddress::Make(1, static_cast<uint8_t>(slot), static_cast<uint8_t>(io));
  }
  TDataDI& Input(int io) { return *Inputs->Points[static_cast<std::size_t>(io)].Data.As<TDataDI>(); }
  // The alarm-group pass before, as the run has it.
  TPhaseResult Build() {
    // The zone pass needs the code block that the group pass makes. Size and code address are
    // noted between the two passes, so that Code1 and Grown give what the zones alone added.
    if (BuildAlarmGroups(*Run) != TPhaseResult::Continue) return TPhaseResult::EndRun;
    Code1Before = Run->AlarmCodeBlock->Code1.size();
    CodeBefore = Run->CodeAddress;
    return BuildAlarmZones(*Run);
  }
  TInstrukceList Code1() const {
    const auto& all = Run->AlarmCodeBlock->Code1;
    return {all.begin() + static_cast<std::ptrdiff_t>(Code1Before), all.end()};
  }
  // Returned whole, with no mark taken before the zones: the tests compare it from its first
  // instruction, which holds while the group pass leaves it empty.
  const TInstrukceList& Code2() const { return Run->AlarmCodeBlock->Code2; }
  uint32_t Grown() const { return Run->CodeAddress - CodeBefore; }

  std::size_t Code1Before = 0;
  uint32_t CodeBefore = 0;
};

TEST(AlarmZones, ZoneInGroupsThreeAndSeven) {
  for (bool balanced : {false, true}) {
    SCOPED_TRACE(balanced);
    TZoneBench bench;
    bench.Groups({3, 7});
    bench.Input(5).CanBalance = true;
    bench.Input(5).Balanced = balanced;
    bench.Zone(TZoneBench::In(5), (1u << 3) | (1u << 7));
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    EXPECT_TRUE(bench.Run->RunResult);
    const auto logs = bench.Blocks(fbHWLAr);
    // A zone gets one log block however many groups it is in. The input's full address lies at
    // offset 1, and the code writes its result to bit 0 of byte 0.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]->Name, "HwLAr");
    EXPECT_EQ(bench.U32(*logs[0], 1), TZoneBench::In(5).FullAddress);
    const TUsedIO& g3 = bench.AG(3);
    const TUsedIO& g7 = bench.AG(7);
    const uint32_t p = bench.Ptr(paX, 10, 5);
    const uint32_t q = bench.Ptr(paX, 11, 5);
    // Each group gives its bit 26.1 and not 26.0. The OR joins the groups before the input is
    // ANDed in, so one group that passes is enough for the log bit. A zone in a single group has
    // no OR.
    EXPECT_EQ(
        bench.Code1(),
        (TInstrukceList{Ins(opLD, 0x400, bench.BlockPtr(g3, 26, 1)), Ins(opAND, 0x600, bench.BlockPtr(g3, 26, 0)),
                        Ins(opLD, 0x400, bench.BlockPtr(g7, 26, 1)), Ins(opAND, 0x600, bench.BlockPtr(g7, 26, 0)),
                        Ins(opOR, 0x800, 0), Ins(opAND, 0x400, p), Ins(opWR, 0x400, bench.BlockPtr(*logs[0], 0, 0))}));
    TInstrukceList code2;
    // The input is read afresh for each group, the lower group first, and sets that group's own
    // trigger bit. A balanced input ORs in its second bit, here one byte above the first, before
    // the SET.
    for (const TUsedIO* g : {&g3, &g7}) {
      code2.push_back(Ins(opLD, 0x400, p));
      if (balanced) code2.push_back(Ins(opOR, 0x400, q));
      code2.push_back(Ins(opSET, 0x400, bench.BlockPtr(*g, 4, 0)));
    }
    EXPECT_EQ(bench.Code2(), code2);
    // Each OR of a second bit costs four bytes, and there is one per group: 48 + 2 * 4 = 56.
    EXPECT_EQ(bench.Grown(), balanced ? 56u : 48u);
  }
}

TEST(AlarmZones, BalancedNeedsTheInputThatCanBe) {
  TZoneBench bench;
  bench.Groups({0});
  bench.Input(1).Balanced = true;  // not balance capable
  bench.Zone(TZoneBench::In(1), 1);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Code2().size(), 2u);
  EXPECT_EQ(bench.Grown(), 28u);
}

TEST(AlarmZones, NegatedInputReadsComplemented) {
  TZoneBench bench;
  bench.Groups({0});
  bench.Input(2).CanBalance = true;
  bench.Input(2).Balanced = true;
  bench.Input(2).Negated = true;
  bench.Zone(TZoneBench::In(2), 1);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  const uint32_t p = bench.Ptr(paX, 10, 2);
  // Only the first bit is read complemented; the second bit of the balanced input keeps the plain
  // 0x400.
  EXPECT_EQ(bench.Code2(), (TInstrukceList{Ins(opLD, 0x600, p), Ins(opOR, 0x400, bench.Ptr(paX, 11, 2)),
                                           Ins(opSET, 0x400, bench.BlockPtr(bench.AG(0), 4, 0))}));
  EXPECT_EQ(bench.Code1()[2], Ins(opAND, 0x600, p));
}

TEST(AlarmZones, TriggerBitOfTheDelayType) {
  // Types 1 to 3 take bits 4 to 6, the type plus 3. Type 0 and values outside the range, such as 7
  // and -1, use bit 0.
  const std::pair<int32_t, int> cases[] = {{0, 0}, {1, 4}, {2, 5}, {3, 6}, {7, 0}, {-1, 0}};
  for (const auto& [type, bit] : cases) {
    SCOPED_TRACE(type);
    TZoneBench bench;
    bench.Groups({2});
    bench.Zone(TZoneBench::In(0), 1u << 2, type);
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    EXPECT_EQ(bench.Code2().back(), Ins(opSET, 0x400, bench.BlockPtr(bench.AG(2), 4, bit)));
  }
}

TEST(AlarmZones, SecondBitTwoBytesAboveInAGroupOfThreeBytes) {
  TZoneBench bench;
  bench.Groups({0});
  TDataDI& in = *bench.Wide->Points[3].Data.As<TDataDI>();
  in.CanBalance = true;
  in.Balanced = true;
  bench.Zone(TZoneBench::In(3, 1), 1);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Code2()[0], Ins(opLD, 0x400, bench.Ptr(paX, 20, 3)));
  // With an InputSize of 3 the second bit is at byte 20 + 2; the group with an InputSize of 2 has
  // it at 10 + 1.
  EXPECT_EQ(bench.Code2()[1], Ins(opOR, 0x400, bench.Ptr(paX, 22, 3)));
}

TEST(AlarmZones, TwoZonesInOneGroupShareNothing) {
  TZoneBench bench;
  bench.Groups({4});
  bench.Zone(TZoneBench::In(0), 1u << 4);
  bench.Zone(TZoneBench::In(9), 1u << 4, 1);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  const auto logs = bench.Blocks(fbHWLAr);
  ASSERT_EQ(logs.size(), 2u);
  const TUsedIO& g = bench.AG(4);
  TInstrukceList code1, code2;
  for (int z = 0; z < 2; ++z) {
    // Point 9 falls in the group's second byte: 9 = 8 + 1, hence X 11.1.
    const uint32_t p = z == 0 ? bench.Ptr(paX, 10, 0) : bench.Ptr(paX, 11, 1);
    code1.insert(code1.end(), {Ins(opLD, 0x400, bench.BlockPtr(g, 26, 1)), Ins(opAND, 0x600, bench.BlockPtr(g, 26, 0)),
                               Ins(opAND, 0x400, p), Ins(opWR, 0x400, bench.BlockPtr(*logs[z], 0, 0))});
    code2.insert(code2.end(), {Ins(opLD, 0x400, p), Ins(opSET, 0x400, bench.BlockPtr(g, 4, z == 0 ? 0 : 4))});
  }
  EXPECT_EQ(bench.Code1(), code1);
  EXPECT_EQ(bench.Code2(), code2);
  EXPECT_EQ(bench.U32(*logs[1], 1), TZoneBench::In(9).FullAddress);
  EXPECT_EQ(bench.Grown(), 2u * 28u);
}

TEST(AlarmZones, ZonesWithoutServedGroupsGetOnlyTheWarningOnLine) {
  struct TCase {
    const char* What;
    uint32_t Groups;
  } cases[] = {{"no groups", 0}, {"groups without blocks", (1u << 5) | (1u << 6)}, {"only bits above 15", 1u << 16}};
  // Group 0 alone has a block, so each of the three masks leaves the zone unserved. That is no
  // error: RunResult stays true and no message is raised; the on-line run only writes one line to
  // its log.
  for (bool online : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.What) + (online ? " on line" : " off line"));
      TZoneBench bench(online);
      bench.Groups({0});
      const std::string dir = MakeTestDir("zones-warning");
      if (online) bench.Run->ConfigLog.open(dir + "/config.log", std::ios::binary);
      bench.Zone(TZoneBench::In(4), c.Groups);
      ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
      if (online) bench.Run->ConfigLog.close();
      EXPECT_TRUE(bench.Run->RunResult);
      EXPECT_TRUE(bench.Messages.empty());
      EXPECT_TRUE(bench.Blocks(fbHWLAr).empty());
      EXPECT_TRUE(bench.Code1().empty());
      EXPECT_TRUE(bench.Code2().empty());
      EXPECT_EQ(bench.Grown(), 0u);
      if (online) {
        EXPECT_EQ(GetFile(dir + "/config.log"),
                  "[W] Alarm area is not included to alarm groups : Hall ~ Inputs ~ IN5\r\n");
      }
    }
  }
}

TEST(AlarmZones, GroupBitsAboveFifteenAreNotLookedAt) {
  TZoneBench bench;
  bench.Groups({1});
  bench.Zone(TZoneBench::In(0), (1u << 1) | (1u << 20) | (1u << 31));
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Code2().size(), 2u);
  EXPECT_EQ(bench.Grown(), 28u);
}

TEST(AlarmZones, ZonesThatAreNoneArePassedOverSilently) {
  // On line, so that a zone which got as far as the group check would leave its warning; the empty
  // log at the end shows that none did.
  TZoneBench bench(true);
  const std::string dir = MakeTestDir("zones-none");
  bench.Run->ConfigLog.open(dir + "/config.log", std::ios::binary);
  bench.Groups({0});
  bench.Zones.push_back(nullptr);
  bench.Zone(TIOAddress(), 1);
  bench.Zone(TIOAddress::Make(9, 0, 0), 1);  // no such module
  bench.Inputs->Used = false;
  // For a used input, mask 0 would bring the warning. The log must stay empty, so the unused group
  // has to be found before the mask is judged.
  bench.Zone(TZoneBench::In(0), 0);
  bench.Zone(TZoneBench::In(1), 1);
  THardware_Module& other = bench.Bare(3119, 2);
  TStepBench::Rec<TDataDO>(TStepBench::Put(other, 0, ikDO, 40, paY), 0);
  bench.Zone(TIOAddress::Make(2, 0, 0), 1);  // an output group
  TDataDI& inactive = *bench.Wide->Points[0].Data.As<TDataDI>();
  inactive.Active = false;
  // Mask 0 again, now in a used group: the inactive point must be dropped before the warning.
  bench.Zone(TZoneBench::In(0, 1), 0);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  bench.Run->ConfigLog.close();
  EXPECT_TRUE(bench.Run->RunResult);
  EXPECT_TRUE(bench.Messages.empty());
  EXPECT_TRUE(bench.Blocks(fbHWLAr).empty());
  EXPECT_TRUE(bench.Code2().empty());
  EXPECT_EQ(GetFile(dir + "/config.log"), "");
}

TEST(AlarmZones, ZonePointsTheGroupCannotHaveAreReported) {
  struct TCase {
    const char* What;
    TIOAddress Ref;
    const char* Says;
  } cases[] = {
      {"IO above 63", TZoneBench::In(70), "above 63"},
      {"IO that is a byte", TZoneBench::In(200), "above 63"},
      {"absent point", TZoneBench::In(12, 1), "does not exist"},
      {"point with another record", TZoneBench::In(6, 1), "data record"},
  };
  // Points 70 and 200 fail on the limit. Point 12 is within it, but slot 1 has just eight points,
  // and point 6 there is given an output record below.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TZoneBench bench;
    bench.Groups({0});
    bench.Wide->Points[6].Data.Emplace<TDataDO>();
    bench.Zone(c.Ref, 1);
    bench.Zone(TZoneBench::In(0), 1);  // the next zone is still built
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    // A bad point marks the run as failed without ending it: the pass goes on, and the single log
    // block belongs to the good zone that follows.
    EXPECT_FALSE(bench.Run->RunResult);
    ASSERT_EQ(bench.Messages.size(), 1u);
    EXPECT_NE(bench.Messages[0].find("Alarm zone 1"), std::string::npos) << bench.Messages[0];
    EXPECT_NE(bench.Messages[0].find(c.Says), std::string::npos) << bench.Messages[0];
    EXPECT_EQ(bench.Blocks(fbHWLAr).size(), 1u);
  }
}

TEST(AlarmZones, RefusedLogBlockEndsTheRun) {
  // The opening label, the AG, the code block and the siren with its copy fill five places.
  TZoneBench bench(false, 5);
  bench.Groups({0});
  bench.Zone(TZoneBench::In(0), 1);
  // The zone's log block would be the sixth. With a limit below five the group pass would be
  // refused first and Build would return EndRun as well, so the limit must follow the number of
  // blocks made before the zones.
  EXPECT_EQ(bench.Build(), TPhaseResult::EndRun);
  EXPECT_TRUE(RunRefused(bench.Program()));
}

TEST(AlarmZones, WithoutTheAlarmCodeBlockTheRunEnds) {
  TZoneBench bench;
  bench.Zone(TZoneBench::In(0), 1);
  // Called without the group pass, so there is no code block. The same state with no zone list
  // gives Continue, which means the list is checked first.
  EXPECT_EQ(BuildAlarmZones(*bench.Run), TPhaseResult::EndRun);
  bench.Run->AlarmZones = nullptr;
  EXPECT_EQ(BuildAlarmZones(*bench.Run), TPhaseResult::Continue);
}

}  // namespace
