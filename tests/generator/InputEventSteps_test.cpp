/*
 * Runs the module steps for binary inputs, analog outputs and infrared points on a TStepBench,
 * then inspects the blocks, instructions, event marks and messages they leave in the run. Fixtures
 * put modules and points into the bench; a test sets events or flags, calls a step with a visit
 * and follows the pointers stored in the blocks from source to target. Block order matters,
 * because many expectations index the blocks of one type in the order they were made. One-button
 * actions conditioned on a counter take two stages: the step queues them and
 * WireDeferredOneButtons finishes them later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointStepsBench.h"
#include "automation/EventCommands.h"
#include "generator/builders/FBBuilders.h"

namespace {

// Operation numbers passed as the first argument of Ins when the expected instruction lists are
// built.
enum : int32_t { opLD = 1, opWR = 2, opOR = 8, opSET = 12 };

// ---- binary inputs -------------------------------------------------------------------------------

struct TInputs {
  // Must stay the first member: Module and Group are references to what the bench creates, and
  // members are initialised in the order of declaration.
  TStepBench Bench;
  THardware_Module& Module;
  TZarizeni& Group;
  // Module id 5 and group 1 give the 65541 seen in block names: 1 * 65536 + 5, for point 0.
  explicit TInputs(uint16_t id = 5) : Module(Bench.Bare(3119, id)), Group(TStepBench::Put(Module, 1, ikDI, 12)) {}
  TDataDI& Input(int i, const std::string& caption = "") { return TStepBench::Rec<TDataDI>(Group, i, caption); }
  TPointVisit Visit(int i) { return TStepBench::Visit(Module, 1, i); }
  GeneratorRun& Run() { return *Bench.Run; }
};

TEST(BinaryInputStep, InvertedInputsSetTheirImageBitsBehindTheSystemBits) {
  TInputs in;
  in.Input(2).Negated = true;
  in.Input(3).Negated = true;
  const uint32_t before = in.Run().CodeAddress;
  BinaryInputStep(in.Run(), in.Visit(2));
  BinaryInputStep(in.Run(), in.Visit(3));
  // The two system bits are loaded and ORed once for both inputs; the second inverted input adds
  // only its own SET.
  EXPECT_EQ(in.Run().StrIL->Code1, (TInstrukceList{Ins(opLD, 0x400, 131091), Ins(opOR, 0x400, 131092),
                                                   Ins(opSET, 0x400, in.Bench.Ptr(paX, 12, 2)),
                                                   Ins(opSET, 0x400, in.Bench.Ptr(paX, 12, 3))}));
  // Four instructions of 4 bytes each.
  EXPECT_EQ(in.Run().CodeAddress, before + 16);
  // Nothing else uses them: no block.
  EXPECT_EQ(in.Bench.Types(), (std::vector<int>{fbcai}));
  // Pins the bench's EventBit to a literal, since other tests use that helper to compute what they
  // expect.
  EXPECT_EQ(in.Bench.EventBit(11), 333547u);
}

TEST(BinaryInputStep, AnInvertedCentralInputSetsItsBitInTheSystemArea) {
  TStepBench bench;
  THardware_Module& sys = bench.Bare(mtSystemModule, 0xFFFF);
  TZarizeni& central = TStepBench::Put(sys, 5, ikDI, 58, paS);
  TStepBench::Rec<TDataDI>(central, 1).Negated = true;
  BinaryInputStep(*bench.Run, TStepBench::Visit(sys, 5, 1));
  // The same LD and OR come first, then one SET, which here must point into paS instead of paX.
  ASSERT_EQ(bench.Run->StrIL->Code1.size(), 3u);
  EXPECT_EQ(bench.Run->StrIL->Code1[2], Ins(opSET, 0x400, bench.Ptr(paS, 58, 1)));
}

// An input gets its copy and its fbIM block as soon as an event, the plan or Scada uses it.
// Trigger copies to the event bit, and the event's mark, need an event that has something to do:
// one without actions or log gets neither.
TEST(BinaryInputStep, BlocksFollowEventsPlanAndScada) {
  struct TCase {
    const char* Name;
    bool Scada, Plan;
    int OnActions;  // -1: no event
    bool OffSame;
    std::vector<int> Types;
    bool Marked;
  };
  const TCase cases[] = {
      {"nothing", false, false, -1, false, {fbcai}, false},
      {"scada only", true, false, -1, false, {fbcai, fbBoBo, fbIM}, false},
      {"plan only", false, true, -1, false, {fbcai, fbBoBo, fbIM}, false},
      {"event without actions", false, false, 0, false, {fbcai, fbBoBo, fbIM}, false},
      {"one event on both edges", false, false, 1, true, {fbcai, fbBoBo, fbIM, fbBoBo, fbBoBo}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputs in;
    TDataDI& di = in.Input(0, "Door");
    di.PushDistinction = true;
    if (c.OnActions >= 0) {
      di.OnEvent = in.Bench.Event(c.OnActions);
      // Both edges share one event, so two copies with different sources must end at the same
      // event bit.
      if (c.OffSame) di.OffEvent = di.OnEvent;
    }
    in.Group.Points[0].Scada = c.Scada;
    if (c.Plan) in.Bench.PlanUse(in.Visit(0));
    BinaryInputStep(in.Run(), in.Visit(0));
    EXPECT_EQ(in.Bench.Types(), c.Types);
    EXPECT_TRUE(in.Run().RunResult);
    // Without an event there is no number 0 whose mark could be asked for.
    if (c.OnActions >= 0) {
      EXPECT_EQ(in.Bench.Marked(0), c.Marked);
    }
    const auto ims = in.Bench.Blocks(fbIM);
    if (ims.empty()) continue;
    EXPECT_EQ(ims[0]->Comment, "Door");
    EXPECT_EQ(in.Bench.Byte(*ims[0], 1), 0x05);  // active, not inverted, short and long told apart
    if (!c.OffSame) continue;
    const auto copies = in.Bench.Blocks(fbBoBo);
    // Index 0 is the copy that feeds the input block, so the trigger copies start at 1.
    EXPECT_EQ(copies[1]->Name, "65541 IM.ACT to {E0}");
    EXPECT_EQ(copies[2]->Name, "65541 IM.DEACT to {E0}");
    // A copy holds its source at offset 0 and its target at offset 4. The triggers are bits of
    // byte 2 of the input block: 0 for ACT, 1 for DEACT, 2 for ACT_Long and 3 for DEACT_Long.
    EXPECT_EQ(in.Bench.U32(*copies[1], 0), in.Bench.BlockPtr(*ims[0], 2, 0));
    EXPECT_EQ(in.Bench.U32(*copies[2], 0), in.Bench.BlockPtr(*ims[0], 2, 1));
    EXPECT_EQ(in.Bench.U32(*copies[1], 4), in.Bench.EventBit(0));
    EXPECT_EQ(in.Bench.U32(*copies[2], 4), in.Bench.EventBit(0));
  }
}

TEST(BinaryInputStep, LongTriggersAndALoggedEventWithoutActions) {
  TInputs in;
  TDataDI& di = in.Input(0);
  // Created but assigned to nothing. It takes the number {E0}, so the long events become {E1} and
  // {E2}, and it must stay unmarked.
  in.Bench.Event(0);
  // Logged but without actions: the log alone is enough to earn a trigger copy and the mark.
  di.OnLongEvent = in.Bench.Event(0, true);
  di.OffLongEvent = in.Bench.Event(2);
  BinaryInputStep(in.Run(), in.Visit(0));
  const auto copies = in.Bench.Blocks(fbBoBo);
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(copies[1]->Name, "65541 IM.ACT_Long to {E1}");
  EXPECT_EQ(copies[2]->Name, "65541 IM.DEACT_Long to {E2}");
  const TUsedIO& im = *in.Bench.Blocks(fbIM)[0];
  EXPECT_EQ(in.Bench.U32(*copies[1], 0), in.Bench.BlockPtr(im, 2, 2));
  EXPECT_EQ(in.Bench.U32(*copies[2], 0), in.Bench.BlockPtr(im, 2, 3));
  EXPECT_FALSE(in.Bench.Marked(0));
  EXPECT_TRUE(in.Bench.Marked(1));
  EXPECT_TRUE(in.Bench.Marked(2));
}

// ---- one-button dimmers ---------------------------------------------------------------------------

struct TDimmers : TInputs {
  THardware_Module& Outputs;
  TZarizeni& AO;
  TZarizeni& DI2;
  // The outputs sit in a second module, id 9, apart from the input that triggers them. Group 2
  // holds the dimmer targets and group 0 the input used as a condition.
  TDimmers() : Outputs(Bench.Bare(3119, 9)), AO(TStepBench::Put(Outputs, 2, ikAO, 80, paY)),
               DI2(TStepBench::Put(Outputs, 0, ikDI, 20)) {
    TStepBench::Rec<TDataAO>(AO, 0);
    TStepBench::Rec<TDataAO>(AO, 1);
    TStepBench::Rec<TDataDI>(DI2, 0);
  }
  int32_t Target(int i) { return TIOAddress::Make(9, 2, static_cast<uint8_t>(i)).FileValue(); }
  // Adds a one-button action on output i that depends on input 0 of DI2. The returned reference
  // lets a test point the condition at something else, such as a counter.
  TEventAction& Conditioned(int event, int i) {
    TEventAction& a = Bench.Action(event, et_DMR_ONE, Target(i));
    a.UseCondition = true;
    a.ConditionIO = TIOAddress::Make(9, 0, 0).FileValue();
    a.ConditionValue = 1.0f;
    return a;
  }
};

// Follows the signal through the chain: trigger bit to first condition, first condition's output
// (byte 10, bit 0) to second condition. Each dimmer is driven by the output of its own condition.
TEST(OneButtonDimmer, TheSecondConditionIsFedFromTheFirst) {
  TDimmers d;
  d.Input(0).OnEvent = d.Bench.Event(0);
  d.Conditioned(0, 0);
  d.Conditioned(0, 1);
  BinaryInputStep(d.Run(), d.Visit(0));
  ASSERT_TRUE(d.Run().RunResult);
  const TUsedIO& im = *d.Bench.Blocks(fbIM)[0];
  const auto conditions = d.Bench.Blocks(fbIFBO);
  const auto dimmers = d.Bench.Blocks(fbDMR);
  ASSERT_EQ(conditions.size(), 2u);
  ASSERT_EQ(dimmers.size(), 2u);
  EXPECT_EQ(d.Bench.U32(*conditions[0], 0), d.Bench.BlockPtr(im, 2, 0));
  EXPECT_EQ(d.Bench.U32(*conditions[1], 0), d.Bench.BlockPtr(*conditions[0], 10, 0));
  // The input's own copy is an fbBoBo block too, so the dimmer wires are picked out by name.
  std::vector<const TUsedIO*> wires;
  for (const TUsedIO* b : d.Bench.Blocks(fbBoBo))
    if (b->Name == "et_DMR_ONE") wires.push_back(b);
  ASSERT_EQ(wires.size(), 2u);
  EXPECT_EQ(d.Bench.U32(*wires[0], 0), d.Bench.BlockPtr(*conditions[0], 10, 0));
  EXPECT_EQ(d.Bench.U32(*wires[0], 4), d.Bench.BlockPtr(*dimmers[0], 0, 0));
  EXPECT_EQ(d.Bench.U32(*wires[1], 0), d.Bench.BlockPtr(*conditions[1], 10, 0));
  EXPECT_EQ(d.Bench.U32(*wires[1], 4), d.Bench.BlockPtr(*dimmers[1], 0, 0));
}

TEST(OneButtonDimmer, ATargetDrivenByAnAnalogInputGetsNoWiring) {
  TDimmers d;
  d.Input(0).OnEvent = d.Bench.Event(0);
  d.Bench.Action(0, et_DMR_ONE, d.Target(0));
  const TIOAddress target = TIOAddress::FromFileValue(d.Target(0));
  ASSERT_NE(MakeDMR2Block(&d.Bench.Program(), &d.AO, &target, ""), nullptr);
  // Counted after the direct drive was made, so that only blocks added by the step show up in the
  // difference.
  const std::size_t before = d.Bench.Program().FBList.size();
  BinaryInputStep(d.Run(), d.Visit(0));
  EXPECT_TRUE(d.Bench.Blocks(fbDMR).empty());
  // The input's copy, its block and its trigger only.
  EXPECT_EQ(d.Bench.Program().FBList.size(), before + 3);
}

// With no counter block yet, the step can only queue the action. Once queued, it is wired if the
// counter block exists by then; otherwise it is dropped with one message and the run fails.
TEST(OneButtonDimmer, ACounterConditionIsWiredAfterTheLoopFromTheRunsCounterBlock) {
  for (const bool counterBuilt : {true, false}) {
    SCOPED_TRACE(counterBuilt);
    TDimmers d;
    TZarizeni& counters = TStepBench::Put(d.Outputs, 6, ikCNTR, -1, paR);
    TStepBench::Rec<TDataCNTR_TIM>(counters, 2);
    counters.Points[2].FBAddress = 0;  // cleared by an on-line run until the counters are built
    d.Input(0).OnEvent = d.Bench.Event(0);
    TEventAction& a = d.Conditioned(0, 0);
    a.ConditionIO = TIOAddress::Make(9, 6, 2).FileValue();
    a.ConditionValueInt = 7;
    BinaryInputStep(d.Run(), d.Visit(0));
    EXPECT_TRUE(d.Bench.Blocks(fbIFUI).empty());
    ASSERT_EQ(d.Run().DeferredOneButtons.size(), 1u);
    const TUsedIO* counter = nullptr;
    if (counterBuilt) {
      const int32_t key = a.ConditionIO;
      // The block is allocated under the condition's own address, the link between the action and
      // its counter.
      counter = AllocateBlock(fbCNTR, false, &key, "", &d.Bench.Program(), nullptr, false);
      ASSERT_NE(counter, nullptr);
    }
    WireDeferredOneButtons(d.Run());
    // The queue is emptied in both cases, so a dropped action is not tried again.
    EXPECT_TRUE(d.Run().DeferredOneButtons.empty());
    EXPECT_EQ(d.Run().RunResult, counterBuilt);
    EXPECT_EQ(d.Bench.Blocks(fbDMR).size(), counterBuilt ? 1u : 0u);
    if (!counterBuilt) {
      ASSERT_EQ(d.Bench.Messages.size(), 1u);
      continue;
    }
    const TUsedIO& condition = *d.Bench.Blocks(fbIFUI)[0];
    EXPECT_EQ(d.Bench.U32(condition, 0), d.Bench.BlockPtr(*d.Bench.Blocks(fbIM)[0], 2, 0));
    // The integer condition takes the trigger at offset 0 and the counter's value, at byte 1 of
    // its block, at offset 4.
    EXPECT_EQ(d.Bench.U32(condition, 4), d.Bench.BlockPtr(*counter, 1));
    // Deferred wiring appends its wire last, behind the copy made by the input step.
    const TUsedIO& wire = *d.Bench.Blocks(fbBoBo).back();
    EXPECT_EQ(wire.Name, "et_DMR_ONE");
    EXPECT_EQ(d.Bench.U32(wire, 0), d.Bench.BlockPtr(condition, 11, 0));
    EXPECT_EQ(d.Bench.U32(wire, 4), d.Bench.BlockPtr(*d.Bench.Blocks(fbDMR)[0], 0, 0));
  }
}

TEST(OneButtonDimmer, TheFirstPhaseWiresTheHeldBackActionsAfterItsLoop) {
  TDimmers d;
  TZarizeni& counters = TStepBench::Put(d.Outputs, 6, ikCNTR, -1, paR, 1);
  counters.Points[0].Absent = true;  // no counter step runs for it here
  d.Input(0).OnEvent = d.Bench.Event(0);
  d.Conditioned(0, 0).ConditionIO = TIOAddress::Make(9, 6, 0).FileValue();
  // The phase itself goes on to the next one; the failure shows only in RunResult and the message.
  EXPECT_EQ(BuildModuleBlocks(d.Run()), TPhaseResult::Continue);
  EXPECT_TRUE(d.Run().DeferredOneButtons.empty());
  // No counter block in this run: the action is left out, said so, and the run cannot succeed.
  EXPECT_FALSE(d.Run().RunResult);
  EXPECT_TRUE(d.Bench.Blocks(fbIFUI).empty());
  ASSERT_EQ(d.Bench.Messages.size(), 1u);
  EXPECT_NE(d.Bench.Messages[0].find("conditioned on"), std::string::npos);
}

// ---- analog outputs ------------------------------------------------------------------------------

TEST(AnalogOutputStep, TheDimmersActivityFiresTheOutputsEvents) {
  TDimmers d;
  TDataAO& ao = *d.AO.Points[0].Data.As<TDataAO>();
  ao.OnEvent = d.Bench.Event(0);      // empty, no log: marked, no SET
  ao.OffEvent = d.Bench.Event(1);
  AnalogOutputStep(d.Run(), TStepBench::Visit(d.Outputs, 2, 0));
  EXPECT_EQ(d.Bench.Types(), (std::vector<int>{fbcai, fbDMR, fbReRe, fbBoBo, fbIM, fbSET}));
  const TUsedIO& dmr = *d.Bench.Blocks(fbDMR)[0];
  const TUsedIO& copy = *d.Bench.Blocks(fbBoBo)[0];
  const TUsedIO& im = *d.Bench.Blocks(fbIM)[0];
  const TUsedIO& set = *d.Bench.Blocks(fbSET)[0];
  EXPECT_EQ(d.Bench.U32(copy, 0), d.Bench.BlockPtr(dmr, 43, 0));
  EXPECT_EQ(im.Comment, "aktivace/deaktivace AOUT");
  EXPECT_EQ(set.Name, "IM.DEACT to {E1}");
  // Bit 1 is the deactivation trigger, as for the binary inputs.
  EXPECT_EQ(d.Bench.U32(set, 0), d.Bench.BlockPtr(im, 2, 1));
  EXPECT_EQ(d.Bench.U32(set, 4), d.Bench.EventBit(1));
  EXPECT_TRUE(d.Bench.Marked(0));
  EXPECT_TRUE(d.Bench.Marked(1));
}

// The output has an event, a group and Scada use, yet the existing direct drive must suppress
// every block and leave the event unmarked.
TEST(AnalogOutputStep, AnOutputWithADirectDriveGetsNothing) {
  TDimmers d;
  TDataAO& ao = *d.AO.Points[0].Data.As<TDataAO>();
  ao.OnEvent = d.Bench.Event(1);
  ao.Groups[0] = 1;
  d.AO.Points[0].Scada = true;
  const TIOAddress target = TIOAddress::FromFileValue(d.Target(0));
  ASSERT_NE(MakeDMR2Block(&d.Bench.Program(), &d.AO, &target, ""), nullptr);
  const std::size_t before = d.Bench.Program().FBList.size();
  AnalogOutputStep(d.Run(), TStepBench::Visit(d.Outputs, 2, 0));
  EXPECT_EQ(d.Bench.Program().FBList.size(), before);
  EXPECT_FALSE(d.Bench.Marked(0));
}

// ---- infrared ------------------------------------------------------------------------------------

struct TInfrared {
  TStepBench Bench;
  // The groups and the slot record below depend on this module and on each other, so the
  // declaration order is also the construction order.
  THardware_Module& Module = Bench.Bare(3123, 7);
  TZarizeni& Leds = TStepBench::Put(Module, 1, ikDO, 9, paY);
  TZarizeni& Receiver = TStepBench::Put(Module, 4, ikIRIN, 40);
  TZarizeni& Transmitter = TStepBench::Put(Module, 5, ikIROUT, 50, paY);
  TDataIRin& Slots = TStepBench::Rec<TDataIRin>(Receiver, 0);
  GeneratorRun& Run() { return *Bench.Run; }
  // Numbers continue from the codes already present: Codes(3) and then Codes(10) give {C0} to
  // {C12}.
  void Codes(int n) {
    for (int i = 0; i < n; ++i) {
      const std::string id = "{C" + std::to_string(Run().IRCodes.size()) + "}";
      Run().IRCodes.push_back(std::make_unique<TIRCode>(TIRCode{"0A0B0C", "", id}));
    }
  }
  // Finds the block by its name; null means that no slot has matched so far.
  const TUsedIO* EventsBlock() {
    for (const auto& b : Run().Program.FBList)
      if (b->Name == kIRCodeEventsName) return b.get();
    return nullptr;
  }
};

TEST(IRReceiverStep, MatchingPairsFireTheirEventsFromTheCodeBits) {
  TInfrared ir;
  ir.Codes(130);
  const std::string e0 = ir.Bench.Event(0), e1 = ir.Bench.Event(0);
  ir.Slots.Slots[0] = {"{C5}", e0};
  ir.Slots.Slots[1] = {"{C5}", e0};     // the same pair again: the four instructions twice
  ir.Slots.Slots[2] = {"{C128}", e1};   // the 129th code never matches
  // The code exists but the event does not, so this slot must add no instructions.
  ir.Slots.Slots[3] = {"{C9}", "{stale}"};
  const uint32_t before = ir.Run().CodeAddress;
  IRReceiverStep(ir.Run(), TStepBench::Visit(ir.Module, 4, 0));
  const TUsedIO& rec = *ir.Bench.Blocks(fbrecIR)[0];
  EXPECT_EQ(ir.Bench.U32(rec, 0), ir.Bench.Ptr(paX, 40));
  EXPECT_EQ(ir.Bench.U32(rec, 4), ir.Bench.Ptr(paY, 9, 0));
  const TUsedIO* events = ir.EventsBlock();
  ASSERT_NE(events, nullptr);
  // Code 5 is bit 5 of byte 9. The event bit is ORed in before it is written back, so an event
  // already set by something else stays set; the last write goes to byte 8, bit 0.
  const TInstrukceList four{Ins(opLD, 0x400, ir.Bench.BlockPtr(rec, 9, 5)), Ins(opOR, 0x400, ir.Bench.EventBit(0)),
                            Ins(opWR, 0x400, ir.Bench.EventBit(0)), Ins(opWR, 0x400, ir.Bench.BlockPtr(rec, 8, 0))};
  TInstrukceList twice = four;
  twice.insert(twice.end(), four.begin(), four.end());
  EXPECT_EQ(events->Code1, twice);
  // Eight instructions take 32 bytes. The other 6 come with the event block, as a receiver without
  // a match leaves the address unchanged.
  EXPECT_EQ(ir.Run().CodeAddress, before + 6 + 32);
  EXPECT_TRUE(ir.Bench.Marked(0));
  // The second event is marked although its code, being past the first 128, never fires it.
  EXPECT_TRUE(ir.Bench.Marked(1));
}

TEST(IRReceiverStep, WithoutAMatchThereIsNoEventBlock) {
  TInfrared ir;
  ir.Codes(3);
  ir.Slots.Slots[7] = {"{C99}", ir.Bench.Event(0)};
  const uint32_t before = ir.Run().CodeAddress;
  IRReceiverStep(ir.Run(), TStepBench::Visit(ir.Module, 4, 0));
  EXPECT_EQ(ir.Bench.Types(), (std::vector<int>{fbcai, fbrecIR}));
  EXPECT_EQ(ir.Run().CodeAddress, before);
  // A code bit past the first byte.
  ir.Codes(10);
  ir.Slots.Slots[7] = {"{C11}", "{E0}"};
  IRReceiverStep(ir.Run(), TStepBench::Visit(ir.Module, 4, 0));
  ASSERT_NE(ir.EventsBlock(), nullptr);
  // Code 11 lies in byte 9 + 11 / 8 = 10, at bit 11 % 8 = 3.
  EXPECT_EQ(ir.EventsBlock()->Code1[0], Ins(opLD, 0x400, ir.Bench.BlockPtr(*ir.Bench.Blocks(fbrecIR)[0], 10, 3)));
  // The second visit must reuse the receiver block made by the first.
  EXPECT_EQ(ir.Bench.Blocks(fbrecIR).size(), 1u);
}

TEST(IRReceiverStep, AReceiverWithoutGroupOneIsLeftOut) {
  TInfrared ir;
  // The receiver block needs a pointer into group 1 at offset 4. Without the group, the block is
  // left out with a message and the run fails.
  ir.Module.Groups[1].reset();
  IRReceiverStep(ir.Run(), TStepBench::Visit(ir.Module, 4, 0));
  EXPECT_EQ(ir.Bench.Types(), (std::vector<int>{fbcai}));
  EXPECT_FALSE(ir.Run().RunResult);
  ASSERT_EQ(ir.Bench.Messages.size(), 1u);
  EXPECT_NE(ir.Bench.Messages[0].find("group 1"), std::string::npos);
}

TEST(IRTransmitterStep, BoundToBothIRGroupsWhenBothAreUsed) {
  for (const bool used : {true, false}) {
    SCOPED_TRACE(used);
    TInfrared ir;
    // The transmitter block also points at the receiver's inputs, so an unused receiver group
    // leaves it without a block.
    ir.Receiver.Used = used;
    ir.Transmitter.Points[0].Absent = false;
    ir.Transmitter.Points[0].Data.SetMarker(ikIROUT);
    IRTransmitterStep(ir.Run(), TStepBench::Visit(ir.Module, 5, 0));
    const auto send = ir.Bench.Blocks(fbsendIR);
    ASSERT_EQ(send.size(), used ? 1u : 0u);
    if (!used) continue;
    EXPECT_EQ(ir.Bench.U32(*send[0], 0), ir.Bench.Ptr(paX, 40));
    EXPECT_EQ(ir.Bench.U32(*send[0], 4), ir.Bench.Ptr(paY, 50));
  }
}

// ---- refusals end the run ------------------------------------------------------------------------

TEST(InputEventSteps, ARefusedBlockEndsTheRun) {
  // Room for the opening label and one block more.
  TStepBench bench(false, false, 2);
  THardware_Module& m = bench.Bare(3119, 5);
  TZarizeni& g = TStepBench::Put(m, 1, ikDI, 12);
  TStepBench::Rec<TDataDI>(g, 0);
  // Scada use calls for two blocks, the copy and the input block, but only one still fits behind
  // the opening label.
  g.Points[0].Scada = true;
  EXPECT_EQ(bench.Loop(), TPhaseResult::EndRun);
  EXPECT_FALSE(bench.Program().Refusal.empty());
}

}  // namespace
