// The system point: the watch of the power supply in the opening label, the hooks of the four power
// events, and the three blocks that raise the start event.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <stdexcept>
#include <string>
#include <vector>

#include "PointStepsBench.h"

namespace {

enum : int32_t { opLD = 1, opWR = 2, opLET = 4, opAND = 10, opSET = 12, opRES = 13, opLTF = 14, opGTF = 15 };
constexpr uint32_t kR0 = 24576;  // R byte 0 as a byte pointer with the default area bases

// A system module with one system point, group 3 point 0. The references are bound from Bench in
// declaration order, so Bench has to stay the first member. Visit runs the step alone; tests of
// the loop's guards go through Bench.Loop or RunModuleLoop instead.
struct TSystem {
  TStepBench Bench;
  THardware_Module& System;
  TZarizeni& Group;
  TDataSYS& Rec;
  explicit TSystem(bool online = false, int32_t maxFB = 3000)
      : Bench(online, false, maxFB), System(Bench.Bare(mtSystemModule, 0xFFFF)),
        Group(TStepBench::Put(System, 3, ikSYS, -1, paR, 1)), Rec(TStepBench::Rec<TDataSYS>(Group, 0)) {}
  GeneratorRun& Run() { return *Bench.Run; }
  void Visit() { SystemPointStep(Run(), TStepBench::Visit(System, 3, 0)); }
  // Reads through OpeningLabel, so it must not be called once a test has set that to null.
  const TInstrukceList& Code() { return Run().OpeningLabel->Code2; }
};

// The eighteen records for thresholds whose bit patterns are given, the state byte at d.
TInstrukceList Supervision(uint32_t d, uint32_t low1, uint32_t back1, uint32_t low2, uint32_t back2) {
  const TPointerAreaMap areas = DefaultPointerAreaMap();
  const uint32_t x0 = MakePointer(paX, 0, 255, &areas), x1024 = MakePointer(paX, 1024, 255, &areas);
  // Nine records for X 0 with bits 0 and 1, then nine for X 1024 with bits 2 and 3. Below the low
  // threshold the first bit is set and the second cleared; above the higher one they swap back
  // only if the first bit was set, so a return needs a loss before it. With 20.0 and 20.2, a value
  // of 20.1 changes neither bit.
  return {Ins(opLD, 28, x0),    Ins(opLTF, 0x100, low1),  Ins(opSET, 0, d), Ins(opRES, 1, d),
          Ins(opLD, 28, x0),    Ins(opGTF, 0x100, back1), Ins(opAND, 0, d), Ins(opRES, 0, d),
          Ins(opSET, 1, d),
          Ins(opLD, 28, x1024), Ins(opLTF, 0x100, low2),  Ins(opSET, 2, d), Ins(opRES, 3, d),
          Ins(opLD, 28, x1024), Ins(opGTF, 0x100, back2), Ins(opAND, 2, d), Ins(opRES, 2, d),
          Ins(opSET, 3, d)};
}

TEST(SystemPointStep, TheSupervisionWithTheDefaultThresholdsOnRBytesZeroAndOne) {
  TSystem s;
  const uint32_t start = s.Run().CodeAddress;
  s.Visit();
  // 20.0, 20.2, 20.5 and 20.7 as single-precision floats.
  EXPECT_EQ(s.Code(), Supervision(kR0, 0x41A00000, 0x41A1999A, 0x41A40000, 0x41A5999A));
  EXPECT_EQ(s.Run().CodeAddress, start + 80);
  EXPECT_EQ(s.Bench.Types(), (std::vector<int>{fbcai}));
  EXPECT_TRUE(s.Run().RunResult);
}

TEST(SystemPointStep, TheRaisedThresholdIsTheFloatNearestToTheSumWithTheDouble) {
  TSystem s;
  // Neither value is exact in binary, so adding 0.2 in single precision can round to another bit
  // pattern than adding it in double and rounding once at the end.
  s.Rec.MainsLevel = 11.3f;
  s.Rec.BatteryLevel = 0.1f;
  s.Visit();
  ASSERT_EQ(s.Code().size(), 18u);
  EXPECT_EQ(static_cast<uint32_t>(s.Code()[1].Operand), std::bit_cast<uint32_t>(11.3f));
  EXPECT_EQ(static_cast<uint32_t>(s.Code()[5].Operand),
            std::bit_cast<uint32_t>(static_cast<float>(static_cast<double>(11.3f) + 0.2)));
  EXPECT_EQ(static_cast<uint32_t>(s.Code()[14].Operand),
            std::bit_cast<uint32_t>(static_cast<float>(static_cast<double>(0.1f) + 0.2)));
}

TEST(SystemPointStep, WhichEventsGetHooksAndStartBlocks) {
  struct TCase {
    const char* Name;
    bool Start, MainsLoss, MainsReturn, BatteryLow, BatteryReturn;
    // Each power event adds three records and 12 bytes: 18 + 4 * 3 = 30 and 80 + 4 * 12 = 128 with
    // all four. The start event adds no record but three blocks.
    std::size_t Records;
    uint32_t Code;
    std::size_t SetBlocks;
  };
  const TCase cases[] = {
      {"no event", false, false, false, false, false, 18, 80, 0},
      {"battery low only", false, false, false, true, false, 21, 92, 0},
      {"start only", true, false, false, false, false, 18, 80, 3},
      {"all five", true, true, true, true, true, 30, 128, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSystem s;
    // Events 0-4 in the record's order; a sixth that nothing names.
    std::vector<std::string> guids;
    for (int i = 0; i < 6; ++i) guids.push_back(s.Bench.Event());
    if (c.Start) s.Rec.StartEvent = guids[0];
    if (c.MainsLoss) s.Rec.MainsLossEvent = guids[1];
    if (c.MainsReturn) s.Rec.MainsReturnEvent = guids[2];
    if (c.BatteryLow) s.Rec.BatteryLowEvent = guids[3];
    if (c.BatteryReturn) s.Rec.BatteryReturnEvent = guids[4];
    const uint32_t start = s.Run().CodeAddress;
    s.Visit();
    ASSERT_EQ(s.Code().size(), c.Records);
    EXPECT_EQ(s.Run().CodeAddress, start + c.Code);
    const TInstrukceList head(s.Code().begin(), s.Code().begin() + 18);
    EXPECT_EQ(head, Supervision(kR0, 0x41A00000, 0x41A1999A, 0x41A40000, 0x41A5999A));
    // The hooks, in the order of the power events, bit k of the state and edge bytes.
    const bool chosen[] = {c.MainsLoss, c.MainsReturn, c.BatteryLow, c.BatteryReturn};
    // A hook loads bit k of the state byte, passes it through bit k of the edge byte and writes
    // the event's bit. Event 0 is the start event, so power event k is event k + 1.
    TInstrukceList hooks;
    for (int k = 0; k < 4; ++k)
      if (chosen[k])
        hooks.insert(hooks.end(),
                     {Ins(opLD, k, kR0), Ins(opLET, k, kR0 + 1), Ins(opWR, 0x400, s.Bench.EventBit(k + 1))});
    EXPECT_EQ(TInstrukceList(s.Code().begin() + 18, s.Code().end()), hooks);
    const auto sets = s.Bench.Blocks(fbSET);
    ASSERT_EQ(sets.size(), c.SetBlocks);
    EXPECT_EQ(s.Bench.Types().size(), 1 + c.SetBlocks);
    if (c.SetBlocks) {
      const char* names[] = {"START S2.3", "START S2.4", "START S2.6"};
      // Each source is 131072 plus eight times the byte plus the bit of the name beside it: S2.3
      // gives 131072 + 16 + 3 = 131091.
      const uint32_t sources[] = {131091, 131092, 131094};
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sets[i]->Name, names[i]);
        EXPECT_EQ(s.Bench.U32(*sets[i], 0), sources[i]);
        EXPECT_EQ(s.Bench.U32(*sets[i], 4), s.Bench.EventBit(0));
      }
      // Byte 8 is left as the allocation made it.
      EXPECT_EQ(s.Bench.Byte(*sets[0], 8), 0);
    }
    EXPECT_EQ(s.Bench.Marked(0), c.Start);
    EXPECT_EQ(s.Bench.Marked(1), c.MainsLoss);
    EXPECT_EQ(s.Bench.Marked(2), c.MainsReturn);
    EXPECT_EQ(s.Bench.Marked(3), c.BatteryLow);
    EXPECT_EQ(s.Bench.Marked(4), c.BatteryReturn);
    EXPECT_FALSE(s.Bench.Marked(5));
    EXPECT_TRUE(s.Run().RunResult);
  }
}

TEST(SystemPointStep, WithoutTheOpeningLabelOnlyTheStartBlocks) {
  TSystem s;
  s.Rec.StartEvent = s.Bench.Event();
  s.Rec.MainsLossEvent = s.Bench.Event();
  // The supervision and the hooks live in the label's code. Without it the step skips them, adds
  // no code bytes and leaves the power event unmarked, but the start blocks are still made.
  s.Run().OpeningLabel = nullptr;
  const uint32_t start = s.Run().CodeAddress;
  s.Visit();
  EXPECT_EQ(s.Bench.Blocks(fbSET).size(), 3u);
  EXPECT_EQ(s.Run().CodeAddress, start);
  EXPECT_TRUE(s.Bench.Marked(0));
  EXPECT_FALSE(s.Bench.Marked(1));
}

TEST(SystemPointStep, APowerEventWithNothingToRunGetsItsHooksUnmarked) {
  TSystem s;
  // Battery return is created first and so is event 0, yet its hook comes second: the order
  // follows the state bits, 1 before 3, not the events.
  s.Rec.BatteryReturnEvent = s.Bench.Event(0);
  s.Rec.MainsReturnEvent = s.Bench.Event(0, true);  // logged: marked
  s.Visit();
  ASSERT_EQ(s.Code().size(), 24u);
  EXPECT_EQ(s.Code()[18], Ins(opLD, 1, kR0));
  EXPECT_EQ(s.Code()[20], Ins(opWR, 0x400, s.Bench.EventBit(1)));
  EXPECT_EQ(s.Code()[21], Ins(opLD, 3, kR0));
  EXPECT_EQ(s.Code()[23], Ins(opWR, 0x400, s.Bench.EventBit(0)));
  EXPECT_FALSE(s.Bench.Marked(0));
  EXPECT_TRUE(s.Bench.Marked(1));
}

TEST(SystemPointStep, OnLineTheEventsGetTheirPlaces) {
  TSystem s(true);
  // The map has to be set before the visit. The word names the state byte, R 16400, and the edge
  // byte is the one after it, R 16401.
  s.Run().Map.SetWord(TOrvanMap::SystemEventPair, 16400);  // between the two data spaces
  s.Rec.StartEvent = s.Bench.Event();
  s.Rec.BatteryLowEvent = s.Bench.Event();
  s.Visit();
  EXPECT_EQ(s.Bench.Events[0]->PosByte, s.Run().EventPositionBase);
  EXPECT_EQ(s.Bench.Events[1]->PosBit, 1);
  // The pair the map gives.
  ASSERT_EQ(s.Code().size(), 21u);
  EXPECT_EQ(s.Code()[2], Ins(opSET, 0, kR0 + 16400));
  EXPECT_EQ(s.Code()[19], Ins(opLET, 2, kR0 + 16401));
  EXPECT_TRUE(s.Run().RunResult);
}

// On line R 0-1 hold the controller map's address and the data spaces the blocks' data: the state
// and edge bytes may lie in neither.
TEST(SystemPointStep, OnLineAPairOverTheMapAddressOrBlockDataIsNotUsed) {
  struct TCase {
    const char* Name;
    bool Online;
    // Both W and W + 1 have to be free. W 1 fails on R 1, the second byte of the map address;
    // 16383 is refused while 16384, one higher, passes.
    uint16_t W;
    bool PowerEvent;
    // Zero means the supervision is left out along with the hooks. On line with W 0 this is no
    // error as long as no power event is wired; with one, the run fails.
    std::size_t Records;
    bool Result;
  };
  const TCase cases[] = {
      {"on line, W 0, no power event", true, 0, false, 0, true},
      {"on line, W 0, a power event", true, 0, true, 0, false},
      {"on line, W 1", true, 1, true, 0, false},
      {"on line, in the non-retentive space", true, 17111, true, 0, false},
      {"on line, in the retentive space", true, 16383, true, 0, false},
      {"on line, free bytes", true, 16384, true, 21, true},
      {"counting run, W 0", false, 0, true, 21, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSystem s(c.Online);
    s.Run().Map.SetWord(TOrvanMap::SystemEventPair, c.W);
    s.Rec.StartEvent = s.Bench.Event();
    if (c.PowerEvent) s.Rec.MainsLossEvent = s.Bench.Event();
    s.Visit();
    EXPECT_EQ(s.Code().size(), c.Records);
    EXPECT_EQ(s.Run().RunResult, c.Result);
    EXPECT_EQ(s.Bench.Messages.size(), c.Result ? 0u : 1u);
    if (!c.Result) {
      EXPECT_NE(s.Bench.Messages[0].find("R " + std::to_string(c.W)), std::string::npos) << s.Bench.Messages[0];
      EXPECT_NE(s.Bench.Messages[0].find("nothing was uploaded: word 379"), std::string::npos) << s.Bench.Messages[0];
      EXPECT_FALSE(s.Bench.Marked(1));
    }
    // The start blocks do not use the pair.
    EXPECT_EQ(s.Bench.Blocks(fbSET).size(), 3u);
  }
}

TEST(SystemPointStep, ARecordOfAnotherKindFailsTheRun) {
  TSystem s;
  // Rec was bound to the record held until now, so it must not be used after this. The mismatch
  // shows in RunResult and a message with the point's address, while the loop goes on.
  s.Group.Points[0].Data.Emplace<TDataDI>();
  ASSERT_EQ(s.Bench.Loop(), TPhaseResult::Continue);
  EXPECT_TRUE(s.Code().empty());
  EXPECT_FALSE(s.Run().RunResult);
  ASSERT_EQ(s.Bench.Messages.size(), 1u);
  EXPECT_NE(s.Bench.Messages[0].find(std::to_string(TIOAddress::Make(0xFFFF, 3, 0).FileValue())), std::string::npos);
}

TEST(SystemPointStep, ARefusedStartBlockEndsTheRun) {
  // START S2.3 and S2.4 use up the limit and S2.6 is refused. The event stays unmarked although
  // two of its blocks were made.
  TSystem s(false, 3);  // the opening label and two blocks
  s.Rec.StartEvent = s.Bench.Event();
  EXPECT_EQ(s.Bench.Loop(), TPhaseResult::EndRun);
  EXPECT_NE(s.Bench.Program().Refusal.find("START S2.6"), std::string::npos) << s.Bench.Program().Refusal;
  EXPECT_FALSE(s.Bench.Marked(0));
}

// The loop's guard: an exception in the system module keeps what was made, goes on with the next
// module, and the run cannot succeed.
TEST(SystemPointStep, AnExceptionInTheSystemModuleFailsTheRun) {
  TSystem s;
  THardware_Module& next = s.Bench.Bare(3119, 7);
  TStepBench::Rec<TDataCNTR_TIM>(TStepBench::Put(next, 1, ikCNTR, -1, paR, 1), 0);
  // A static can be reached from a lambda without a capture. It keeps its value when the test is
  // repeated in one process, hence the reset below.
  static bool thrown;
  thrown = false;
  std::array<TPointStepRow, kPointStepRows> rows = PointStepTable();
  // Row 13 has to be the system point's row; the check of thrown fails if the index no longer
  // matches. The array is a copy, so other tests keep the real step.
  rows[13].Step = [](GeneratorRun& run, const TPointVisit& visit) {
    SystemPointStep(run, visit);
    thrown = true;
    throw std::runtime_error("broken");
  };
  EXPECT_EQ(RunModuleLoop(s.Run(), rows), TPhaseResult::Continue);
  EXPECT_TRUE(thrown);
  EXPECT_FALSE(s.Run().RunResult);
  // The code made before the exception stays, and the fbCNTR block shows that the loop reached
  // module 7.
  EXPECT_EQ(s.Code().size(), 18u);
  EXPECT_EQ(s.Bench.Types(), (std::vector<int>{fbcai, fbCNTR}));
}

}  // namespace
