// The alarm-group pass: the alarm code block, the shared siren, the outputs, inputs and events of
// each alarm group, the order of the blocks, and what it does with points it cannot wire.
#include "generator/passes/alarm/AlarmGroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointStepsBench.h"
#include "automation/EventCommands.h"
#include "generator/program/BuildRefusal.h"

namespace {

enum : int32_t { opLD = 1, opSET = 12 };

// A system module with sixteen alarm-group slots and a module 1 with binary inputs (slot 0, X 3),
// switched outputs (slot 1, Y 20) and an unused output group (slot 2, Y 30).
struct TAlarmBench : TStepBench {
  // Stays null when the bench is built without a system module; Group and AG must not be called
  // then.
  TZarizeni* AGs = nullptr;
  TZarizeni* Inputs = nullptr;
  TZarizeni* Outputs = nullptr;
  TZarizeni* Unused = nullptr;

  explicit TAlarmBench(bool withSystem = true, int32_t maxFB = 3000) : TStepBench(false, false, maxFB) {
    THardware_Module& m = Bare(3119, 1);
    Inputs = &Put(m, 0, ikDI, 3, paX, 16);
    Outputs = &Put(m, 1, ikDO, 20, paY);
    Unused = &Put(m, 2, ikDO, 30, paY);
    // The group still gets its point records below, so the Used flag is all that sets it apart
    // from a group that can be wired.
    Unused->Used = false;
    // Records are made for points 0 to 15 only; a reference to input 20 therefore finds no point.
    for (int i = 0; i < 16; ++i) Rec<TDataDI>(*Inputs, i);
    for (int i = 0; i < 8; ++i) {
      Rec<TDataDO>(*Outputs, i);
      Rec<TDataDO>(*Unused, i);
    }
    if (withSystem) AGs = &Put(Bare(mtSystemModule, 0xFFFF), 4, ikAG, 2, paR, 16);
  }
  // Alarm group i's point, and its AG block as the module pass makes it.
  TDATA_AG& Group(int i, bool block = true) {
    // Labels count from 1 while the slots count from 0: slot 1 is "AG2" in the messages.
    TDATA_AG& r = Rec<TDATA_AG>(*AGs, i, "AG" + std::to_string(i + 1));
    if (block) {
      // AG looks the block up again by this same key. With block set to false the point exists but
      // has no block to find.
      const int32_t key = AlarmGroupKey(i);
      AllocateBlock(fbAG, false, &key, "", &Program(), nullptr, false);
    }
    return r;
  }
  // The lookup result is dereferenced at once, so the group must have been made with its block.
  const TUsedIO& AG(int i) const {
    const int32_t key = AlarmGroupKey(i);
    return *FindBlock(&Run->Program, fbAG, &key, "");
  }
  static TIOAddress Ref(int group, int io) {
    return TIOAddress::Make(1, static_cast<uint8_t>(group), static_cast<uint8_t>(io));
  }
  TPhaseResult Build() { return BuildAlarmGroups(*Run); }
  // Usable only after Build, which creates the alarm code block.
  const TInstrukceList& Code() const { return Run->AlarmCodeBlock->Code1; }
  // Relies on the siren's switch being made before the switches of the outputs, so that it is the
  // first fbSA in the list.
  const TUsedIO& Siren() const { return *Blocks(fbSA).at(0); }
  // The blocks after the ones the test made: from the alarm code block on.
  std::vector<std::string> NamesFromCode() const {
    const auto all = Names();
    std::vector<std::string> tail;
    bool seen = false;
    for (const auto& n : all) {
      // Once the alarm code block has been met the flag stays set, so that block and everything
      // behind it are kept, while the opening label and the AG blocks before it are dropped.
      seen = seen || n == kAlarmCodeName;
      if (seen) tail.push_back(n);
    }
    return tail;
  }
};

// Six instructions for one alarm group, as three pairs of a load and a set. Bits 4 and 6 of the
// group's byte 26 both set bit 1 of the siren's switch, and bit 7 sets its bit 3. Sets from
// several groups can follow one another on the same switch, which is how one siren serves them
// all.
TInstrukceList SirenCode(const TAlarmBench& b, const TUsedIO& ag) {
  const TUsedIO& sa = b.Siren();
  return {Ins(opLD, 0x400, b.BlockPtr(ag, 26, 4)), Ins(opSET, 0x400, b.BlockPtr(sa, 0, 1)),
          Ins(opLD, 0x400, b.BlockPtr(ag, 26, 6)), Ins(opSET, 0x400, b.BlockPtr(sa, 0, 1)),
          Ins(opLD, 0x400, b.BlockPtr(ag, 26, 7)), Ins(opSET, 0x400, b.BlockPtr(sa, 0, 3))};
}

TEST(AlarmGroups, WithoutASystemModuleOnlyTheCodeBlock) {
  TAlarmBench bench(false);
  const uint32_t start = bench.Run->CodeAddress;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Names(), (std::vector<std::string>{"{CAI uvodni label FB1}", "{CAI for ALARM}"}));
  ASSERT_NE(bench.Run->AlarmCodeBlock, nullptr);
  EXPECT_EQ(bench.Run->AlarmCodeBlock->FBType, fbcai);
  // The run points at the block inside the program's own list and does not hold a copy.
  EXPECT_EQ(bench.Run->AlarmCodeBlock, &bench.Program().FBList[1]);
  EXPECT_TRUE(bench.Code().empty());
  // The code block's label takes 6 bytes even when its instruction list is empty.
  EXPECT_EQ(bench.Run->CodeAddress, start + 6);
}

TEST(AlarmGroups, TwoGroupsShareOneSiren) {
  TAlarmBench bench;
  bench.Group(0);
  bench.Group(1);
  const uint32_t start = bench.Run->CodeAddress;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_TRUE(bench.Run->RunResult);
  EXPECT_EQ(bench.NamesFromCode(), (std::vector<std::string>{"{CAI for ALARM}", "{SA for siren}", "{SA for siren}"}));
  ASSERT_EQ(bench.Blocks(fbSA).size(), 1u);
  ASSERT_EQ(bench.Blocks(fbBOBON).size(), 1u);
  const TUsedIO& sa = bench.Siren();
  const TUsedIO& bobon = *bench.Blocks(fbBOBON)[0];
  // Switch and copy share this fixed key in place of the address of an output point, so the second
  // group finds the siren that the first one made.
  EXPECT_EQ(sa.IOAddress, 0x00FFFFFF);
  EXPECT_EQ(bobon.IOAddress, 0x00FFFFFF);
  EXPECT_EQ(bench.U32(bobon, 0), bench.BlockPtr(sa, 10, 0));
  // The S area starts at byte 16384: (16384 + 59) x 8 + 0 = 131544.
  EXPECT_EQ(bench.U32(bobon, 4), 131544u);  // S 59 bit 0
  EXPECT_EQ(bench.U32(sa, 1), 1000u);       // the default alarm length
  // Both in the switches' own table.
  EXPECT_EQ(bench.Program().TailFBcode[0], fbSA);
  EXPECT_EQ(bench.Program().TailFBcode[1], fbBOBON);
  TInstrukceList want = SirenCode(bench, bench.AG(0));
  const TInstrukceList second = SirenCode(bench, bench.AG(1));
  want.insert(want.end(), second.begin(), second.end());
  EXPECT_EQ(bench.Code(), want);
  // 6 bytes for the label and 4 for each of the 12 instructions: 6 + 48 = 54.
  EXPECT_EQ(bench.Run->CodeAddress, start + 54);
}

TEST(AlarmGroups, SirenTimeFromTheAlarmLength) {
  // The length is given in seconds and stored as 32-bit milliseconds. 4294967 s gives 4294967000,
  // just below the limit of 4294967295, while 4294968 s would pass it. A length out of range is
  // reported and replaced by 5000 ms, and the pass still goes on; zero is accepted as it is.
  struct TCase {
    int32_t Length;
    bool Ok;
    uint32_t Ms;
  } cases[] = {
      {45, true, 45000}, {0, true, 0}, {4294967, true, 4294967000u}, {-1, false, 5000}, {4294968, false, 5000}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Length);
    TAlarmBench bench;
    TAlarm_Setup setup;
    setup.Length = c.Length;
    // The run is given a pointer to this local, so it has to live until Build returns.
    bench.Run->AlarmSetup = &setup;
    bench.Group(0);
    bench.Group(1);
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    EXPECT_EQ(bench.Run->RunResult, c.Ok);
    EXPECT_EQ(bench.Messages.size(), c.Ok ? 0u : 1u);  // once, not per group
    EXPECT_EQ(bench.U32(bench.Siren(), 1), c.Ms);
  }
}

TEST(AlarmGroups, BlocksOfOneGroupInOrderWithTheirBits) {
  TAlarmBench bench;
  for (int i = 0; i < 4; ++i) bench.Event();
  TDATA_AG& g = bench.Group(0);
  g.AlarmSignalPoint = TAlarmBench::Ref(1, 2);
  g.GuardSignalPoint = TAlarmBench::Ref(1, 3);
  g.GuardOnPoint = TAlarmBench::Ref(0, 10);
  g.GuardOffPoint = TAlarmBench::Ref(0, 0);
  g.RestorePoint = TAlarmBench::Ref(0, 15);
  // The events are assigned in another order than their copies are built. The pass wires alarm,
  // restore, lock and unlock, so the copies lead to events 2, 3, 0 and 1 in turn, and a mix-up of
  // two of them would show.
  g.GuardOnEvent = "{E0}";
  g.GuardOffEvent = "{E1}";
  g.AlarmEvent = "{E2}";
  g.RestoreEvent = "{E3}";
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_TRUE(bench.Run->RunResult);
  // The ten empty names are the blocks of the two outputs, five for each: a switch, its copy to
  // the output and three copies from the alarm group.
  EXPECT_EQ(bench.NamesFromCode(), (std::vector<std::string>{"{CAI for ALARM}",
                                                             "{SA for siren}",
                                                             "{SA for siren}",
                                                             "",
                                                             "",
                                                             "",
                                                             "",
                                                             "",
                                                             "",
                                                             "",
                                                             "",
                                                             "",
                                                             "",
                                                             "auto.lock",
                                                             "auto.unlock",
                                                             "auto.refresh",
                                                             "Events.ev_Alarm",
                                                             "Events.ev_refresh",
                                                             "Events.ev_Lock",
                                                             "Events.ev_UnLock"}));
  const auto& list = bench.Program().FBList;
  const std::size_t at = 3;  // the alarm code block: after the opening label and the AG
  const std::vector<int> types = {fbcai,  fbSA,   fbBOBON, fbSA,   fbBoBo, fbBoBo, fbBoBo, fbBoBo, fbSA,   fbBoBo,
                                  fbCOBO, fbCOBO, fbCOBO,  fbBoBo, fbBoBo, fbBoBo, fbBoBo, fbBoBo, fbBoBo, fbBoBo};
  ASSERT_EQ(list.size(), at + types.size() - 1);
  // The code block is at index 2, so types[i] belongs to list[at - 1 + i]. The violation output's
  // switch, types[3], is thus list[5], or at + 2, and the guard signal's switch, types[8], is
  // list[10], or at + 7.
  for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(list[at - 1 + i].FBType, types[i]) << i;
  const TUsedIO& ag = bench.AG(0);
  const TUsedIO& violation = list[at + 2];
  const TUsedIO& signal = list[at + 7];
  const int32_t violationKey = TAlarmBench::Ref(1, 2).FileValue();
  const int32_t signalKey = TAlarmBench::Ref(1, 3).FileValue();
  EXPECT_EQ(violation.IOAddress, violationKey);
  EXPECT_EQ(signal.IOAddress, signalKey);
  struct TCopy {
    std::size_t Index;
    int32_t Key;
    uint32_t From, To;
  };
  // Copies into a switch carry the key of its output; those for inputs and events have -1. The
  // blocks at + 3 and at + 8 are left out here, being the switches' own copies to their outputs.
  const TCopy copies[] = {
      {at + 4, violationKey, bench.BlockPtr(ag, 27, 0), bench.BlockPtr(violation, 0, 2)},
      {at + 5, violationKey, bench.BlockPtr(ag, 26, 4), bench.BlockPtr(violation, 0, 1)},
      {at + 6, violationKey, bench.BlockPtr(ag, 26, 6), bench.BlockPtr(violation, 0, 1)},
      {at + 9, signalKey, bench.BlockPtr(ag, 27, 1), bench.BlockPtr(signal, 0, 2)},
      {at + 10, signalKey, bench.BlockPtr(ag, 26, 5), bench.BlockPtr(signal, 0, 0)},
      {at + 11, signalKey, bench.BlockPtr(ag, 26, 6), bench.BlockPtr(signal, 0, 1)},
      // Lock input IO 10 of the X group at 3: (X base + 4) x 8 + 2.
      {at + 12, -1, bench.Ptr(paX, 4, 2), bench.BlockPtr(ag, 4, 2)},
      {at + 13, -1, bench.Ptr(paX, 3, 0), bench.BlockPtr(ag, 4, 3)},
      {at + 14, -1, bench.Ptr(paX, 4, 7), bench.BlockPtr(ag, 4, 1)},
      {at + 15, -1, bench.BlockPtr(ag, 26, 3), bench.EventBit(2)},
      {at + 16, -1, bench.BlockPtr(ag, 26, 4), bench.EventBit(3)},
      {at + 17, -1, bench.BlockPtr(ag, 26, 5), bench.EventBit(0)},
      {at + 18, -1, bench.BlockPtr(ag, 26, 6), bench.EventBit(1)},
  };
  for (const TCopy& c : copies) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(list[c.Index].IOAddress, c.Key);
    EXPECT_EQ(bench.U32(list[c.Index], 0), c.From);
    EXPECT_EQ(bench.U32(list[c.Index], 4), c.To);
  }
  // Checks the bench's Ptr against the address worked out by hand, since the expected input bits
  // above all rest on it.
  EXPECT_EQ(bench.Ptr(paX, 4, 2), (bench.Program().AreaMap.X.Start + 4u) * 8 + 2);
  // One bit for each event, the lowest for event 0: events 0 to 3 give 0x0F.
  EXPECT_EQ(bench.Run->EventUseMarks[0], 0x0F);
}

TEST(AlarmGroups, AnOutputsExistingSwitchIsReused) {
  TAlarmBench bench;
  TDATA_AG& g = bench.Group(0);
  g.AlarmSignalPoint = TAlarmBench::Ref(1, 2);
  bench.Group(1).AlarmSignalPoint = TAlarmBench::Ref(1, 2);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Blocks(fbSA).size(), 2u);  // the siren and the one output
  // The switch's copy to the output is made once, but each of the two groups adds its own three
  // copies into the switch.
  EXPECT_EQ(bench.Blocks(fbBoBo).size(), 1u + 6u);
}

TEST(AlarmGroups, AnOutputOfAnUnusedGroupGetsNothingTheOtherIsWired) {
  TAlarmBench bench;
  TDATA_AG& g = bench.Group(0);
  // An output in an unused group is passed over without a message and without failing the run, and
  // so is the reference to a missing module below.
  g.AlarmSignalPoint = TAlarmBench::Ref(2, 0);
  g.GuardSignalPoint = TAlarmBench::Ref(1, 1);
  g.GuardOnPoint = TIOAddress::Make(7, 0, 0);  // no such module
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_TRUE(bench.Run->RunResult);
  EXPECT_TRUE(bench.Messages.empty());
  const auto switches = bench.Blocks(fbSA);
  // The siren and the guard signal's switch; the violation output has none.
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_EQ(switches[1]->IOAddress, TAlarmBench::Ref(1, 1).FileValue());
  EXPECT_EQ(bench.Blocks(fbCOBO).size(), 3u);
  EXPECT_EQ(bench.Blocks(fbBoBo).size(), 1u);  // the signal switch's output copy
}

TEST(AlarmGroups, AnEventThatCallsTwoMarksThreeAndGetsOneCopy) {
  TAlarmBench bench;
  for (int i = 0; i < 4; ++i) bench.Event(0);
  bench.Action(0, et_UserEvent, -1).TargetGUID = "{E1}";
  bench.Action(0, et_UserEvent, -1).TargetGUID = "{E3}";
  // Only event 0 is wired to the group. Events 1 and 3 are marked because its actions call them,
  // and they get no copy of their own.
  bench.Group(0).AlarmEvent = "{E0}";
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_TRUE(bench.Marked(0));
  EXPECT_TRUE(bench.Marked(1));
  EXPECT_FALSE(bench.Marked(2));
  EXPECT_TRUE(bench.Marked(3));
  const auto copies = bench.Blocks(fbBoBo);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->Name, "Events.ev_Alarm");
  EXPECT_EQ(bench.U32(*copies[0], 4), bench.EventBit(0));
}

TEST(AlarmGroups, AnEventWithoutActionsIsMarkedAndCopied) {
  TAlarmBench bench;
  bench.Event(0);
  bench.Group(0).GuardOnEvent = "{E0}";
  // The GUID matches no event, so this group adds no copy and the one counted below is group 0's.
  bench.Group(1).GuardOnEvent = "{nowhere}";
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_TRUE(bench.Marked(0));
  EXPECT_EQ(bench.Blocks(fbBoBo).size(), 1u);
}

TEST(AlarmGroups, AbsentSlotsAndSlotsWithoutABlockAreSkipped) {
  TAlarmBench bench;
  bench.Group(0);
  bench.Group(1);
  bench.Group(2);
  // Group 2 keeps its AG block, so it is the Absent flag alone that leaves it out. Group 4 is the
  // opposite case: a present point that has no block.
  bench.AGs->Points[2].Absent = true;
  bench.Group(3);
  bench.Group(4, false);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_TRUE(bench.Run->RunResult);
  TInstrukceList want;
  // The groups that are left follow each other in slot order, with no gap in the code for the
  // skipped ones.
  for (int i : {0, 1, 3}) {
    const TInstrukceList part = SirenCode(bench, bench.AG(i));
    want.insert(want.end(), part.begin(), part.end());
  }
  EXPECT_EQ(bench.Code(), want);
}

TEST(AlarmGroups, APresentPointWithoutDataIsReportedAndLaterGroupsServed) {
  TAlarmBench bench;
  bench.Group(0);
  bench.Group(1);
  // The point is still marked present, which makes the missing record an error and not an empty
  // slot: one message, RunResult false, and the pass carries on.
  bench.AGs->Points[1].Data.Reset();
  bench.Group(2);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_FALSE(bench.Run->RunResult);
  ASSERT_EQ(bench.Messages.size(), 1u);
  EXPECT_NE(bench.Messages[0].find("AG2"), std::string::npos);
  EXPECT_EQ(bench.Code().size(), 12u);  // groups 0 and 2
}

TEST(AlarmGroups, PointsThatCannotBeWiredAreReported) {
  struct TCase {
    const char* What;
    // Each case sets just one reference of an otherwise empty group, so the single message must
    // come from that field.
    TIOAddress TDATA_AG::*Field;
    TIOAddress Ref;
    const char* Says;
  } cases[] = {
      {"output in an input group", &TDATA_AG::AlarmSignalPoint, TAlarmBench::Ref(0, 1), "not a switched output"},
      {"input in an output group", &TDATA_AG::GuardOnPoint, TAlarmBench::Ref(1, 1), "not a binary input"},
      {"input above 63", &TDATA_AG::RestorePoint, TAlarmBench::Ref(0, 70), "above 63"},
      {"output above 63", &TDATA_AG::GuardSignalPoint, TAlarmBench::Ref(1, 200), "above 63"},
      {"absent input", &TDATA_AG::GuardOffPoint, TAlarmBench::Ref(0, 20), "does not exist"},
  };
  // Points 70 and 200 do not exist in their groups either, yet the message has to name the limit
  // of 63, so the range is checked before the point is looked up. Input 20 is within the range but
  // past the 16 records, and gives the other message.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TAlarmBench bench;
    bench.Group(0).*c.Field = c.Ref;
    // A point that cannot be wired spoils RunResult but does not end the pass, unlike a refused
    // block, which returns EndRun.
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    EXPECT_FALSE(bench.Run->RunResult);
    ASSERT_EQ(bench.Messages.size(), 1u);
    EXPECT_NE(bench.Messages[0].find("Alarm group 1 (AG1)"), std::string::npos) << bench.Messages[0];
    EXPECT_NE(bench.Messages[0].find(c.Says), std::string::npos) << bench.Messages[0];
    // Nothing but the siren.
    EXPECT_EQ(bench.Program().FBList.size(), 2u + 3u);
  }
}

TEST(AlarmGroups, RefusedBlocksEndTheRun) {
  // The opening label and the AG take two places; then come the code block, the siren and its copy,
  // the output's switch and copy, its three copy blocks and the input's copy: each refusal ends it.
  for (int32_t maxFB = 2; maxFB <= 10; ++maxFB) {
    SCOPED_TRACE(maxFB);
    TAlarmBench bench(true, maxFB);
    TDATA_AG& g = bench.Group(0);
    g.AlarmSignalPoint = TAlarmBench::Ref(1, 2);
    g.GuardOnPoint = TAlarmBench::Ref(0, 1);
    EXPECT_EQ(bench.Build(), TPhaseResult::EndRun);
    EXPECT_TRUE(RunRefused(bench.Program()));
  }
  // Two blocks are there at the start and nine follow: the code block, two for the siren, two for
  // the output, its three copies and the input's copy. 2 + 9 = 11 is the smallest table that holds
  // them, and the switches kept in the second table count towards it too.
  TAlarmBench enough(true, 11);
  TDATA_AG& g = enough.Group(0);
  g.AlarmSignalPoint = TAlarmBench::Ref(1, 2);
  g.GuardOnPoint = TAlarmBench::Ref(0, 1);
  EXPECT_EQ(enough.Build(), TPhaseResult::Continue);
}

}  // namespace
