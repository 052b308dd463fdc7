// The blocks of the on/off week programs and the date segments: their data, their event hooks with
// the trigger-clearing mark, the live address of a build run, bad schedules and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointStepsBench.h"
#include "generator/program/BuildRefusal.h"
#include "generator/image/ProgramImagePhase.h"
#include "generator/passes/TimeProgramBlocks.h"

namespace {

// Checks the blocks BuildTimeProgramBlocks makes for on/off programs and date segments, and the
// instructions ClearTriggerCode then gives for the events they hook. Tests add any events and the
// programs, build, and read the block list from entry 1, after the opening label. ClearTriggerCode
// depends on what the pass left behind for the events, so it is called only after the build.
// ClearPair is the code expected for one trigger bit: Op 1 and then Op 13 on the same operand.
TInstrukceList ClearPair(uint32_t trigger) {
  const auto bit = static_cast<int32_t>(trigger);
  return {{.Op = 1, .Kind = 0x400, .Operand = bit}, {.Op = 13, .Kind = 0x400, .Operand = bit}};
}

struct TProgramBench : TStepBench {
  TTimeProgList Programs;
  explicit TProgramBench(bool online = false, int32_t maxFB = 3000) : TStepBench(online, false, maxFB) {
    Run->TimePrograms = &Programs;
  }
  // The program is held by pointer, so a reference from an earlier call stays good after the list
  // grows.
  TCasovyProgram& AddProgram(uint32_t kind, const std::string& guid = "{P}") {
    Programs.push_back({"p", std::make_unique<TCasovyProgram>(kind, false)});
    TCasovyProgram& p = *Programs.back().Object;
    p.GUID = guid;
    p.Caption = "Program " + guid;
    return p;
  }
  TPhaseResult Build() { return BuildTimeProgramBlocks(*Run); }
  std::vector<uint8_t> Bytes(const TUsedIO& b, int from, int count) const {
    return std::vector<uint8_t>(b.Data() + from, b.Data() + from + count);
  }
  const TUsedIO& At(std::size_t i) const { return Run->Program.FBList[i]; }
};

TEST(TimeProgramBlocks, NewOnOffProgram) {
  TProgramBench bench;
  TCasovyProgram& p = bench.AddProgram(tpOnOff);
  p.Active = false;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  ASSERT_EQ(bench.Types(), (std::vector<int>{fbcai, fbTP2}));
  const TUsedIO& tp2 = bench.At(1);
  EXPECT_EQ(tp2.Name, "{P}");
  EXPECT_EQ(tp2.SpaceBase, bench.Program().IndxDataSpaceREM);
  EXPECT_EQ(bench.Byte(tp2, 1), 0);
  // Each switch point is three bytes, hour, minute and on, starting at byte 2. A new program's
  // first point is 01:00 on.
  EXPECT_EQ(bench.Bytes(tp2, 2, 3), (std::vector<uint8_t>{0x01, 0x00, 0x01}));
  // Day 6, point 15 is the last triple: 2 + 48 * 6 + 3 * 15 = 335, holding 23:30 on. The Out byte
  // follows at 338.
  EXPECT_EQ(bench.Bytes(tp2, 335, 3), (std::vector<uint8_t>{0x17, 0x1E, 0x01}));
  EXPECT_EQ(bench.Byte(tp2, 338), 0);
}

TEST(TimeProgramBlocks, SwitchPointTriples) {
  struct TCase {
    uint16_t Minute, Value;
    std::vector<uint8_t> Triple;
  };
  // The minute of the day is split by 60, so 725 gives 12:05 and 1440 is kept as 24:00. Only the
  // value 100 counts as on; 50 and 101 both give 0.
  const TCase cases[] = {
      {1440, 100, {24, 0, 1}}, {0, 100, {0, 0, 1}}, {725, 0, {12, 5, 0}}, {60, 50, {1, 0, 0}}, {1439, 101, {23, 59, 0}},
  };
  TProgramBench bench;
  TCasovyProgram& p = bench.AddProgram(tpOnOff);
  // Using day 3 and points from 4 on makes a wrong day or point stride visible; the first triple
  // lands at 2 + 144 + 12 = 158.
  for (std::size_t i = 0; i < std::size(cases); ++i) p.Days[3][i + 4] = {0, 0, cases[i].Minute, cases[i].Value};
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  const TUsedIO& tp2 = bench.At(1);
  EXPECT_EQ(bench.Byte(tp2, 1), 1);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(bench.Bytes(tp2, 2 + 48 * 3 + 3 * static_cast<int>(i + 4), 3), cases[i].Triple) << i;
}

TEST(TimeProgramBlocks, DateSegmentWrittenAsItIs) {
  TProgramBench bench;
  TCasovyProgram& p = bench.AddProgram(tpSector);
  p.TimeSector = {0, 20, 11, 3, 2};  // 20 November to 3 February: ends before it starts
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  ASSERT_EQ(bench.Types(), (std::vector<int>{fbcai, fbTP1}));
  const TUsedIO& tp1 = bench.At(1);
  // The date segment goes to the NoREM data space, while the on/off program goes to the REM one.
  EXPECT_EQ(tp1.SpaceBase, bench.Program().IndxDataSpaceNoREM);
  // The sector holds day before month, the block month before day: 20, 11 becomes 11, 20. The
  // start is followed by 0, 0 and the end by 24, 0.
  EXPECT_EQ(bench.Bytes(tp1, 0, 13), (std::vector<uint8_t>{0, 1, 11, 20, 0, 0, 2, 3, 24, 0, 0, 0, 0}));
}

TEST(TimeProgramBlocks, TemperatureProgramsAndEmptyEntriesGetNothing) {
  TProgramBench bench;
  bench.AddProgram(tpTeplota);
  bench.Programs.push_back({"empty", nullptr});
  // A kind the pass does not build is skipped and the run goes on.
  bench.AddProgram(7);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Types(), std::vector<int>{fbcai});
}

TEST(TimeProgramBlocks, Hooks) {
  struct TCase {
    uint32_t Kind;
    bool On, Off, Same;
    std::vector<std::string> Names;
    bool Clears;
  };
  // Clears is true only where an on/off program has a switch-off event; a date segment's hook
  // leaves the trigger alone. The double dot in TimeProgram_TP1..DEACT is part of the expected
  // name.
  const TCase cases[] = {
      {tpOnOff, false, false, false, {"{P}"}, false},
      {tpOnOff, false, true, false, {"{P}", "{P} TimeProgram.DEACT to {E1}"}, true},
      {tpSector, false, true, false, {"{P}", "{P} TimeProgram_TP1..DEACT to {E1}"}, false},
      {tpOnOff, true, true, true, {"{P}", "{P} TimeProgram.ACT to {E0}", "{P} TimeProgram.DEACT to {E0}"}, true},
      {tpSector, true, false, false, {"{P}", "{P} TimeProgram_TP1.ACT to {E0}"}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Names.back());
    TProgramBench bench(true);
    bench.Event();
    bench.Event();
    TCasovyProgram& p = bench.AddProgram(c.Kind);
    if (c.On) p.Events.Activate = "{E0}";
    if (c.Off) p.Events.Deactivate = c.Same ? "{E0}" : "{E1}";
    // The row without hooks tries both ways to have none: a GUID that matches no event and an
    // empty string.
    if (!c.On && !c.Off) p.Events = {"{missing}", ""};
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    std::vector<std::string> names = bench.Names();
    names.erase(names.begin());
    EXPECT_EQ(names, c.Names);
    const TUsedIO& block = bench.At(1);
    EXPECT_EQ(p.Position[0], block.RegisterAddress());
    // Out sits at byte 338 of the on/off block and byte 10 of the date segment's block. Its bit 0
    // drives the activate hook and bit 1 the deactivate hook.
    const int out = c.Kind == tpOnOff ? 338 : 10;
    // Hooks follow their block with activate first, so the deactivate hook is at entry 3 when both
    // exist and at entry 2 when it is alone.
    std::size_t at = 2;
    if (c.On) {
      EXPECT_EQ(bench.U32(bench.At(at), 0), bench.BlockPtr(block, out, 0));
      EXPECT_EQ(bench.U32(bench.At(at), 4), bench.EventBit(0));
      ++at;
    }
    if (c.Off) {
      EXPECT_EQ(bench.U32(bench.At(at), 0), bench.BlockPtr(block, out, 1));
      EXPECT_EQ(bench.U32(bench.At(at), 4), bench.EventBit(c.Same ? 0 : 1));
    }
    const int off = c.Same ? 0 : 1;
    // The compile clears the switch-off event's trigger bit, which no action walk has closed here.
    TInstrukceList clears;
    // When both hooks share event 0, one pair is still all that is expected, for the switch-off
    // side.
    if (c.Off && c.Clears) clears = ClearPair(bench.EventBit(off));
    EXPECT_EQ(ClearTriggerCode(bench.Events, bench.Program()), clears);
    EXPECT_EQ(bench.Marked(0), c.On);
    // Event 1 exists in each row, so it must stay unmarked when the switch-off hook goes to event
    // 0.
    EXPECT_EQ(bench.Marked(1), c.Off && !c.Same);
  }
}

TEST(TimeProgramBlocks, EventsThatRunNothingGetNoHook) {
  TProgramBench bench;
  bench.Event(0);
  bench.Event(0, true);  // logged: hooked
  TCasovyProgram& p = bench.AddProgram(tpOnOff);
  p.Events = {"{E0}", "{E1}"};
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  // The activate side on event 0 is dropped, and the one hook left is for event 1.
  EXPECT_EQ(bench.Types(), (std::vector<int>{fbcai, fbTP2, fbBoBo}));
  EXPECT_FALSE(bench.Marked(0));
  EXPECT_TRUE(bench.Marked(1));
  EXPECT_EQ(ClearTriggerCode(bench.Events, bench.Program()), ClearPair(bench.EventBit(1)));
  // Once the action walk's "Clear Events" closes the event, the compile adds nothing.
  bench.Events[1]->Compiled = true;
  EXPECT_TRUE(ClearTriggerCode(bench.Events, bench.Program()).empty());
}

TEST(TimeProgramBlocks, CountingRunKeepsTheLiveAddress) {
  TProgramBench bench(false);
  TCasovyProgram& a = bench.AddProgram(tpOnOff, "{A}");
  TCasovyProgram& b = bench.AddProgram(tpSector, "{B}");
  a.Position[0] = 1234;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(a.Position[0], 1234);
  // The second program was given no address, so it still has the -1 it was created with.
  EXPECT_EQ(b.Position[0], -1);
}

TEST(TimeProgramBlocks, BadSchedulesFailTheRunNamingTheProgram) {
  struct TCase {
    uint32_t Kind;
    uint16_t Minute;
    std::array<uint8_t, 5> Sector;
    const char* Says;
  };
  // Each row breaks one value just past its limit: minute 1441 where 1440 is accepted, day 0 or
  // 32, month 0 or 13. The other schedule in the row is valid, so the message can only come from
  // the kind under test.
  const TCase cases[] = {
      {tpOnOff, 1441, {0, 1, 1, 1, 1}, "minute 1441"},
      {tpSector, 0, {0, 0, 1, 31, 12}, "day outside 1-31"},
      {tpSector, 0, {0, 1, 1, 32, 12}, "day outside 1-31"},
      {tpSector, 0, {0, 1, 0, 31, 12}, "month outside 1-12"},
      {tpSector, 0, {0, 1, 1, 31, 13}, "month outside 1-12"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Says);
    TProgramBench bench;
    TCasovyProgram& bad = bench.AddProgram(c.Kind, "{BAD}");
    // This is the last point of the last day, so the check has to reach the end of the schedule.
    bad.Days[6][15].OnOffTime = c.Minute;
    bad.TimeSector = c.Sector;
    bench.AddProgram(tpOnOff, "{GOOD}");
    // A bad schedule clears RunResult but does not stop the pass: the bad program gets no block,
    // and the good one after it still does.
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    EXPECT_FALSE(bench.Run->RunResult);
    EXPECT_EQ(bench.Names(), (std::vector<std::string>{"{CAI uvodni label FB1}", "{GOOD}"}));
    ASSERT_EQ(bench.Messages.size(), 1u);
    EXPECT_NE(bench.Messages[0].find("\"Program {BAD}\""), std::string::npos) << bench.Messages[0];
    EXPECT_NE(bench.Messages[0].find(c.Says), std::string::npos) << bench.Messages[0];
  }
}

TEST(TimeProgramBlocks, RefusedBlocksEndTheRun) {
  for (uint32_t kind : {static_cast<uint32_t>(tpOnOff), static_cast<uint32_t>(tpSector)}) {
    // A limit of 1 leaves no room after the label for the program's block; a limit of 2 leaves
    // none for its activate hook.
    for (int32_t maxFB : {1, 2}) {
      SCOPED_TRACE(maxFB);
      TProgramBench bench(false, maxFB);
      bench.Event();
      bench.AddProgram(kind).Events = {"{E0}", ""};
      EXPECT_EQ(bench.Build(), TPhaseResult::EndRun);
      EXPECT_TRUE(RunRefused(bench.Program()));
    }
  }
}

}  // namespace
