/*
 * Checks the builder of the two group block types, which fills the data image, gives a fixed set
 * of slots their starting instruction lists and reserves a run of labels. The program's label
 * counter is shared, so each new block stores the counter's value as its first label and moves it
 * on, by 8 for one type and 16 for the other. Asking again with the same type and name returns the
 * existing block and reserves nothing.
 */
#include <gtest/gtest.h>

#include "BuilderBench.h"

namespace {

TInstrukce LoadOne() { return TInstrukce{.Op = 1, .Kind = 0x108, .Operand = 1}; }
// The operand is the address of a byte inside the given block, so the block must exist before the
// expected lists can be written.
TInstrukce Load32(const TBuilderBench& bench, const TUsedIO& block, int offset) {
  return TInstrukce{.Op = 1, .Kind = 12, .Operand = static_cast<int32_t>(bench.BlockByte(block, offset))};
}

TEST(GroupBuilder, SwitchGroupDataAndSlots) {
  TBuilderBench bench;
  TUsedIO* g = MakeGroupBlock(fbB_GRP, &bench.Program, "GRP_SA0");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(bench.MainTable(), std::vector<int>{fbB_GRP});
  EXPECT_EQ(g->IOAddress, -1);
  // Bytes 1 to 4 hold 0x1388 = 5000, low byte first. Bytes 10 to 13 hold 100, the first reserved
  // label, and the counter ends at 108.
  EXPECT_EQ(bench.Bytes(*g, 0, 14),
            (std::vector<uint8_t>{0, 0x88, 0x13, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0}));
  const TInstrukceList pulse{Load32(bench, *g, 1), LoadOne()};
  const TInstrukceList delay{Load32(bench, *g, 5), LoadOne()};
  const std::vector<TInstrukceList> slots = {{LoadOne()}, {LoadOne()}, {LoadOne()}, pulse, delay,
                                             delay,       delay,       delay,       {Load32(bench, *g, 1)}};
  for (std::size_t s = 0; s < slots.size(); ++s) {
    SCOPED_TRACE(s);
    ASSERT_TRUE(g->GroupLists[s].has_value());
    EXPECT_EQ(*g->GroupLists[s], slots[s]);
  }
  for (std::size_t s = 9; s < kGroupListSlots; ++s) EXPECT_FALSE(g->GroupLists[s].has_value()) << s;
  EXPECT_EQ(bench.Program.NextLabel, 108);
}

TEST(GroupBuilder, DimmerGroupDataAndSlots) {
  TBuilderBench bench;
  // Two different bytes show that the label is stored low byte first.
  bench.Program.NextLabel = 0x1234;
  TUsedIO* g = MakeGroupBlock(fbA_GRP, &bench.Program, "GRP_DMR3");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(bench.Bytes(*g, 39, 4), (std::vector<uint8_t>{0x34, 0x12, 0, 0}));
  EXPECT_EQ(bench.Bytes(*g, 0, 39), std::vector<uint8_t>(39, 0));
  for (std::size_t s = 0; s < kGroupListSlots; ++s) {
    SCOPED_TRACE(s);
    // Slot 8 is left out in the middle, so 16 of the slots 0 to 16 are filled.
    const bool present = s <= 16 && s != 8;
    ASSERT_EQ(g->GroupLists[s].has_value(), present);
    if (present) {
      EXPECT_EQ(*g->GroupLists[s], TInstrukceList{LoadOne()});
    }
  }
  EXPECT_EQ(bench.Program.NextLabel, 0x1234 + 16);
}

TEST(GroupBuilder, OneOfEachReservesTwentyFourLabelsAndIsFoundByName) {
  TBuilderBench bench;
  TUsedIO* b = MakeGroupBlock(fbB_GRP, &bench.Program, "GRP_SA0");
  TUsedIO* a = MakeGroupBlock(fbA_GRP, &bench.Program, "GRP_DMR0");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(bench.Program.NextLabel, 100 + 24);
  // The first block took labels 100 to 107, so the second starts at 108 and ends at 123.
  EXPECT_EQ(bench.U32(*a, 39), 108u);
  struct TCase {
    int Type;
    const char* Name;
    TUsedIO* Expected;  // null: a new block
  };
  // Type and exact spelling must both match; a change of case or type gives a new block. Adding
  // blocks must not move earlier ones, as the pointers are compared.
  const TCase cases[] = {
      {fbB_GRP, "GRP_SA0", b}, {fbA_GRP, "GRP_DMR0", a}, {fbB_GRP, "grp_sa0", nullptr}, {fbA_GRP, "GRP_SA0", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::size_t before = bench.Program.FBList.size();
    TUsedIO* found = MakeGroupBlock(c.Type, &bench.Program, c.Name);
    ASSERT_NE(found, nullptr);
    if (c.Expected)
      EXPECT_EQ(found, c.Expected);
    else
      EXPECT_EQ(bench.Program.FBList.size(), before + 1);
  }
}

// A wrong type or a null program gives null without refusing the run, unlike a full table.
TEST(GroupBuilder, OtherTypesAreNoGroup) {
  TBuilderBench bench;
  EXPECT_EQ(MakeGroupBlock(fbSA, &bench.Program, "GRP_SA0"), nullptr);
  EXPECT_EQ(MakeGroupBlock(fbB_GRP, nullptr, "GRP_SA0"), nullptr);
  EXPECT_TRUE(bench.Program.FBList.empty());
  EXPECT_FALSE(RunRefused(bench.Program));
}

}  // namespace
