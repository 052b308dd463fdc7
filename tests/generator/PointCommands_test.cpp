/*
 * Runs event actions aimed at output points through the walk and checks the blocks that come out.
 * A test places output groups on numbered modules, hangs actions on an event of the bench and
 * calls Walk, which has to run before the blocks are looked at. The result is then read in two
 * ways: as lists of block types in the main and tail tables, and as 32-bit words inside single
 * blocks, compared with the event's trigger, a parameter or a place inside the output's own block.
 */
#include <gtest/gtest.h>

#include "ActionWalkBench.h"

namespace {

TEST(PointCommands, PulseWithDelayOnASwitchedOutput) {
  TWalkBench bench;
  TZarizeni& outputs = bench.Place(1, ikDO, 8);
  outputs.Points[2].Scada = true;
  outputs.Points[2].Caption = "Hall light";
  const int32_t ref = TWalkBench::Ref(1, 2);
  TEventAction& action = TWalkBench::Action(bench.Event(), et_SA_IMP_D, ref);
  action.Param1 = 3000;
  action.Delay = 1500;
  ASSERT_TRUE(bench.Walk());
  EXPECT_EQ(bench.MainTable(), (std::vector<int>{fbBo32, fbBo32, fbBoBo, fbBo1}));
  EXPECT_EQ(bench.TailTable(), (std::vector<int>{fbSA, fbBoBo}));
  // Block numbers follow neither table: index 3 is the tail's first entry although the main table
  // holds four. The three blocks of the command come first, then the output's own.
  const TUsedIO& sa = bench.Block(3);
  ASSERT_EQ(sa.FBType, fbSA);
  const TUsedIO& pulse = bench.Block(0);
  const TUsedIO& delay = bench.Block(1);
  const TUsedIO& command = bench.Block(2);
  for (const TUsedIO* b : {&pulse, &delay, &command}) {
    EXPECT_EQ(b->IOAddress, ref);
    EXPECT_EQ(b->Name, "");
    EXPECT_EQ(bench.U32(*b, 0), bench.Trigger(0));
  }
  EXPECT_EQ(bench.U32(pulse, 4), 3000u);
  // The pulse time lands at byte 1 of the switch block and the delay at byte 5, so the two 32-bit
  // values lie side by side without overlapping.
  EXPECT_EQ(bench.U32(pulse, 8), bench.BlockByte(sa, 1));
  EXPECT_EQ(pulse.ScadaPublish, 1);
  EXPECT_EQ(pulse.ScadaName, "Hall light");
  EXPECT_EQ(pulse.HWAddress, ref);
  EXPECT_EQ(bench.U32(delay, 4), 1500u);
  EXPECT_EQ(bench.U32(delay, 8), bench.BlockByte(sa, 5));
  EXPECT_EQ(delay.ScadaPublish, 0);
  EXPECT_EQ(bench.U32(command, 4), bench.BlockBit(sa, 0, 7));
}

TEST(PointCommands, TwoActionsShareTheSwitchBlock) {
  TWalkBench bench;
  bench.Place(1, ikDO, 8);
  const int32_t ref = TWalkBench::Ref(1, 0);
  TMasterEventList& event = bench.Event();
  TWalkBench::Action(event, et_SA_ON, ref);
  // The second action adds a delay and a command block but no second fbSA, so both commands must
  // write into the block the first action made.
  TWalkBench::Action(event, et_SA_OFF_D, ref).Delay = 90;
  ASSERT_TRUE(bench.Walk());
  EXPECT_EQ(bench.MainTable(), (std::vector<int>{fbBoBo, fbBo32, fbBoBo, fbBo1}));
  EXPECT_EQ(bench.TailTable(), (std::vector<int>{fbSA, fbBoBo}));
  const TUsedIO& sa = bench.Block(1);
  EXPECT_EQ(bench.U32(bench.Block(0), 4), bench.BlockBit(sa, 0, 0));
  EXPECT_EQ(bench.U32(bench.Block(4), 4), bench.BlockBit(sa, 0, 5));
}

// Command bits are counted across the bytes of the dimmer block: bit 14 is byte 1, bit 6. Commands
// with a level also get an fbBo32 in front, which shifts the later blocks by one.
TEST(PointCommands, DimmerCommandBitsLevelsAndNames) {
  struct TCase {
    int Command;
    int Bit;
    bool Level;
    const char* Name;
  };
  for (const TCase c : {TCase{et_DMR_ON, 1, false, "et_DMR_ONE && et_DMR_STEP : et_DMR_ON"},
                        TCase{et_DMR_LEVEL, 8, true, "et_DMR_ONE && et_DMR_STEP : et_DMR_LEVEL"},
                        TCase{et_DMR_RSTEP, 14, true, "et_DMR_ONE && et_DMR_STEP : et_DMR_RSTEP"},
                        TCase{et_DMR_TOFF, 11, false, "et_DMR_ONE && et_DMR_STEP : et_DMR_TOFF"}}) {
    SCOPED_TRACE(c.Name);
    TWalkBench bench;
    bench.Place(2, ikAO, 4);
    const int32_t ref = TWalkBench::Ref(2, 1);
    TWalkBench::Action(bench.Event(), c.Command, ref).Level = 55.0f;
    ASSERT_TRUE(bench.Walk());
    std::vector<int> main{fbBoBo, fbBo1};
    if (c.Level) main.insert(main.begin(), fbBo32);
    EXPECT_EQ(bench.MainTable(), main);
    EXPECT_EQ(bench.TailTable(), (std::vector<int>{fbDMR, fbReRe}));
    const std::size_t at = c.Level ? 1 : 0;
    const TUsedIO& command = bench.Block(at);
    const TUsedIO& dmr = bench.Block(at + 1);
    ASSERT_EQ(dmr.FBType, fbDMR);
    EXPECT_EQ(command.Name, c.Name);
    EXPECT_EQ(command.IOAddress, ref);
    EXPECT_EQ(bench.U32(command, 4), bench.BlockBit(dmr, c.Bit / 8, c.Bit % 8));
    if (c.Level) {
      const TUsedIO& level = bench.Block(0);
      // 55.0f is 0x425C0000, stored low byte first.
      EXPECT_EQ(bench.Bytes(level, 4, 4), (std::vector<uint8_t>{0x00, 0x00, 0x5C, 0x42}));
      EXPECT_EQ(bench.U32(level, 8), bench.BlockByte(dmr, 30));
    }
  }
}

TEST(PointCommands, AnalogOutputTakesNoDimmerCommandButKeepsTheCondition) {
  TWalkBench bench;
  bench.Place(0, ikDI, 8, paX, 10);
  TZarizeni& outputs = bench.Place(2, ikAO, 4);
  const int32_t ref = TWalkBench::Ref(2, 0);
  const TIOAddress address = TIOAddress::FromFileValue(ref);
  // This block must exist before the walk: it is what makes the output an analog one here, so the
  // dimmer command and its level produce no blocks.
  ASSERT_NE(MakeDMR2Block(&bench.Program, &outputs, &address, ""), nullptr);
  TEventAction& action = TWalkBench::Action(bench.Event(), et_DMR_LEVEL, ref);
  action.UseCondition = true;
  action.ConditionIO = TWalkBench::Ref(0, 0);
  ASSERT_TRUE(bench.Walk());
  EXPECT_EQ(bench.MainTable(), (std::vector<int>{fbIFBO, fbBo1}));
  EXPECT_EQ(bench.TailTable(), (std::vector<int>{fbDMR2, fbReRe}));
}

TEST(PointCommands, RefusedOutputBlockFailsTheRun) {
  // Room for the command block only.
  TWalkBench bench(1);
  bench.Place(1, ikDO, 8);
  TWalkBench::Action(bench.Event("Door"), et_SA_ON, TWalkBench::Ref(1, 0));
  EXPECT_FALSE(bench.Walk());
  // The command block made before the refusal stays in the list; the failure shows in Walk's
  // result and in the refusal text, which names the event.
  EXPECT_EQ(bench.Types(), std::vector<int>{fbBoBo});
  EXPECT_NE(bench.Program.Refusal.find("Event \"Door\": No room for the SA"), std::string::npos);
}

}  // namespace
