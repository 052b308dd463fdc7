/*
 * Checks the builder that puts a compare block between a trigger and an action. The group kind
 * found at the action's condition address decides the block type, the input address and the width
 * of the compared value. The builder then returns the bit address of the block's result, which
 * replaces the trigger. Where there is nothing to compare, it returns the trigger unchanged, and
 * where a block is refused, it returns no value. Callers must keep these three outcomes apart.
 */
#include <gtest/gtest.h>

#include "BuilderBench.h"

namespace {

// The bench's module and the condition addresses share this number; a condition with another one
// finds no module.
constexpr uint16_t kModule = 0x0102;
constexpr uint32_t kTrigger = 0x00123457;
constexpr uint32_t kRBase = 24576;
// Register of the first block made in a fresh bench. Result addresses count from here, so each
// case needs a bench of its own.
constexpr int32_t kFirst = 17112;

struct TConditionBench : TBuilderBench {
  THardwareList Modules;
  THardware_Module* Module;

  TConditionBench() {
    Modules.push_back(std::make_unique<THardware_Module>(0, 1, kModule));
    // The list owns the module through a unique_ptr, so this pointer lives as long as the bench.
    Module = Modules.back().get();
  }
  // Puts a group of eight points into a slot, replacing what was there. The module owns the group,
  // so the returned reference is good until the slot is filled again.
  TZarizeni& Place(int slot, int kind, int area, int32_t address, bool used = true) {
    Module->Groups[static_cast<std::size_t>(slot)] = Group(kind, 8, area, address);
    Module->Groups[static_cast<std::size_t>(slot)]->Used = used;
    return *Module->Groups[static_cast<std::size_t>(slot)];
  }
  std::optional<uint32_t> Make(const TEventAction& action, const std::string& text = "") {
    return MakeConditionBlock(&Program, &action, &Modules, kTrigger, text);
  }
};

// Takes both a float and an integer operand, because the group kind decides which one is read.
// Cases can set the unused one to a misleading value, such as 7 beside 0.0f for a binary input.
TEventAction Condition(int slot, int io, int function, float value, int32_t valueInt) {
  TEventAction a;
  a.UseCondition = true;
  a.ConditionIO = TIOAddress::Make(kModule, static_cast<uint8_t>(slot), static_cast<uint8_t>(io)).FileValue();
  a.ConditionFunction = function;
  a.ConditionValue = value;
  a.ConditionValueInt = valueInt;
  return a;
}

TEST(ConditionBuilder, BlockByGroupKind) {
  struct TCase {
    const char* What;
    int Kind;
    int Area;
    int32_t Address;
    float Value;
    int32_t ValueInt;
    int Type;
    // Binary kinds give a bit address: byte 10, point 5 is 10 * 8 + 5 = 85. Analog kinds give a
    // byte address with four bytes per point: 200 + 5 * 4 = 220. Counters and timers use the
    // register after their recorded block, 20001, and the display index ignores the point.
    uint32_t In1;
    // Binary operands become 1 when above zero, so 0.5 gives 1 and -1.0 gives 0. Integers are cut
    // to the width of the block: 0x1FF leaves 0xFF, and 0x12345 leaves 0x2345, low byte first.
    std::vector<uint8_t> In2;  // from byte 8
    // The operator follows the operand and the result follows the operator. Operands of one, two
    // and four bytes from offset 8 put the operator at 9, 10 or 12.
    int Fce;                   // offset of the operator byte
    int Out;                   // offset of the result byte
  };
  // Point 5 of each group; the counter and timer blocks recorded at register 20000.
  const TCase cases[] = {
      {"binary input", ikDI, paX, 10, 0.5f, 0, fbIFBO, 10 * 8 + 5, {0x01}, 9, 10},
      {"binary input, value 0", ikDI, paX, 10, 0.0f, 7, fbIFBO, 10 * 8 + 5, {0x00}, 9, 10},
      {"binary output", ikDO, paY, 100, 1.0f, 0, fbIFBO, (8192 + 100) * 8 + 5, {0x01}, 9, 10},
      {"alarm group", ikAG, paR, 40, -1.0f, 0, fbIFBO, (kRBase + 40) * 8 + 5, {0x00}, 9, 10},
      {"user bit", ikBit, paY, 999, 1.0f, 0, fbIFBO, (kRBase + 17112) * 8 + 5, {0x01}, 9, 10},
      {"analog input", ikAI, paX, 200, 21.5f, 0, fbIF32, 200 + 20, {0x00, 0x00, 0xAC, 0x41}, 12, 13},
      {"second analog kind", ikAI2, paX, 200, 21.5f, 0, fbIF32, 200 + 20, {0x00, 0x00, 0xAC, 0x41}, 12, 13},
      {"analog output", ikAO, paY, 300, 1.0f, 0, fbIF32, 8192 + 300 + 20, {0x00, 0x00, 0x80, 0x3F}, 12, 13},
      {"thermometer", ikTHERM, paX, 240, -2.0f, 0, fbIF32, 240 + 20, {0x00, 0x00, 0x00, 0xC0}, 12, 13},
      {"display index", ikDispIndex, paY, 500, 0.0f, 0x1FF, fbIFSINT, kRBase + 500, {0xFF}, 9, 10},
      {"counter", ikCNTR, paR, -1, 0.0f, 0x12345, fbIFUI, kRBase + 20001, {0x45, 0x23}, 10, 11},
      {"timer", ikTIM, paR, -1, 0.0f, 45, fbIFTI, kRBase + 20001, {0xC8, 0xAF, 0x00, 0x00}, 12, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TConditionBench bench;
    TZarizeni& group = bench.Place(3, c.Kind, c.Area, c.Address);
    // Set for every kind, though only the counter and timer cases expect it in their input
    // address.
    group.Points[5].FBAddress = 20000;
    const auto result = bench.Make(Condition(3, 5, ifGreaterThan, c.Value, c.ValueInt));
    ASSERT_EQ(bench.Program.FBList.size(), 1u);
    const TUsedIO& block = bench.Program.FBList[0];
    EXPECT_EQ(block.FBType, c.Type);
    EXPECT_EQ(block.Name, "CO");
    EXPECT_EQ(block.IOAddress, -1);
    EXPECT_EQ(bench.MainTable(), std::vector<int>{c.Type});
    EXPECT_EQ(bench.U32(block, 0), kTrigger);
    EXPECT_EQ(bench.U32(block, 4), c.In1);
    EXPECT_EQ(bench.Bytes(block, 8, static_cast<int>(c.In2.size())), c.In2);
    EXPECT_EQ(bench.Byte(block, c.Fce), ifGreaterThan);
    ASSERT_TRUE(result.has_value());
    // The result is bit 0 of its byte, hence the plain factor of 8. For the binary input that is
    // (24576 + 17112 + 10) * 8 = 333584.
    EXPECT_EQ(*result, (kRBase + kFirst + static_cast<uint32_t>(c.Out)) * 8);
  }
}

TEST(ConditionBuilder, TimerSecondsBecomeMilliseconds) {
  TConditionBench bench;
  bench.Place(1, ikTIM, paR, -1).Points[0].FBAddress = 300;
  ASSERT_TRUE(bench.Make(Condition(1, 0, ifEqual, 0, 45)));
  EXPECT_EQ(bench.U32(bench.Program.FBList[0], 8), 45000u);
}

// Having no usable condition is not an error: the action keeps its plain trigger, no block is made
// and the run goes on.
TEST(ConditionBuilder, NoBlockLeavesTheTrigger) {
  struct TCase {
    const char* What;
    int Kind;
    bool Used;
    bool UseCondition;
    int Slot;  // the condition's group slot; the group sits in slot 2
  };
  const TCase cases[] = {
      {"no condition", ikDI, true, false, 2},
      {"unused group", ikDI, false, true, 2},
      {"keyboard", ikKEY, true, true, 2},
      {"card reader", ikCARD, true, true, 2},
      {"empty slot", ikDI, true, true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TConditionBench bench;
    bench.Place(2, c.Kind, paX, 10, c.Used);
    TEventAction action = Condition(c.Slot, 0, ifEqual, 1, 1);
    // The helper turns the condition on, so the case has to set its own choice afterwards.
    action.UseCondition = c.UseCondition;
    EXPECT_EQ(bench.Make(action), std::optional<uint32_t>(kTrigger));
    EXPECT_TRUE(bench.Program.FBList.empty());
    EXPECT_FALSE(RunRefused(bench.Program));
  }
  // A null action and a module number that is not in the list end the same way as an empty slot.
  TConditionBench bench;
  EXPECT_EQ(MakeConditionBlock(&bench.Program, nullptr, &bench.Modules, kTrigger, ""),
            std::optional<uint32_t>(kTrigger));
  TEventAction onMissingModule = Condition(2, 0, ifEqual, 1, 1);
  onMissingModule.ConditionIO = TIOAddress::Make(0x0777, 2, 0).FileValue();
  EXPECT_EQ(bench.Make(onMissingModule), std::optional<uint32_t>(kTrigger));
}

// A name alone is not enough: the bit compare stays unpublished and its name is dropped, while the
// other kinds publish when the text is not empty.
TEST(ConditionBuilder, PublishingNameMarksAllButTheBitCompare) {
  struct TCase {
    int Kind;
    const char* Text;
    uint8_t Publish;
  };
  const TCase cases[] = {
      {ikAI, "Temp_ok", 1}, {ikAI, "", 0}, {ikDI, "Door", 0}, {ikCNTR, "Count", 1}, {ikTIM, "Wait", 1}, {ikDispIndex, "Idx", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    TConditionBench bench;
    bench.Place(0, c.Kind, paX, 10);
    ASSERT_TRUE(bench.Make(Condition(0, 1, ifEqual, 1, 1), c.Text));
    const TUsedIO& block = bench.Program.FBList[0];
    EXPECT_EQ(block.ScadaPublish, c.Publish);
    EXPECT_EQ(block.ScadaName, c.Publish ? c.Text : "");
  }
}

// Seconds are multiplied by 1000 and must fit four bytes. 4294967 s gives 4294967000, just below
// 2^32 = 4294967296, and one second more does not fit. Negative values may go down to -2^31, so
// -2147483 s is kept and -2147484 s is refused.
TEST(ConditionBuilder, TimerValuesThatLeaveThirtyTwoBitsAreRefused) {
  struct TCase {
    int32_t Seconds;
    bool Kept;
    uint32_t Ms;
  };
  const TCase cases[] = {{4294967, true, 4294967000u},
                         {4294968, false, 0},
                         {2147483647, false, 0},
                         {-2147483, true, static_cast<uint32_t>(-2147483000)},
                         {-2147484, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Seconds);
    TConditionBench bench;
    bench.Place(1, ikTIM, paR, -1).Points[0].FBAddress = 300;
    const auto result = bench.Make(Condition(1, 0, ifEqual, 0, c.Seconds));
    EXPECT_EQ(result.has_value(), c.Kept);
    EXPECT_EQ(RunRefused(bench.Program), !c.Kept);
    if (c.Kept) {
      EXPECT_EQ(bench.U32(bench.Program.FBList[0], 8), c.Ms);
    } else {
      EXPECT_TRUE(bench.Program.FBList.empty());
      EXPECT_NE(bench.Program.Refusal.find(std::to_string(c.Seconds) + " s"), std::string::npos)
          << bench.Program.Refusal;
    }
  }
}

// The returned value is an address, so zero could be taken for a real bit. A missing value is the
// only sign of refusal in the result, and the message names the block type and the cause.
TEST(ConditionBuilder, RefusedBlockIsNoneNotZero) {
  TConditionBench bench;
  bench.Program.MaxFB = 0;
  bench.Place(0, ikDI, paX, 10);
  const auto result = bench.Make(Condition(0, 1, ifEqual, 1, 1));
  EXPECT_FALSE(result.has_value());
  EXPECT_TRUE(RunRefused(bench.Program));
  EXPECT_NE(bench.Program.Refusal.find("IFBO"), std::string::npos) << bench.Program.Refusal;
  EXPECT_NE(bench.Program.Refusal.find("block table is full"), std::string::npos) << bench.Program.Refusal;
}

}  // namespace
