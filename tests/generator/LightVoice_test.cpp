/*
 * Runs LightStep and VoiceStep on one module of a test bench and checks the function blocks,
 * instruction lists, code address, event marks and messages they leave behind. TRoom lays out the
 * module, gives access to its light and voice records, and hands a step its point through Visit.
 * The step writes into the bench's program, which the tests then read back through Bench and Run.
 * Levels, commands and events have to be in place before the step runs, and Voiceblock and Slot
 * can be used only after VoiceStep has made its block. The last test lets the bench's own loop
 * reach both steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModulePassBench.h"

namespace {

enum : int32_t { opLD = 1, opWR = 2, opAND = 10, opEQ = 11, opSET = 12 };

// Gives the address in the 32-bit form a block keeps in IOAddress, so the two compare directly.
int32_t Key(uint16_t id, uint8_t group, uint8_t io) { return TIOAddress::Make(id, group, io).FileValue(); }

// A 3123 with its light sensor (group 3) at X 30 and its voice unit at X 60 / Y 70.
struct TRoom {
  // Bench has to stay declared before Module: members are built in this order, and Module refers
  // to what Bench.AddModule returns.
  TPassBench Bench;
  THardware_Module& Module;
  explicit TRoom(bool online = false) : Bench(online), Module(Bench.AddModule(3123, 4)) {
    // As the bus configuration places them.
    TPassBench::Group(Module, 3, 30).Area = paX;
    TPassBench::Group(Module, 6, 60).Area = paX;
    TPassBench::Group(Module, 7, 70).Area = paY;
  }
  GeneratorRun& Run() { return *Bench.Run; }
  TDataLight& Light() { return *Module.Groups[3]->Points[0].Data.As<TDataLight>(); }
  TDataVOICE& Voice() { return *Module.Groups[6]->Points[0].Data.As<TDataVOICE>(); }
  // Appends in call order, which the expected rows follow. Parent 255 marks a top-level command;
  // another value is the number of the command it is nested under.
  void Command(uint16_t number, uint8_t parent, const std::string& event) {
    auto c = std::make_unique<TVoiceCommand>();
    c->Number = number;
    c->Parent = parent;
    c->Event = event;
    Voice().Commands.push_back(std::move(c));
  }
  // Aims at point 0 of the group. The address repeats module number 4 from the constructor, so the
  // two must change together.
  TPointVisit Visit(int slot) {
    return TPointVisit{Module, *Module.Groups[static_cast<std::size_t>(slot)], slot, 0,
                       Module.Groups[static_cast<std::size_t>(slot)]->Points[0],
                       TIOAddress::Make(4, static_cast<uint8_t>(slot), 0)};
  }
  // With no voice block, at(0) throws and the test fails there instead of reading past the end.
  const TUsedIO& Voiceblock() { return *Bench.Blocks(fbVOICE).at(0); }
  // The list is optional and is read unchecked, so n has to be a slot that VoiceStep fills: 17, 18
  // or 19.
  const TInstrukceList& Slot(std::size_t n) { return *Voiceblock().GroupLists[n]; }
  // Table A, B and C rows as the voice block reads them.
  uint32_t M() { return Bench.Ptr(paX, 61); }
  // Row A answers a top-level command: load the value at X 61, compare it with the code, set the
  // event's bit on a match.
  TInstrukceList TableA(uint8_t code, int event) {
    return {Ins(opLD, 0x408, M()), Ins(opEQ, 0x100, code), Ins(opSET, 0x400, Bench.EventBit(event))};
  }
  // Row B compares the same value with a parent's number, and a match sets bit 1 of the block's
  // own byte 21 instead of an event.
  TInstrukceList TableB(uint8_t parent) {
    return {Ins(opLD, 0x408, M()), Ins(opEQ, 0x100, parent), Ins(opSET, 0x400, Bench.BlockPtr(Voiceblock(), 21, 1))};
  }
  // Row C needs two matches, block byte 16 with the parent and X 61 with the code. The AND joins
  // them before the SET, which makes six instructions against three in rows A and B.
  TInstrukceList TableC(uint8_t parent, uint8_t code, int event) {
    return {Ins(opLD, 0x408, Bench.BlockPtr(Voiceblock(), 16)), Ins(opEQ, 0x100, parent), Ins(opLD, 0x408, M()),
            Ins(opEQ, 0x100, code), Ins(opAND, 0x800, 0), Ins(opSET, 0x400, Bench.EventBit(event))};
  }
};

// Keeps the rows in the order given. Lists compare element by element, so a row in the wrong place
// fails as well as a missing one.
TInstrukceList Join(std::initializer_list<TInstrukceList> parts) {
  TInstrukceList all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// ---- light ---------------------------------------------------------------------------------------

TEST(LightStep, WithoutEventsTheBlockAndItsTwoCopies) {
  TRoom room;
  room.Module.Groups[6]->Used = false;
  // Read before the step, because the address moves on as code is added: two instructions of 4
  // bytes give the 8 expected below.
  const uint32_t before = room.Run().CodeAddress;
  LightStep(room.Run(), room.Visit(3));
  ASSERT_EQ(room.Bench.Types(), (std::vector<int>{fbcai, fbLIGHT}));
  const TUsedIO& light = *room.Bench.Blocks(fbLIGHT)[0];
  EXPECT_EQ(light.IOAddress, Key(4, 3, 0));
  EXPECT_EQ(room.Run().OpeningLabel->Code1,
            (TInstrukceList{Ins(opLD, 0x408, room.Bench.Ptr(paX, 30)), Ins(opWR, 0x408, room.Bench.BlockPtr(light, 0))}));
  EXPECT_EQ(room.Run().CodeAddress, before + 8);
  // The stored levels, here the defaults.
  EXPECT_EQ(room.Bench.Byte(light, 1), 255);
  EXPECT_EQ(room.Bench.Byte(light, 2), 255);
  EXPECT_EQ(room.Bench.Byte(light, 3), 5);
}

TEST(LightStep, LevelEventsMakeNamedCopies) {
  struct TCase {
    const char* Name;
    bool Low, Middle, High;
    std::vector<std::string> Copies;
    std::vector<int> Bits;
  };
  const TCase cases[] = {
      {"only middle", false, true, false, {"LIGHT.MI"}, {1}},
      {"all three", true, true, true, {"LIGHT.LO", "LIGHT.MI", "LIGHT.HI"}, {0, 1, 2}},
      {"low and high", true, false, true, {"LIGHT.LO", "LIGHT.HI"}, {0, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRoom room;
    // The three events are added in each case, used or not, so lo, mi and hi keep the numbers 0, 1
    // and 2. That lets Bits serve both as the bit in the light block's byte 4 and as the event's
    // number.
    const std::string lo = room.Bench.AddEvent(), mi = room.Bench.AddEvent(), hi = room.Bench.AddEvent();
    room.Light().LowLevel = 20;
    room.Light().HighLevel = 200;
    if (c.Low) room.Light().LowEvent = lo;
    // A GUID that belongs to no event must give neither a copy nor a use mark, just like an empty
    // one.
    room.Light().MiddleEvent = c.Middle ? mi : "{stale}";
    if (c.High) room.Light().HighEvent = hi;
    LightStep(room.Run(), room.Visit(3));
    const TUsedIO& light = *room.Bench.Blocks(fbLIGHT)[0];
    EXPECT_EQ(room.Bench.Byte(light, 1), 20);
    EXPECT_EQ(room.Bench.Byte(light, 2), 200);
    const auto copies = room.Bench.Blocks(fbBoBo);
    // Has to stop the test on a mismatch, since the loop indexes the expected names and bits by
    // the number of copies found.
    ASSERT_EQ(copies.size(), c.Copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
      EXPECT_EQ(copies[i]->Name, c.Copies[i]);
      EXPECT_EQ(room.Bench.U32(*copies[i], 0), room.Bench.BlockPtr(light, 4, c.Bits[i]));
      EXPECT_EQ(room.Bench.U32(*copies[i], 4), room.Bench.EventBit(c.Bits[i]));  // events lo, mi, hi = 0, 1, 2
    }
    // For "low and high" this is 1 | 4 = 5: the stale middle event leaves bit 1 clear.
    EXPECT_EQ(room.Run().EventUseMarks[0], (c.Low ? 1 : 0) | (c.Middle ? 2 : 0) | (c.High ? 4 : 0));
  }
}

// The block is reused, but its code and event copies are added again: two instructions and one
// copy per visit make four and two.
TEST(LightStep, ASecondVisitFindsTheBlockAndCopiesAgain) {
  TRoom room;
  room.Light().MiddleEvent = room.Bench.AddEvent();
  LightStep(room.Run(), room.Visit(3));
  LightStep(room.Run(), room.Visit(3));
  EXPECT_EQ(room.Bench.Blocks(fbLIGHT).size(), 1u);
  EXPECT_EQ(room.Bench.Blocks(fbBoBo).size(), 2u);
  EXPECT_EQ(room.Run().OpeningLabel->Code1.size(), 4u);
}

// ---- voice ---------------------------------------------------------------------------------------

TEST(VoiceStep, NoCommandsThreeEmptyListsAndThreeLabels) {
  TRoom room;
  // The step takes three labels from this counter, and the first of them is expected at byte 11 of
  // the block.
  const uint16_t label = room.Bench.Program().NextLabel;
  const uint32_t code = room.Run().CodeAddress;
  VoiceStep(room.Run(), room.Visit(6));
  const TUsedIO& voice = room.Voiceblock();
  EXPECT_EQ(voice.IOAddress, Key(4, 6, 0));
  EXPECT_EQ(room.Bench.Program().NextLabel, label + 3);
  EXPECT_EQ(room.Bench.U32(voice, 11), label);
  EXPECT_EQ(room.Bench.U32(voice, 0), room.Bench.Ptr(paX, 60));
  EXPECT_EQ(room.Bench.U32(voice, 4), room.Bench.Ptr(paY, 70));
  for (std::size_t slot = 0; slot < kGroupListSlots; ++slot) {
    // The three slots must hold a list even when there is nothing to put in it; an empty list and
    // an absent one are different results here.
    const bool ours = slot >= 17 && slot <= 19;
    ASSERT_EQ(voice.GroupLists[slot].has_value(), ours) << slot;
    if (ours) {
      EXPECT_TRUE(voice.GroupLists[slot]->empty()) << slot;
    }
  }
  EXPECT_EQ(room.Run().CodeAddress, code);
}

TEST(VoiceStep, CommandsFillTheThreeLists) {
  TRoom room;
  const std::string e0 = room.Bench.AddEvent(), e1 = room.Bench.AddEvent(), e2 = room.Bench.AddEvent();
  room.Command(5, 255, e0);          // top level
  room.Command(6, 255, "");          // top level without an event: nothing
  room.Command(7, 5, e1);            // nested under 5: B for 5, then C
  room.Command(8, 5, e2);            // nested under 5 again: C only
  room.Command(9, 6, "{stale}");     // nested without an event: B for 6
  room.Command(256, 255, e2);        // the low byte compares: 0
  room.Voice().Commands.push_back(nullptr);
  const uint32_t code = room.Run().CodeAddress;
  VoiceStep(room.Run(), room.Visit(6));
  // Command 6 has no event and adds no row, and 256 is compared as 0. The null entry at the end is
  // passed over.
  EXPECT_EQ(room.Slot(17), Join({room.TableA(5, 0), room.TableA(0, 2)}));
  // One B row per parent, however many commands are nested under it: 5 appears once for commands 7
  // and 8. Parent 6 gets its row although command 9 leads to no event.
  EXPECT_EQ(room.Slot(18), Join({room.TableB(5), room.TableB(6)}));
  EXPECT_EQ(room.Slot(19), Join({room.TableC(5, 7, 1), room.TableC(5, 8, 2)}));
  // Two A rows and two B rows of three instructions, two C rows of six: 24 instructions of 4
  // bytes, so 96 bytes.
  EXPECT_EQ(room.Run().CodeAddress, code + 4 * (6 + 6 + 12));
  EXPECT_EQ(room.Run().EventUseMarks[0], 0x07);
}

TEST(VoiceStep, RecordsItsBlockInThePointsOnlyInABuildRun) {
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online ? "build run" : "counting run");
    TRoom room(online);
    TIOZarizeni& in = room.Module.Groups[6]->Points[0];
    TIOZarizeni& out = room.Module.Groups[7]->Points[0];
    // Planted values, so that a point left alone can be told from one that was cleared or
    // rewritten. One voice block serves both the input and the output point.
    in.FBType = out.FBType = fbIM;
    in.FBAddress = out.FBAddress = 1234;
    VoiceStep(room.Run(), room.Visit(6));
    const TUsedIO& voice = room.Voiceblock();
    for (const TIOZarizeni* p : {&in, &out}) {
      EXPECT_EQ(p->FBType, online ? fbVOICE : fbIM);
      EXPECT_EQ(p->FBAddress, online ? voice.RegisterAddress() : 1234);
    }
  }
}

// Unlike the light step's opening code, the lists are replaced and not extended: one A row stays
// three instructions after two visits. The label in the block is the first one of the second
// visit.
TEST(VoiceStep, ASecondVisitTakesNewLabelsAndNewLists) {
  TRoom room;
  room.Command(5, 255, room.Bench.AddEvent());
  VoiceStep(room.Run(), room.Visit(6));
  const uint16_t label = room.Bench.Program().NextLabel;
  VoiceStep(room.Run(), room.Visit(6));
  EXPECT_EQ(room.Bench.Blocks(fbVOICE).size(), 1u);
  EXPECT_EQ(room.Bench.U32(room.Voiceblock(), 11), label);
  EXPECT_EQ(room.Slot(17).size(), 3u);
}

// Each case breaks one thing VoiceStep relies on: the output group, its kind, or the type of the
// input's record. The step must then make no block and turn RunResult false.
TEST(VoiceStep, AModuleWithoutTheVoiceGroupsIsLeftOutWithAMessage) {
  struct TCase {
    const char* Name;
    void (*Damage)(THardware_Module&);
  };
  const TCase cases[] = {
      {"no voice output", [](THardware_Module& m) { m.Groups[7].reset(); }},
      {"another kind in group 7", [](THardware_Module& m) { m.Groups[7] = std::make_unique<TZarizeni>(ikDO, 1); }},
      {"voice input record missing", [](THardware_Module& m) { m.Groups[6]->Points[0].Data.Emplace<TDataLight>(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRoom room;
    c.Damage(room.Module);
    VoiceStep(room.Run(), room.Visit(6));
    EXPECT_TRUE(room.Bench.Blocks(fbVOICE).empty());
    EXPECT_FALSE(room.Run().RunResult);
    ASSERT_EQ(room.Bench.Messages.size(), 1u);
    // The message names the visited input point even when the damage is in group 7.
    EXPECT_NE(room.Bench.Messages[0].find("module 4, group 6, point 0"), std::string::npos) << room.Bench.Messages[0];
  }
}

// One event is shared by the light's low level and a voice command. The block order shows the loop
// going through the groups by number, light in 3 before voice in 6, with a single voice block for
// groups 6 and 7.
TEST(LightVoice, TheLoopHandsTheRoomModulesPointsToBothSteps) {
  TRoom room;
  room.Light().LowEvent = room.Bench.AddEvent();
  room.Command(3, 255, room.Light().LowEvent);
  ASSERT_EQ(room.Bench.Loop(), TPhaseResult::Continue);
  // The module's IR receiver and transmitter come between them.
  EXPECT_EQ(room.Bench.Types(), (std::vector<int>{fbcai, fbLIGHT, fbBoBo, fbrecIR, fbsendIR, fbVOICE}));
  EXPECT_TRUE(room.Run().RunResult);
}

}  // namespace
