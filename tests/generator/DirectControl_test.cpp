/*
 * Checks the two passes that let hardware inputs drive outputs: MakeDirectControlCode, which
 * handles the module points, and MakeEndCode, which collects instruction lists left on the SA
 * blocks. Depending on the output, the first emits instructions under its label, links the input
 * to an existing block, or makes a dimmer. Both take the same inputs structure, whose pointers
 * lead to the bench's program, code size and scratch counter, so figures carry over from one pass
 * to the next. The tests compare whole instruction lists, block tables and those running totals.
 */
#include <gtest/gtest.h>

#include "BuilderBench.h"
#include "generator/passes/DirectControl.h"

namespace {

constexpr uint16_t kModule = 0x0201;

struct TDirectBench : TBuilderBench {
  THardwareList Modules;
  uint32_t CodeSize = 0x1C400;
  uint16_t Scratch = 0;
  std::vector<std::string> Warnings;
  bool HD = false;
  bool NoSys = false;

  explicit TDirectBench(int32_t maxFB = 3000) : TBuilderBench(true, false, maxFB) {}

  // A module of the type whose input and output groups are placed in the image and in use.
  THardware_Module& Module(int32_t type, int input, int output, int points = 2) {
    // Each further module gets the next identifier, so the point keys of two modules in one bench
    // cannot collide.
    Modules.push_back(std::make_unique<THardware_Module>(0, 1, static_cast<uint16_t>(kModule + Modules.size())));
    THardware_Module& m = *Modules.back();
    m.TypeCode = type;
    m.Groups[static_cast<std::size_t>(input)] = Group(ikDI, points, paX, 40);
    // Types 3101 and 3114 get analog outputs, the others digital ones. The input bits start at
    // byte 40 of X and the outputs at byte 60 of Y, the addresses the expected pointers use.
    m.Groups[static_cast<std::size_t>(output)] = Group(type == 3101 || type == 3114 ? ikAO : ikDO, points, paY, 60);
    return m;
  }
  TDirectControlInputs Inputs() {
    TDirectControlInputs in;
    in.Program = &Program;
    // Pointers, not copies: modules and settings changed before the call are seen, and the updated
    // counters can be read from the bench afterwards.
    in.Modules = &Modules;
    in.CodeSize = &CodeSize;
    in.Scratch = &Scratch;
    in.HDMode = HD;
    in.NoSysButton = NoSys;
    in.Warn = [this](const std::string& w) { Warnings.push_back(w); };
    return in;
  }
  bool Direct() { return MakeDirectControlCode(Inputs()); }
  bool End() { return MakeEndCode(Inputs()); }
  TUsedIO* Named(int type, const std::string& name) { return FindBlock(&Program, type, nullptr, name); }
  // The same number a block carries as its IOAddress, so it can find the block belonging to an
  // output point.
  static int32_t Key(const THardware_Module& m, int group, int io) {
    return TIOAddress::Make(m.ModuleID, static_cast<uint8_t>(group), static_cast<uint8_t>(io)).FileValue();
  }
};

TInstrukce Op(int op, uint32_t pointer) { return TInstrukce{.Op = op, .Kind = 0x400, .Operand = static_cast<int32_t>(pointer)}; }
// This instruction is told apart by its scratch offset; its operand stays -1.
TInstrukce Let(int16_t scratch) { return TInstrukce{.Op = 4, .Kind = 0, .Operand = -1, .Scratch = scratch}; }

TEST(DirectControl, SwitchOutputsWithoutABlockGetTheirCode) {
  TDirectBench bench;
  bench.Module(3119, 0, 1);
  ASSERT_TRUE(bench.Direct());
  TUsedIO* label = bench.Named(fbcai, "{CAI for direct control HW}");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(bench.TailTable(), std::vector<int>{fbcai});
  // Four instructions for each point. The input bit is used once and the output bit twice, and
  // every point takes a scratch offset of its own.
  const TInstrukceList want = {Op(1, bench.Bit(paX, 40, 0)), Let(0), Op(9, bench.Bit(paY, 60, 0)), Op(2, bench.Bit(paY, 60, 0)),
                               Op(1, bench.Bit(paX, 40, 1)), Let(1), Op(9, bench.Bit(paY, 60, 1)), Op(2, bench.Bit(paY, 60, 1))};
  EXPECT_EQ(label->Code1, want);
  EXPECT_EQ(bench.Scratch, 2);
  // The label counts 6 bytes and each instruction 4, so two points add 6 + 8 * 4 = 38.
  EXPECT_EQ(bench.CodeSize, 0x1C400u + 6 + 8 * 4);
}

TEST(DirectControl, SwitchesTogetherSkipTheCodeAloneNot) {
  struct TCase {
    bool HD, NoSys;
    std::size_t Instructions;
  };
  // Only both switches together suppress the code. The label is made in all three cases, so its
  // presence alone says nothing.
  for (const TCase c : {TCase{true, true, 0}, TCase{true, false, 8}, TCase{false, true, 8}}) {
    SCOPED_TRACE(c.HD * 2 + c.NoSys);
    TDirectBench bench;
    bench.HD = c.HD;
    bench.NoSys = c.NoSys;
    bench.Module(3119, 0, 1);
    ASSERT_TRUE(bench.Direct());
    TUsedIO* label = bench.Named(fbcai, "{CAI for direct control HW}");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Code1.size(), c.Instructions);
  }
}

TEST(DirectControl, SwitchOutputWithAnSALinksItsInputToTheBlock) {
  TDirectBench bench;
  THardware_Module& m = bench.Module(3151, 0, 1);
  // The block belongs to point 1 only; point 0 stays without one and takes the path with plain
  // code.
  const TIOAddress ref = TIOAddress::FromFileValue(TDirectBench::Key(m, 1, 1));
  TUsedIO* sa = MakeSABlock(&bench.Program, m.Groups[1].get(), &ref, "", false);
  ASSERT_NE(sa, nullptr);
  ASSERT_TRUE(bench.Direct());
  EXPECT_EQ(bench.MainTable(), std::vector<int>{fbBoBo});
  EXPECT_EQ(bench.Named(fbcai, "{CAI for direct control HW}")->Code1.size(), 4u);  // point 0 only
  ASSERT_EQ(bench.Program.FBList.size(), 4u);  // SA, its copy block, the label, the link
  const TUsedIO& link = bench.Program.FBList[3];
  // The link carries the output's key. It copies the input bit into bit 2 of the SA's first byte,
  // so the block, not direct code, decides on the output.
  EXPECT_EQ(link.IOAddress, ref.FileValue());
  EXPECT_EQ(bench.U32(link, 0), bench.Bit(paX, 40, 1));
  EXPECT_EQ(bench.U32(link, 4), bench.BlockBit(*sa, 0, 2));
  // Only point 0 used a scratch offset; a linked point needs none.
  EXPECT_EQ(bench.Scratch, 1);
}

TEST(DirectControl, DimmerOutputs) {
  TDirectBench bench;
  THardware_Module& m = bench.Module(3101, 1, 2);
  const TIOAddress first = TIOAddress::FromFileValue(TDirectBench::Key(m, 2, 0));
  // This makes point 0 an output that already has its block, which the pass must leave alone.
  ASSERT_NE(MakeDMR2Block(&bench.Program, m.Groups[2].get(), &first, ""), nullptr);
  ASSERT_TRUE(bench.Direct());
  // Point 0 is an analog output: nothing; point 1 gets a new dimmer with its companion.
  EXPECT_EQ(bench.TailTable(), (std::vector<int>{fbDMR2, fbReRe, fbcai, fbDMR, fbReRe}));
  const int32_t second = TDirectBench::Key(m, 2, 1);
  TUsedIO* dmr = FindBlock(&bench.Program, fbDMR, &second, "");
  ASSERT_NE(dmr, nullptr);
  // A dimmer takes two instructions and no scratch offset: load the input bit, then set bit 4 of
  // the block's byte 1.
  const TInstrukceList want = {Op(1, bench.Bit(paX, 40, 1)), Op(12, bench.BlockBit(*dmr, 1, 4))};
  EXPECT_EQ(bench.Named(fbcai, "{CAI for direct control HW}")->Code1, want);
}

TEST(DirectControl, MissingPointEndsTheGroupDisabledOneIsSkipped) {
  TDirectBench bench;
  THardware_Module& m = bench.Module(3120, 0, 1, 8);
  // An absent point is passed over, whereas point 5 without data ends the loop, so points 6 and 7
  // get nothing although they are intact.
  m.Groups[1]->Points[2].Absent = true;
  m.Groups[1]->Points[5].Data.Reset();
  ASSERT_TRUE(bench.Direct());
  const TInstrukceList& code = bench.Named(fbcai, "{CAI for direct control HW}")->Code1;
  ASSERT_EQ(code.size(), 4u * 4);  // points 0, 1, 3 and 4
  // Entry 8 opens the third group of four, which belongs to point 3 because point 2 was skipped.
  // Input and output keep the same point number.
  EXPECT_EQ(code[8], Op(1, bench.Bit(paX, 40, 3)));
  EXPECT_EQ(code[12], Op(1, bench.Bit(paX, 40, 4)));
}

TEST(DirectControl, UnreadableInputBitIsSkipped) {
  struct TCase {
    const char* Name;
    std::function<void(TZarizeni&)> Spoil;
    std::size_t Instructions;
  };
  const std::vector<TCase> cases = {
      {"unused", [](TZarizeni& g) { g.Used = false; }, 0},
      {"not in the image", [](TZarizeni& g) { g.Address = -1; }, 0},
      {"fewer points", [](TZarizeni& g) { g.Count = 1; }, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDirectBench bench;
    THardware_Module& m = bench.Module(3119, 0, 1);
    c.Spoil(*m.Groups[0]);
    ASSERT_TRUE(bench.Direct());
    EXPECT_EQ(bench.Named(fbcai, "{CAI for direct control HW}")->Code1.size(), c.Instructions);
    // One warning for each point skipped: both when the whole group is unreadable, one when only
    // the second input is out of range. The run itself still succeeds.
    EXPECT_EQ(bench.Warnings.size(), c.Instructions ? 1u : 2u);
  }
}

TEST(DirectControl, RefusedBlocksFailTheRun) {
  {
    // With no room for blocks even the label is refused, and the refusal text has to name it.
    TDirectBench bench(0);
    EXPECT_FALSE(bench.Direct());
    EXPECT_NE(bench.Program.Refusal.find("{CAI for direct control HW}"), std::string::npos);
  }
  {
    // A dimmer point without analog-output settings.
    TDirectBench bench;
    THardware_Module& m = bench.Module(3114, 0, 1);
    // The group is still analog but its first point now holds digital settings, so no dimmer can
    // be made from it.
    m.Groups[1]->Points[0].Data.Emplace<TDataDO>();
    EXPECT_FALSE(bench.Direct());
    EXPECT_TRUE(RunRefused(bench.Program));
  }
}

TEST(EndCode, GathersTheSwitchBlocksListsUnderOneLabel) {
  TDirectBench bench;
  // These outputs belong to no module in the list, which stays empty: the end pass works from the
  // program's blocks alone.
  auto outputs = TBuilderBench::Group(ikDO, 8, paY, 60);
  std::vector<TUsedIO*> sa;
  for (int io = 0; io < 3; ++io) {
    const TIOAddress ref = TIOAddress::Make(7, 1, static_cast<uint8_t>(io));
    sa.push_back(MakeSABlock(&bench.Program, outputs.get(), &ref, "", false));
  }
  const TInstrukce a{.Op = 1, .Kind = 0x400, .Operand = 11};
  const TInstrukce b{.Op = 10, .Kind = 0x400, .Operand = 12};
  const TInstrukce c{.Op = 1, .Kind = 0x400, .Operand = 13};
  // The three blocks cover a first list, a second list and a first list on a block with a heat
  // source, each ending in a different target bit.
  sa[0]->Gather1 = {a, b};
  sa[1]->Gather2 = {c};
  sa[2]->Gather1 = {c};
  sa[2]->HeatSource = 1;
  sa[2]->HeatSourceTime = 9000;
  bench.Scratch = 5;
  // Read before the call, because the collector takes the next free byte and the pass then moves
  // this position on.
  const uint16_t used = bench.Program.ui_PTR_NoREM;
  ASSERT_TRUE(bench.End());
  const int32_t collector = bench.Program.IndxDataSpaceNoREM + used;
  // The whole byte is marked as taken, although only its bit 0 is written.
  EXPECT_EQ(bench.Program.HardMap[static_cast<std::size_t>(collector)], 0xFF);
  const uint32_t gathered = bench.Bit(paR, static_cast<uint32_t>(collector), 0);
  TUsedIO* end = bench.Named(fbcai, "{CAI for end direc code}");
  ASSERT_NE(end, nullptr);
  auto d = [&](int i, int bit) { return bench.BlockBit(*sa[static_cast<std::size_t>(i)], 0, bit); };
  // First lists go to Code1 and also write the collector bit. The block with a heat source
  // receives its result in bit 4 instead of bit 0. Scratch offsets follow the blocks, so 6 is
  // absent here: it went to the second block.
  EXPECT_EQ(end->Code1, (TInstrukceList{a, b, Let(5), Op(2, d(0, 0)), Op(2, gathered), c, Let(7), Op(2, d(2, 4)),
                                        Op(2, gathered)}));
  // A second list goes to Code2, writes bit 1 of its block and leaves the collector alone. The new
  // instructions are thus 3 + 2 + 3 = 8.
  EXPECT_EQ(end->Code2, (TInstrukceList{c, Let(6), Op(2, d(1, 1))}));
  // The lists are moved, not copied, so the same instructions cannot be emitted twice.
  for (TUsedIO* s : sa) {
    EXPECT_TRUE(s->Gather1.empty());
    EXPECT_TRUE(s->Gather2.empty());
  }
  TUsedIO* heat = bench.Named(fbBo32, "HEAT - copper ON");
  ASSERT_NE(heat, nullptr);
  EXPECT_EQ(heat->RegisterAddress(), collector + 1);  // right after the collector byte
  // The block takes the collector bit as its source, the block's heat time as its value and byte 5
  // of the third SA as its target.
  EXPECT_EQ(bench.U32(*heat, 0), gathered);
  EXPECT_EQ(bench.U32(*heat, 4), 9000u);
  EXPECT_EQ(bench.U32(*heat, 8), bench.BlockByte(*sa[2], 5));
  EXPECT_EQ(bench.MainTable(), std::vector<int>{fbBo32});
  // The label and eight new instructions; the moved ones were counted where they were made.
  EXPECT_EQ(bench.CodeSize, 0x1C400u + 6 + 8 * 4);
}

TEST(EndCode, ScratchOffsetsFollowCreationOrder) {
  TDirectBench bench;
  bench.Module(3119, 0, 1);
  auto outputs = TBuilderBench::Group(ikDO, 8, paY, 80);
  // Module 9 is not the bench's module, so this block matches neither of its outputs and both
  // still get direct code.
  const TIOAddress ref = TIOAddress::Make(9, 1, 0);
  TUsedIO* sa = MakeSABlock(&bench.Program, outputs.get(), &ref, "", false);
  sa->Gather1 = {TInstrukce{.Op = 1, .Kind = 0x400, .Operand = 1}};
  ASSERT_TRUE(bench.Direct());
  ASSERT_TRUE(bench.End());
  // Entries 1 and 5 are the scratch instructions of the two points. The end pass continues with 2
  // instead of starting again at 0, which would share a place with the first point.
  EXPECT_EQ(bench.Named(fbcai, "{CAI for direct control HW}")->Code1[1].Scratch, 0);
  EXPECT_EQ(bench.Named(fbcai, "{CAI for direct control HW}")->Code1[5].Scratch, 1);
  EXPECT_EQ(bench.Named(fbcai, "{CAI for end direc code}")->Code1[1].Scratch, 2);
  EXPECT_EQ(bench.Scratch, 3);
}

TEST(EndCode, FullSpaceForTheCollectorFailsTheRun) {
  TDirectBench bench;
  // No byte is left for the collector. It is requested even though no SA block exists here, so the
  // pass must fail and name it.
  bench.Program.ui_PTR_NoREM = static_cast<uint16_t>(bench.Program.LenDataSpaceNoREM);
  EXPECT_FALSE(bench.End());
  EXPECT_NE(bench.Program.Refusal.find("collector byte"), std::string::npos);
}

}  // namespace
