/*
 * Runs the event action walk over actions that address a group of outputs and compares the blocks
 * it builds with expected types, names and pointers. Each test makes a fresh bench, adds actions
 * to an event, calls Walk and then reads the program's blocks by index. A group block has to exist
 * before a command can point into it, so it comes first in the list, followed by value copies,
 * then command links, with fbBo1 closing the event.
 */
#include <gtest/gtest.h>

#include "ActionWalkBench.h"

namespace {

// With this bit set, the action's address field is read as a group number counted from 1, so 3
// leads to the block named GRP_SA2.
int GroupCode(int command) { return command | EventGroupFormBit; }

// The pulse length and the delay reach the group as two value copies, to its bytes 1 and 5, and
// both copies stand ahead of the link that sets the command bit.
TEST(GroupCommands, PulseWithDelayOnABinaryGroup) {
  TWalkBench bench;
  TEventAction& action = TWalkBench::Action(bench.Event(), GroupCode(et_SA_IMP_D), 3);
  action.Param1 = 2000;
  action.Delay = 500;
  ASSERT_TRUE(bench.Walk());
  ASSERT_EQ(bench.Types(), (std::vector<int>{fbB_GRP, fbBo32, fbBo32, fbBoBo, fbBo1}));
  EXPECT_EQ(bench.MainTable(), bench.Types());
  const TUsedIO& group = bench.Block(0);
  EXPECT_EQ(group.Name, "GRP_SA2");
  struct TRow {
    std::size_t Index;
    const char* Name;
    int32_t IO;
    uint32_t Value;
    uint32_t Out;
  };
  for (const TRow r : {TRow{1, "", 3, 2000, bench.BlockByte(group, 1)}, TRow{2, "", 3, 500, bench.BlockByte(group, 5)}}) {
    SCOPED_TRACE(r.Index);
    const TUsedIO& b = bench.Block(r.Index);
    EXPECT_EQ(b.Name, r.Name);
    EXPECT_EQ(b.IOAddress, r.IO);
    EXPECT_EQ(bench.U32(b, 0), bench.Trigger(0));
    EXPECT_EQ(bench.U32(b, 4), r.Value);
    EXPECT_EQ(bench.U32(b, 8), r.Out);
  }
  const TUsedIO& command = bench.Block(3);
  EXPECT_EQ(command.Name, "GRP_SA2");
  EXPECT_EQ(command.IOAddress, -1);
  EXPECT_EQ(bench.U32(command, 0), bench.Trigger(0));
  EXPECT_EQ(bench.U32(command, 4), bench.BlockBit(group, 0, 7));
}

TEST(GroupCommands, CommandBitsOfLightingAndBinaryGroups) {
  struct TCase {
    int Command;
    int32_t Group;
    const char* Name;
    int Byte;
    int Bit;
  };
  for (const TCase c : {TCase{et_DMR_STEP, 1, "GRP_DMR0", 1, 5}, TCase{et_DMR_ON, 7, "GRP_DMR6", 0, 1},
                        TCase{et_DMR_RSTEP, 2, "GRP_DMR1", 1, 6}, TCase{et_SA_OFF, 1, "GRP_SA0", 0, 1}}) {
    SCOPED_TRACE(c.Name);
    TWalkBench bench;
    TWalkBench::Action(bench.Event(), GroupCode(c.Command), c.Group).Level = 40.0f;
    ASSERT_TRUE(bench.Walk());
    // No value block carries a level or a plain switch command to a group.
    ASSERT_EQ(bench.Types().size(), 3u);
    const TUsedIO& group = bench.Block(0);
    EXPECT_EQ(group.Name, c.Name);
    // Character 4 is the first after "GRP_": D for a lighting group, S for a binary one.
    EXPECT_EQ(group.FBType, c.Name[4] == 'D' ? fbA_GRP : fbB_GRP);
    EXPECT_EQ(bench.U32(bench.Block(1), 4), bench.BlockBit(group, c.Byte, c.Bit));
  }
}

// The group block is found by its name, so two commands add two links but no second fbB_GRP.
TEST(GroupCommands, ExistingGroupBlockIsUsedAgain) {
  TWalkBench bench;
  TUsedIO* group = MakeGroupBlock(fbB_GRP, &bench.Program, "GRP_SA0");
  TMasterEventList& event = bench.Event();
  TWalkBench::Action(event, GroupCode(et_SA_ON), 1);
  TWalkBench::Action(event, GroupCode(et_SA_TRG), 1);
  ASSERT_TRUE(bench.Walk());
  EXPECT_EQ(bench.Types(), (std::vector<int>{fbB_GRP, fbBoBo, fbBoBo, fbBo1}));
  EXPECT_EQ(bench.U32(bench.Block(2), 4), bench.BlockBit(*group, 0, 2));
}

// The delay copy hangs directly on the trigger; the command link hangs on the condition block's
// result at byte 10, bit 0.
TEST(GroupCommands, ConditionWaitsOnlyForTheCommandBit) {
  TWalkBench bench;
  bench.Place(0, ikDI, 8, paX, 10);
  TMasterEventList& event = bench.Event();
  TEventAction& action = TWalkBench::Action(event, GroupCode(et_SA_ON_D), 2);
  action.Delay = 800;
  action.UseCondition = true;
  action.ConditionIO = TWalkBench::Ref(0, 1);
  ASSERT_TRUE(bench.Walk());
  ASSERT_EQ(bench.Types(), (std::vector<int>{fbB_GRP, fbBo32, fbIFBO, fbBoBo, fbBo1}));
  EXPECT_EQ(bench.U32(bench.Block(1), 0), bench.Trigger(0));
  EXPECT_EQ(bench.U32(bench.Block(2), 0), bench.Trigger(0));
  EXPECT_EQ(bench.U32(bench.Block(3), 0), bench.BlockBit(bench.Block(2), 10, 0));
  EXPECT_EQ(bench.U32(bench.Block(3), 4), bench.BlockBit(bench.Block(0), 0, 4));
  EXPECT_TRUE(event.ConditionalAction);
}

TEST(GroupCommands, OneButtonDimmingAndOtherCommandsGiveNothing) {
  for (int command : {int{et_DMR_ONE}, int{et_TIM_STA}, 0}) {
    SCOPED_TRACE(command);
    TWalkBench bench;
    TWalkBench::Action(bench.Event(), GroupCode(command), 1);
    ASSERT_TRUE(bench.Walk());
    EXPECT_EQ(bench.Types(), std::vector<int>{fbBo1});
  }
}

// With room for no blocks, the group block itself is refused, and the text must name both event
// and group.
TEST(GroupCommands, RefusedGroupBlockFailsTheRun) {
  TWalkBench bench(0);
  TWalkBench::Action(bench.Event("Lights"), GroupCode(et_SA_ON), 1);
  EXPECT_FALSE(bench.Walk());
  EXPECT_TRUE(bench.Program.FBList.empty());
  EXPECT_NE(bench.Program.Refusal.find("Event \"Lights\""), std::string::npos);
  EXPECT_NE(bench.Program.Refusal.find("GRP_SA0"), std::string::npos);
}

}  // namespace
