/*
 * Checks the steps of the first building phase one by one: stored block references, the system
 * module's data, direct control and test values of analog inputs, the blocks made once for a
 * module, and the loop over all points. A test adds modules and events to its own bench, calls the
 * steps in the order a run needs them, and reads the blocks back as types, bytes and pointers.
 * References are settled before anything new is placed, and direct control is built before the
 * loop. Tests share just the visit list and the debug sink, which the tests using them clear or
 * reset themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModulePassBench.h"
#include "generator/program/BuildRefusal.h"
#include "generator/builders/FBBuilders.h"
#include "platform/DebugOut.h"

namespace {

enum : int32_t { opLD = 1, opWR = 2, opPUT = 3, opLTF = 14, opGTF = 15 };

// Packs the module ID into the low word, the group into bits 16 to 23 and the point into the top
// byte. Key(5, 2, 1) is 0x01020005, the form in which a block keeps its IOAddress.
int32_t Key(uint16_t id, uint8_t group, uint8_t io) { return TIOAddress::Make(id, group, io).FileValue(); }
// A block that serves a whole module has 0xFF for both group and point, so module 7 gives
// 0xFFFF0007, or -65529.
int32_t ModuleKey(uint16_t id) { return Key(id, 0xFF, 0xFF); }
// A float constant travels in an instruction's integer operand as its raw bits: 1.5f becomes
// 0x3FC00000.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(ModulePass, OpeningLabelIsTheFirstBlock) {
  TPassBench bench;
  const TUsedIO* label = bench.Run->OpeningLabel;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(&bench.Program().FBList[0], label);
  EXPECT_EQ(label->FBType, fbcai);
  EXPECT_EQ(label->Name, "{CAI uvodni label FB1}");
  EXPECT_EQ(label->IOAddress, -1);
  EXPECT_EQ(label->DataOffset, 0);  // the first label number
  EXPECT_EQ(bench.Program().NumFB, 1);
  EXPECT_EQ(bench.Program().FBcode[0], fbcai);
  // The label costs six bytes of code. The bench makes it in its constructor, so tests that count
  // code start from this value and not from kCodeStart.
  EXPECT_EQ(bench.Run->CodeAddress, kCodeStart + 6);
}

// ---- stored references ----------------------------------------------------------------------

struct TStored {
  int32_t Type;
  int32_t Address;
};

// Point i of group 4 gets stored[i], as a project file would bring it from an earlier upload. The
// list must not be longer than the group has points.
THardware_Module& StoredModule(TPassBench& bench, const std::vector<TStored>& stored) {
  THardware_Module& m = bench.AddModule(3310, 5);
  TZarizeni& outputs = TPassBench::Group(m, 4, 0);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    outputs.Points[i].FBType = stored[i].Type;
    outputs.Points[i].FBAddress = stored[i].Address;
  }
  return m;
}

// The hard map is on but there is no link, and the missing link decides. The system group starts
// at X 77 so that moving the user bits would show.
TEST(ModulePassStoredReferences, CountingRunChangesNothing) {
  TPassBench bench(false, true);
  THardware_Module& system = bench.AddModule(mtSystemModule, 0xFFFF);
  TPassBench::Group(system, 0, 77).Area = paX;
  THardware_Module& m = StoredModule(bench, {{fbSA, 17300}, {fbIM, 17400}});
  const std::vector<uint8_t> map = bench.Program().HardMap;
  KeepStoredReferences(*bench.Run);
  EXPECT_EQ(m.Groups[4]->Points[0].FBType, fbSA);
  EXPECT_EQ(m.Groups[4]->Points[0].FBAddress, 17300);
  EXPECT_EQ(m.Groups[4]->Points[1].FBType, fbIM);
  EXPECT_EQ(system.Groups[0]->Area, paX);
  EXPECT_EQ(system.Groups[0]->Address, 77);
  EXPECT_EQ(bench.Program().HardMap, map);
}

// The list mixes types the hard map could keep with one it never keeps (fbIM); without the map
// they are all treated alike.
TEST(ModulePassStoredReferences, WithoutTheHardMapEveryReferenceIsCleared) {
  TPassBench bench(true, false);
  THardware_Module& system = bench.AddModule(mtSystemModule, 0xFFFF);
  THardware_Module& m = StoredModule(bench, {{fbSA, 17300}, {fbDMR, 17400}, {fbIM, 17500}, {fbCNTR, 10}});
  KeepStoredReferences(*bench.Run);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m.Groups[4]->Points[i].FBType, 0) << i;
    EXPECT_EQ(m.Groups[4]->Points[i].FBAddress, 0) << i;
  }
  // The user bits lie at the start of the non-retentive space.
  EXPECT_EQ(system.Groups[0]->Area, paR);
  EXPECT_EQ(system.Groups[0]->Address, 17112);
}

// An absent point is passed over before its reference is looked at, so even a run that clears the
// others leaves this one as it was stored.
TEST(ModulePassStoredReferences, ADisabledPointKeepsItsReference) {
  TPassBench bench(true, false);
  THardware_Module& m = StoredModule(bench, {{fbSA, 17300}});
  m.Groups[4]->Points[0].Absent = true;
  KeepStoredReferences(*bench.Run);
  EXPECT_EQ(m.Groups[4]->Points[0].FBType, fbSA);
  EXPECT_EQ(m.Groups[4]->Points[0].FBAddress, 17300);
}

TEST(ModulePassStoredReferences, TheHardMapKeepsOnlySoundRangesOfTheSixTypes) {
  struct TCase {
    const char* Name;
    TStored Stored;
    bool Kept;
  };
  // The non-retentive space runs from 17112 to 47111. A switch has 17 bytes, so at 47095 it ends
  // on the last byte and is kept, while at 47096 it would need byte 47112 and is dropped. With no
  // events the first four bytes are still reserved, which rules out 17112. Addresses that are
  // negative or beyond the map must be turned down before they are used as an index.
  const TCase cases[] = {
      {"dimmer inside its space", {fbDMR, 17200}, true},
      {"switch at the end of its space", {fbSA, 47112 - 17}, true},
      {"analog drive", {fbDMR2, 20000}, true},
      {"alarm group", {fbAG, 21000}, true},
      {"counter in the retentive space", {fbCNTR, 2}, true},
      {"timer in the retentive space", {fbTIM, 16384 - 14}, true},
      {"input block is not kept", {fbIM, 17300}, false},
      {"on the event bytes", {fbSA, 17112}, false},
      {"below its space", {fbSA, 100}, false},
      {"across the end of its space", {fbSA, 47112 - 16}, false},
      {"counter in the other space", {fbCNTR, 17300}, false},
      {"beyond the map", {fbDMR, 200000}, false},
      {"negative", {fbSA, -5}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPassBench bench(true, true);
    THardware_Module& m = StoredModule(bench, {c.Stored});
    // Taken after the bench has reserved the event bytes, so a later difference comes from
    // KeepStoredReferences alone.
    const std::vector<uint8_t> before = bench.Program().HardMap;
    KeepStoredReferences(*bench.Run);
    const TIOZarizeni& point = m.Groups[4]->Points[0];
    if (c.Kept) {
      EXPECT_EQ(point.FBType, c.Stored.Type);
      EXPECT_EQ(point.FBAddress, c.Stored.Address);
      const int size = bench.Program().TypeDataSize(c.Stored.Type);
      for (int a = 0; a < size; ++a) EXPECT_EQ(bench.Program().HardMap[c.Stored.Address + a], 0xFF) << a;
      // The byte just behind the block keeps its earlier mark: exactly the block's size is
      // reserved, and a neighbour can start right there.
      EXPECT_EQ(bench.Program().HardMap[c.Stored.Address + size], before[c.Stored.Address + size]);
    } else {
      EXPECT_EQ(point.FBType, 0);
      EXPECT_EQ(point.FBAddress, 0);
      // A dropped reference must not reserve even part of its range, or that space would be lost
      // to new blocks.
      EXPECT_EQ(bench.Program().HardMap, before);
    }
  }
}

// The first point in visiting order wins. Its switch covers 17300 to 17316, so the second point's
// equal address and the dimmer at 17310 both hit reserved bytes and lose their references.
TEST(ModulePassStoredReferences, TwoPointsWithOneAddressKeepItOnce) {
  TPassBench bench(true, true);
  THardware_Module& m = StoredModule(bench, {{fbSA, 17300}, {fbSA, 17300}, {fbDMR, 17310}});
  KeepStoredReferences(*bench.Run);
  EXPECT_EQ(m.Groups[4]->Points[0].FBAddress, 17300);
  EXPECT_EQ(m.Groups[4]->Points[1].FBType, 0);
  EXPECT_EQ(m.Groups[4]->Points[2].FBType, 0);  // overlaps the first
}

TEST(ModulePassStoredReferences, AKeptDimmerReservesItsBytesAgainstLaterBlocks) {
  TPassBench bench(true, true);
  THardware_Module& m = StoredModule(bench, {{fbDMR, 17130}});
  KeepStoredReferences(*bench.Run);
  const int32_t a = 17130, size = bench.Program().TypeDataSize(fbDMR);
  // New blocks would start at 17116, behind the four event bytes. The first switch would then
  // cover 17116 to 17132 and run into the dimmer at 17130, so the allocator has to step over the
  // kept range.
  for (int i = 0; i < 20; ++i) {
    const TUsedIO* b = AllocateBlock(fbSA, false, nullptr, "", &bench.Program(), nullptr, true);
    ASSERT_NE(b, nullptr);
    const int32_t start = b->RegisterAddress(), end = start + bench.Program().TypeDataSize(fbSA);
    // The ends are exclusive, so a switch may touch the dimmer on either side but not share a byte
    // with it.
    EXPECT_TRUE(end <= a || start >= a + size) << start;
  }
  // The point's own block goes back to its place.
  TIOAddress ref = TIOAddress::Make(5, 4, 0);
  TZarizeni& outputs = *m.Groups[4];
  TPassBench::Group(m, 4, 300);
  // StoredModule fills in the reference only; the dimmer builder also needs an analog output
  // record in the point.
  outputs.Points[0].Data.Emplace<TDataAO>();
  const TUsedIO* dmr = MakeDMRBlock(&bench.Program(), &outputs, &ref, "");
  ASSERT_NE(dmr, nullptr);
  // The bytes are marked as taken, yet the owner gets them back, because the builder goes by the
  // address kept in the point and not by a search for free space.
  EXPECT_EQ(dmr->RegisterAddress(), a);
}

// ---- the system module --------------------------------------------------------------------------

TEST(ModulePassSystem, AlarmGroupsAndCentralInputs) {
  // The sixteen alarm groups need one retentive bit each, hence two bytes: 2 and 3 are marked and
  // 4 stays free.
  TPassBench bench;
  THardware_Module& system = bench.AddModule(mtSystemModule, 0xFFFF);
  PlaceSystemModuleData(*bench.Run);
  EXPECT_EQ(system.Groups[4]->Address, 2);  // IndxDataSpaceREM + 0
  EXPECT_EQ(system.Groups[4]->Area, paR);
  EXPECT_EQ(bench.Program().ui_PTR_REM, 2);
  EXPECT_EQ(bench.Program().HardMap[2], 0xFF);
  EXPECT_EQ(bench.Program().HardMap[3], 0xFF);
  EXPECT_EQ(bench.Program().HardMap[4], 0);
  EXPECT_EQ(system.Groups[5]->Area, paS);
  EXPECT_EQ(system.Groups[5]->Address, 58);
}

// ui_PTR_REM counts the bytes used from the start of the retentive space, which lies at address 2.
// With 10 in use the groups go to 2 + 10 = 12, and the count rises by two.
TEST(ModulePassSystem, AlarmGroupsFollowWhatIsAlreadyInTheRetentiveSpace) {
  TPassBench bench;
  bench.Program().ui_PTR_REM = 10;
  THardware_Module& system = bench.AddModule(mtSystemModule, 0xFFFF);
  PlaceSystemModuleData(*bench.Run);
  EXPECT_EQ(system.Groups[4]->Address, 12);
  EXPECT_EQ(bench.Program().ui_PTR_REM, 12);
}

TEST(ModulePassSystem, UnderTheHardMapAlarmGroupsSkipAKeptCounter) {
  TPassBench bench(true, true);
  THardware_Module& system = bench.AddModule(mtSystemModule, 0xFFFF);
  system.Groups[1]->Points[0].FBType = fbCNTR;
  system.Groups[1]->Points[0].FBAddress = 2;
  // Has to run before the system data is placed. The counter reserves bytes 2 to 4 here; in the
  // other order the alarm groups would already have taken 2 and 3.
  KeepStoredReferences(*bench.Run);
  PlaceSystemModuleData(*bench.Run);
  EXPECT_EQ(system.Groups[4]->Address, 5);  // after the counter's 3 bytes
}

TEST(ModulePassSystem, AlarmGroupsThatDoNotFitEndTheRun) {
  TPassBench bench;
  // Leaves one byte free where two are needed. The refusal must come before the count is moved, so
  // the count is expected unchanged.
  bench.Program().ui_PTR_REM = static_cast<uint16_t>(bench.Program().LenDataSpaceREM - 1);
  bench.AddModule(mtSystemModule, 0xFFFF);
  PlaceSystemModuleData(*bench.Run);
  EXPECT_EQ(bench.Program().Refusal, "No room for the alarm groups: the retentive data space is full");
  EXPECT_EQ(bench.Program().ui_PTR_REM, bench.Program().LenDataSpaceREM - 1);
}

TEST(ModulePassSystem, NoSystemModulePlacesNothing) {
  TPassBench bench;
  THardware_Module& m = bench.AddModule(3310, 5);
  const int32_t before = m.Groups[3]->Address;
  PlaceSystemModuleData(*bench.Run);
  EXPECT_EQ(bench.Program().ui_PTR_REM, 0);
  EXPECT_EQ(m.Groups[3]->Address, before);
}

// ---- analog inputs ------------------------------------------------------------------------------

// A 3310: three analog inputs in group 1 at X 100, two analog outputs in group 2 at Y 200.
struct TAnalog {
  TPassBench Bench;
  // Refers to a module the bench owns through a pointer, so adding more modules does not move it.
  // Bench must be declared first, since this member is initialised from it.
  THardware_Module& Module;
  explicit TAnalog(bool online = false) : Bench(online), Module(Bench.AddModule(3310, 5)) {
    TPassBench::Group(Module, 1, 100);
    TPassBench::Group(Module, 2, 200);
  }
  GeneratorRun& Run() { return *Bench.Run; }
  // Dereferences the record without a check, so it works only while the point still holds a
  // TDataAI, which a new 3310 has in group 1.
  TDataAI& Input(int i) { return *Module.Groups[1]->Points[static_cast<std::size_t>(i)].Data.As<TDataAI>(); }
  TAITestValue& Test(int input, int n, const std::string& onTrue, const std::string& onFalse) {
    TAITestValue& t = Input(input).Tests[static_cast<std::size_t>(n)];
    t.Enabled = true;
    t.TrueEvent = onTrue;
    t.FalseEvent = onFalse;
    return t;
  }
  // Direct control goes first, so the DMR2 blocks and their copies stand in the list ahead of what
  // the loop makes. A failed ASSERT leaves this helper but not the test that called it.
  void Build() {
    BuildAnalogDirectControl(*Bench.Run);
    ASSERT_EQ(Bench.Loop(), TPhaseResult::Continue);
  }
};

// Analog values take four bytes each, so input 2 lies at X 100 + 2 * 4 = 108.
TEST(ModulePassAnalog, PointTwoReadsTheValueEightBytesOn) {
  TAnalog a;
  const std::string ev = a.Bench.AddEvent();
  TAITestValue& t = a.Test(2, 0, ev, "");
  t.Hysteresis = 0.5f;
  t.Value1 = 20.0f;
  t.Value2 = 30.0f;
  t.Condition1 = ifGreaterThan;
  t.Condition2 = ifLessThanOrEqual;
  t.Join = ifOR;
  a.Input(2).DirectControlPoint = TIOAddress::Make(5, 2, 1);
  a.Build();

  EXPECT_EQ(a.Bench.Types(), (std::vector<int>{fbcai, fbDMR2, fbReRe, fbReRe, fbCMP2, fbBoBo}));
  const TUsedIO& dmr2 = *a.Bench.Blocks(fbDMR2).at(0);
  const TUsedIO& in = *a.Bench.Blocks(fbReRe).at(1);
  EXPECT_EQ(dmr2.IOAddress, Key(5, 2, 1));
  EXPECT_EQ(a.Bench.U32(in, 0), a.Bench.Ptr(paX, 108));
  EXPECT_EQ(a.Bench.U32(in, 4), a.Bench.BlockPtr(dmr2, 0));
  // The DMR2 and both its copies go to the tail table; the compare block and its event copy belong
  // to the main one.
  EXPECT_EQ(a.Bench.Program().TailFBCount, 3);

  const TUsedIO& cmp = *a.Bench.Blocks(fbCMP2).at(0);
  EXPECT_EQ(cmp.IOAddress, Key(5, 1, 2));
  // The compare block gets its input through code, not through a pointer: the opening label loads
  // X 108 and writes it to byte 1 of the block.
  EXPECT_EQ(a.Run().OpeningLabel->Code1,
            (TInstrukceList{Ins(opLD, 0x41C, a.Bench.Ptr(paX, 108)), Ins(opWR, 0x41C, a.Bench.BlockPtr(cmp, 1))}));
  EXPECT_EQ(a.Bench.Byte(cmp, 0) & 1, 1);
  EXPECT_EQ(a.Bench.Real(cmp, 5), 0.5f);
  EXPECT_EQ(a.Bench.Real(cmp, 9), 20.0f);
  EXPECT_EQ(a.Bench.Real(cmp, 13), 30.0f);
  EXPECT_EQ(a.Bench.Byte(cmp, 17), ifGreaterThan);
  EXPECT_EQ(a.Bench.Byte(cmp, 18), ifLessThanOrEqual);
  EXPECT_EQ(a.Bench.Byte(cmp, 19), ifOR);
  const TUsedIO& copy = *a.Bench.Blocks(fbBoBo).at(0);
  EXPECT_EQ(copy.Name, "analog.events TRUE");
  // Byte 20 of the compare block holds the results: bit 0 when the condition is true, bit 1 when
  // it is false.
  EXPECT_EQ(a.Bench.U32(copy, 0), a.Bench.BlockPtr(cmp, 20, 0));
  EXPECT_EQ(a.Bench.U32(copy, 4), a.Bench.EventBit(0));
  EXPECT_EQ(a.Run().EventUseMarks[0], 0x01);
  // Six bytes for the label and four for each of the two copying instructions; direct control
  // without limit checks adds none.
  EXPECT_EQ(a.Run().CodeAddress, kCodeStart + 6 + 8);
}

TEST(ModulePassAnalog, TestValueEventsMakeTheirCopies) {
  struct TCase {
    const char* Name;
    bool True, False;
    std::vector<std::string> Names;
  };
  const TCase cases[] = {
      {"both", true, true, {"{CAI uvodni label FB1}", "", "analog.events TRUE", "analog.events FALSE"}},
      {"false only", false, true, {"{CAI uvodni label FB1}", "", "analog.events FALSE"}},
      {"true only", true, false, {"{CAI uvodni label FB1}", "", "analog.events TRUE"}},
      {"neither", false, false, {"{CAI uvodni label FB1}"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAnalog a;
    const std::string e0 = a.Bench.AddEvent(), e1 = a.Bench.AddEvent();
    // "{stale}" is the GUID of no event in the list and must count as no event at all. With
    // neither side found, even the compare block is left out.
    a.Test(0, 3, c.True ? e0 : "{stale}", c.False ? e1 : "");
    a.Build();
    EXPECT_EQ(a.Bench.Names(), c.Names);
    // In the "neither" case there are no copies, so the body does not run and at(0) is never
    // called on an empty list.
    for (const TUsedIO* copy : a.Bench.Blocks(fbBoBo)) {
      const TUsedIO& cmp = *a.Bench.Blocks(fbCMP2).at(0);
      const bool onFalse = copy->Name == "analog.events FALSE";
      EXPECT_EQ(a.Bench.U32(*copy, 0), a.Bench.BlockPtr(cmp, 20, onFalse ? 1 : 0));
      EXPECT_EQ(a.Bench.U32(*copy, 4), a.Bench.EventBit(onFalse ? 1 : 0));
    }
    // One bit for each event that is in use: both events give 1 | 2 = 3, the false one alone gives
    // 2.
    EXPECT_EQ(a.Run().EventUseMarks[0], (c.True ? 1 : 0) | (c.False ? 2 : 0));
  }
}

// The key names the point and not the test value, so a search by key cannot tell these two blocks
// apart. A compare block must therefore be made anew for each enabled value and never looked up.
TEST(ModulePassAnalog, TwoTestValuesMakeTwoCompareBlocksWithOneKey) {
  TAnalog a;
  const std::string ev = a.Bench.AddEvent();
  a.Test(1, 0, ev, "");
  a.Test(1, 5, "", ev);
  // A test value that is switched off makes nothing, even though its event exists.
  a.Input(1).Tests[2].Enabled = false;
  a.Input(1).Tests[2].TrueEvent = ev;
  a.Build();
  const auto cmps = a.Bench.Blocks(fbCMP2);
  ASSERT_EQ(cmps.size(), 2u);
  EXPECT_EQ(cmps[0]->IOAddress, Key(5, 1, 1));
  EXPECT_EQ(cmps[1]->IOAddress, Key(5, 1, 1));
  EXPECT_EQ(a.Run().OpeningLabel->Code1.size(), 4u);
}

// Needs a build run, because events get their byte and bit only when there is a link.
TEST(ModulePassAnalog, AnOutputAnInputDrivesStillPlacesItsEvents) {
  TAnalog a(true);
  const std::string on = a.Bench.AddEvent();
  const std::string off = a.Bench.AddEvent();
  a.Input(0).DirectControlPoint = TIOAddress::Make(5, 2, 0);
  TDataAO* out = a.Module.Groups[2]->Points[0].Data.As<TDataAO>();
  if (!out) out = &a.Module.Groups[2]->Points[0].Data.Emplace<TDataAO>();
  out->OnEvent = on;
  out->OffEvent = off;
  a.Build();
  ASSERT_EQ(a.Bench.Blocks(fbDMR2).size(), 1u);
  // Neither the activity input nor its event wiring, but both events have their place.
  EXPECT_TRUE(a.Bench.Blocks(fbSET).empty());
  const int base = a.Run().EventPositionBase;
  // Places follow the order of the event list, eight to a byte from the base: events 0 and 1 share
  // the first byte as bits 0 and 1.
  EXPECT_EQ(a.Bench.Events[0]->PosByte, base);
  EXPECT_EQ(a.Bench.Events[0]->PosBit, 0);
  EXPECT_EQ(a.Bench.Events[1]->PosByte, base);
  EXPECT_EQ(a.Bench.Events[1]->PosBit, 1);
}

// The second input finds the DMR2 by the output's key and writes its own limits over the first
// one's, so 1.0 and 50.0 are gone at the end. Visiting order therefore decides which limits hold.
TEST(ModulePassAnalog, TwoInputsOnOneOutputShareItsDMR2) {
  TAnalog a;
  a.Input(0).DirectControlPoint = TIOAddress::Make(5, 2, 0);
  a.Input(0).MinIn = 1.0f;
  a.Input(0).MaxOut = 50.0f;
  a.Input(1).DirectControlPoint = TIOAddress::Make(5, 2, 0);
  a.Input(1).MinIn = 3.0f;
  a.Input(1).MaxIn = 7.0f;
  a.Input(1).MinOut = 10.0f;
  a.Input(1).MaxOut = 90.0f;
  a.Build();
  EXPECT_EQ(a.Bench.Blocks(fbDMR2).size(), 1u);
  const TUsedIO& dmr2 = *a.Bench.Blocks(fbDMR2).at(0);
  EXPECT_EQ(a.Bench.Real(dmr2, 5), 3.0f);
  EXPECT_EQ(a.Bench.Real(dmr2, 9), 7.0f);
  EXPECT_EQ(a.Bench.Real(dmr2, 13), 10.0f);
  EXPECT_EQ(a.Bench.Real(dmr2, 17), 90.0f);
  // In the tail table: the DMR2, its output copy, then the two input copies in visiting order.
  EXPECT_EQ(std::vector<int>(a.Bench.Program().TailFBcode.begin(), a.Bench.Program().TailFBcode.begin() + 4),
            (std::vector<int>{fbDMR2, fbReRe, fbReRe, fbReRe}));
  // Entry 0 is the copy to the output; the input copies follow, and both write to the start of the
  // same DMR2.
  const auto copies = a.Bench.Blocks(fbReRe);
  EXPECT_EQ(a.Bench.U32(*copies[1], 0), a.Bench.Ptr(paX, 100));
  EXPECT_EQ(a.Bench.U32(*copies[2], 0), a.Bench.Ptr(paX, 104));
  EXPECT_EQ(a.Bench.U32(*copies[1], 4), a.Bench.BlockPtr(dmr2, 0));
  EXPECT_EQ(a.Bench.U32(*copies[2], 4), a.Bench.BlockPtr(dmr2, 0));
}

TEST(ModulePassAnalog, ATargetInAnUnusedGroupOrNoneMakesNothing) {
  // With used false the target is a real output in an unused group; with used true the group is
  // fine but the input names no target. The minimum check is on in both and still must not add
  // code.
  for (const bool used : {false, true}) {
    TAnalog a;
    a.Module.Groups[2]->Used = used;
    a.Input(0).DirectControlPoint = used ? TIOAddress() : TIOAddress::Make(5, 2, 0);
    a.Input(0).CheckMin = true;
    a.Build();
    EXPECT_EQ(a.Bench.Types(), (std::vector<int>{fbcai}));
    EXPECT_TRUE(a.Run().EndIL->Code2.empty());
  }
}

TEST(ModulePassAnalog, CheckSequencesInTheEndLabel) {
  struct TCase {
    bool Min, Max;
    std::vector<int32_t> Compares;
  };
  // The minimum check comes before the maximum one when both are on, so the order inside Compares
  // matters.
  for (const TCase& c : {TCase{true, false, {opLTF}}, TCase{false, true, {opGTF}}, TCase{true, true, {opLTF, opGTF}},
                        TCase{false, false, {}}}) {
    SCOPED_TRACE(std::to_string(c.Min) + std::to_string(c.Max));
    TAnalog a;
    TDataAI& in = a.Input(1);
    in.DirectControlPoint = TIOAddress::Make(5, 2, 1);
    in.CheckMin = c.Min;
    in.CheckMax = c.Max;
    in.CheckMinIn = 1.5f;
    in.CheckMinOut = 0.25f;
    in.CheckMaxIn = 9.5f;
    in.CheckMaxOut = 99.0f;
    const uint32_t before = a.Run().CodeAddress;
    a.Build();
    TInstrukceList want;
    // Input 1 and output 1 are the second values of their groups, hence X 104 and Y 204. Both
    // checks write their result to the same flag, S 1 bit 0.
    const uint32_t inPtr = a.Bench.Ptr(paX, 104), outPtr = a.Bench.Ptr(paY, 204), flag = a.Bench.Ptr(paS, 1, 0);
    for (const int32_t op : c.Compares) {
      const bool min = op == opLTF;
      want.push_back(Ins(opLD, 0x41C, inPtr));
      want.push_back(Ins(op, 0x100, Bits(min ? 1.5f : 9.5f)));
      want.push_back(Ins(opWR, 0x400, flag));
      want.push_back(Ins(opLD, 0x100, Bits(min ? 0.25f : 99.0f)));
      want.push_back(Ins(opPUT, 0x41C, outPtr));
    }
    EXPECT_EQ(a.Run().EndIL->Code2, want);
    // Each check adds 24 bytes of code, so both together add 48 and none adds nothing.
    EXPECT_EQ(a.Run().CodeAddress, before + 24 * c.Compares.size());
  }
}

// ---- module-level blocks -----------------------------------------------------------------------

// A 3157 with its groups placed: 0 at X 10, 1 at Y 20, 3 at X 30, 4 at X 40, 6 at X 60.
THardware_Module& RoomControl(TPassBench& bench, uint16_t id) {
  THardware_Module& m = bench.AddModule(3157, id);
  TPassBench::Group(m, 0, 10);
  TPassBench::Group(m, 1, 20);
  TPassBench::Group(m, 3, 30, false);  // the internal thermometer is not used
  TPassBench::Group(m, 4, 40);
  TPassBench::Group(m, 6, 60);
  // Keeps the hardware record the module came with and makes one only where it is missing, so the
  // other settings stay at their defaults.
  THWDataPTV& hw = m.HWData.As<THWDataPTV>() ? *m.HWData.As<THWDataPTV>() : m.HWData.Emplace<THWDataPTV>();
  hw.InternalThermo = TIOAddress::Make(id, 3, 0);
  hw.ExternalThermo = TIOAddress::Make(id, 4, 0);
  return m;
}

TEST(ModulePassModuleBlocks, RoomControlBlock) {
  TPassBench bench;
  THardware_Module& m = RoomControl(bench, 7);
  ASSERT_EQ(bench.Loop(), TPhaseResult::Continue);
  ASSERT_EQ(bench.Blocks(fbPTV_Bas).size(), 1u);
  const TUsedIO& ptv = *bench.Blocks(fbPTV_Bas)[0];
  EXPECT_EQ(ptv.IOAddress, ModuleKey(7));
  EXPECT_EQ(bench.U32(ptv, 0), bench.Ptr(paX, 10));
  EXPECT_EQ(bench.U32(ptv, 4), bench.Ptr(paY, 20));
  EXPECT_EQ(bench.U32(ptv, 8), bench.Ptr(paX, 60));
  // A thermometer in an unused group gets the empty pointer, although its address is filled in.
  EXPECT_EQ(bench.U32(ptv, 12), 0xFFFFFFFFu);  // the unused internal thermometer
  EXPECT_EQ(bench.U32(ptv, 16), bench.Ptr(paX, 40));
  for (int w = 5; w < 10; ++w) EXPECT_EQ(bench.U32(ptv, 4 * w), 0xFFFFFFFFu) << w;
  EXPECT_EQ(bench.Byte(ptv, 40), 1);
  // Group 5 has no process data of its own. It is pointed at byte 40 inside the block, so whatever
  // reads the group later reads the block.
  EXPECT_EQ(m.Groups[5]->Address, ptv.RegisterAddress() + 40);
}

TEST(ModulePassModuleBlocks, AModuleIDMetTwiceRewritesItsBlock) {
  TPassBench bench;
  RoomControl(bench, 7);
  THardware_Module& again = RoomControl(bench, 7);
  // Without its record the second module names no thermometers. The empty pointer in the block
  // then shows that all of it was written again, and not just found and left.
  again.HWData.Reset();
  ASSERT_EQ(bench.Loop(), TPhaseResult::Continue);
  ASSERT_EQ(bench.Blocks(fbPTV_Bas).size(), 1u);
  EXPECT_EQ(bench.U32(*bench.Blocks(fbPTV_Bas)[0], 16), 0xFFFFFFFFu);  // no thermometers the second time

  TPassBench keys;
  THardware_Module& first = keys.AddModule(3112, 9);
  keys.AddModule(3112, 9).HWData.Emplace<THWData_ZUM2>().UseAlarm = true;
  // Builds the keyboard block ahead of the loop, so that bits owned by others can be set in it
  // before the loop meets both modules.
  BuildModuleLevelBlocks(*keys.Run, first);
  TUsedIO& zum = const_cast<TUsedIO&>(*keys.Blocks(fbZUM2).at(0));
  zum.Data()[8] |= 0xB0;  // the beep inputs and bit 7 belong to others
  ASSERT_EQ(keys.Loop(), TPhaseResult::Continue);
  EXPECT_EQ(keys.Blocks(fbZUM2).size(), 1u);
  // The low four bits are options and are rewritten; bits 4, 5 and 7 have to survive. The second
  // module adds the alarm option to the defaults, which turns 0x0E into 0x0F and the byte into
  // 0xBF.
  EXPECT_EQ(keys.Byte(zum, 8), 0xB0 | 0x0F);
}

TEST(ModulePassModuleBlocks, KeyboardOptions) {
  enum THW { kDefault, kNone, kCustom };
  struct TCase {
    int32_t Type;
    THW HW;
    uint8_t Options;
    int LedSlot;
  };
  // Bit 0 is the alarm option and the other three low bits are on by default, which gives 0x0E. A
  // 3111 adds 0x40 and has its output data in group 2 instead of 1. A module without a record must
  // come out like one with the default record.
  for (const TCase c : {TCase{3112, kDefault, 0x0E, 1}, TCase{3112, kNone, 0x0E, 1}, TCase{3111, kDefault, 0x4E, 2},
                        TCase{3111, kNone, 0x4E, 2}, TCase{3112, kCustom, 0x01, 1}, TCase{3111, kCustom, 0x41, 2}}) {
    SCOPED_TRACE(std::to_string(c.Type) + " " + std::to_string(c.HW));
    TPassBench bench;
    THardware_Module& m = bench.AddModule(c.Type, 3);
    TPassBench::Group(m, 0, 11);
    TPassBench::Group(m, c.LedSlot, 22);
    if (c.HW == kNone) m.HWData.Reset();
    if (c.HW == kCustom) {
      THWData_ZUM2& hw = m.HWData.Emplace<THWData_ZUM2>();
      hw.UseAlarm = true;
      hw.UseHeat = false;
      hw.BeepOnKeyPress = false;
      hw.AutoLogOut = false;
    }
    ASSERT_EQ(bench.Loop(), TPhaseResult::Continue);
    ASSERT_EQ(bench.Blocks(fbZUM2).size(), 1u);
    const TUsedIO& zum = *bench.Blocks(fbZUM2)[0];
    EXPECT_EQ(zum.IOAddress, ModuleKey(3));
    EXPECT_EQ(bench.Byte(zum, 8), c.Options);
    EXPECT_EQ(bench.U32(zum, 0), bench.Ptr(paX, 11));
    EXPECT_EQ(bench.U32(zum, 4), bench.Ptr(paY, 22));
  }
}

// ---- the loop ---------------------------------------------------------------------------------

TEST(ModulePassLoop, RowsWithoutAStepAndUnusedGroupsGetNothing) {
  TPassBench bench;
  THardware_Module& m = bench.AddModule(3123, 4);
  TPassBench::Group(m, 3, 30, false);  // light sensor not used
  TPassBench::Group(m, 6, 60, false);  // nor the voice input
  TPassBench::Group(m, 4, 40, false);  // nor the IR receiver
  TPassBench::Group(m, 5, 50, false);  // nor the transmitter
  // The light sensor has a valid event, so its unused group is the only thing that keeps the block
  // from being made.
  m.Groups[3]->Points[0].Data.As<TDataLight>()->LowEvent = bench.AddEvent();
  ASSERT_EQ(bench.Loop(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Types(), (std::vector<int>{fbcai}));
  int rows = 0;
  for (const TPointStepRow& row : PointStepTable()) rows += row.Step != nullptr;
  // Rows may stand in the table without a step. Giving a row a step, or taking one away, changes
  // this count, and the next two checks depend on row positions.
  EXPECT_EQ(rows, 14);
  EXPECT_TRUE(PointStepTable()[10].EvenUnused);
  EXPECT_FALSE(PointStepTable()[9].EvenUnused);
}

struct TVisits {
  // The recording steps are plain functions with no test object to write to, so they share this
  // list. It outlives a test and has to be cleared at the start of each test that uses it.
  static std::vector<int32_t>& List() {
    static std::vector<int32_t> list;
    return list;
  }
};

void RecordingStep(GeneratorRun&, const TPointVisit& visit) {
  // Throws before the visit is recorded, so the second input of module 1 does not show up in the
  // list.
  if (visit.Module.ModuleID == 1 && visit.PointIndex == 1) throw std::runtime_error("damaged record");
  TVisits::List().push_back(visit.Address.FileValue());
}

void RefusingStep(GeneratorRun& run, const TPointVisit& visit) {
  // Recorded before the refusal, so the refused visit itself can be seen. The step returns
  // nothing; the loop learns of the refusal through the program.
  TVisits::List().push_back(visit.Address.FileValue());
  RefuseRun(run.Program, "no room");
}

TEST(ModulePassLoop, AnExceptionEndsOnlyItsModuleAndFailsTheRun) {
  TVisits::List().clear();
  std::vector<std::string> debug;
  SetDebugSink([&](std::string_view line) { debug.emplace_back(line); });
  TPassBench bench;
  bench.AddModule(3310, 1);
  bench.AddModule(3310, 2);
  const TPointStepRow rows[] = {{{ikDI, ikNone}, false, RecordingStep}};
  EXPECT_EQ(RunModuleLoop(*bench.Run, rows), TPhaseResult::Continue);
  // The sink writes to the local debug list, so it must be taken off before that list goes out of
  // scope.
  SetDebugSink({});
  // Module 1 stops at its second input; module 2 is visited whole, in point order.
  std::vector<int32_t> want{Key(1, 3, 0)};
  // Group 3 of a 3310 has eight digital inputs. All of them are expected for module 2, so the
  // exception in module 1 must not leak into the next one.
  for (uint8_t i = 0; i < 8; ++i) want.push_back(Key(2, 3, i));
  EXPECT_EQ(TVisits::List(), want);
  // The loop goes on to the end and returns Continue, so this flag is what makes the run fail.
  EXPECT_FALSE(bench.Run->RunResult);
  ASSERT_EQ(bench.Messages.size(), 1u);
  EXPECT_NE(bench.Messages[0].find("damaged record"), std::string::npos);
  EXPECT_NE(bench.Messages[0].find("module 1"), std::string::npos);
  EXPECT_NE(std::find(debug.begin(), debug.end(), "{OXR} GenerujSouborProNahraniDoPLC catch::vstupni bloky"),
            debug.end());
}

TEST(ModulePassLoop, ARefusedStepEndsTheLoopAtOnce) {
  TVisits::List().clear();
  TPassBench bench;
  bench.AddModule(3310, 1);
  bench.AddModule(3310, 2);
  const TPointStepRow rows[] = {{{ikDI, ikNone}, false, RefusingStep}};
  EXPECT_EQ(RunModuleLoop(*bench.Run, rows), TPhaseResult::EndRun);
  // One visit and no more: unlike an exception, a refusal also stops the remaining points and the
  // second module.
  EXPECT_EQ(TVisits::List(), (std::vector<int32_t>{Key(1, 3, 0)}));
}

TEST(ModulePassLoop, UnusedGroupsTryOnlyTheRowsMarkedForThem) {
  TVisits::List().clear();
  TPassBench bench;
  THardware_Module& m = bench.AddModule(3310, 1);
  m.Groups[3]->Used = false;
  const TPointStepRow notForUnused[] = {{{ikDI, ikNone}, false, RecordingStep}};
  EXPECT_EQ(RunModuleLoop(*bench.Run, notForUnused), TPhaseResult::Continue);
  EXPECT_TRUE(TVisits::List().empty());
  // A row can name two kinds of group. The refusing step ends the loop at its first match, so
  // exactly one key is expected.
  const TPointStepRow forUnused[] = {{{ikSTAT, ikDI}, true, RefusingStep}};
  EXPECT_EQ(RunModuleLoop(*bench.Run, forUnused), TPhaseResult::EndRun);
  EXPECT_EQ(TVisits::List(), (std::vector<int32_t>{Key(1, 0, 0)}));  // the state group comes first
}

TEST(ModulePassLoop, APointRecordOfAnotherKindIsLeftOutWithAMessage) {
  TPassBench bench;
  THardware_Module& m = bench.AddModule(3310, 5);
  TPassBench::Group(m, 1, 100);
  // Puts a light record where the loop expects an analog input. The point must be recognised and
  // skipped before a step reads it as the wrong type.
  m.Groups[1]->Points[0].Data.Emplace<TDataLight>();
  TDataAI& second = *m.Groups[1]->Points[1].Data.As<TDataAI>();
  second.Tests[0].Enabled = true;
  second.Tests[0].TrueEvent = bench.AddEvent();
  ASSERT_EQ(bench.Loop(), TPhaseResult::Continue);
  EXPECT_FALSE(bench.Run->RunResult);
  ASSERT_EQ(bench.Messages.size(), 1u);
  EXPECT_NE(bench.Messages[0].find("group 1, point 0"), std::string::npos);
  EXPECT_EQ(bench.Blocks(fbCMP2).size(), 1u);  // the next point still gets its block
}

TEST(ModulePassLoop, ARefusedBlockEndsTheStepsFalse) {
  // The opening label and the keyboard block fill a table of two.
  TPassBench bench(false, false, 2);
  // The keyboard has to come first so that it takes the last place in the table and the compare
  // block is the one refused.
  bench.AddModule(3112, 3);
  THardware_Module& m = bench.AddModule(3310, 5);
  m.Groups[1]->Points[0].Data.As<TDataAI>()->Tests[0] = {};
  TAITestValue& t = m.Groups[1]->Points[0].Data.As<TDataAI>()->Tests[0];
  t.Enabled = true;
  t.TrueEvent = bench.AddEvent();
  EXPECT_EQ(BuildModuleBlocks(*bench.Run), TPhaseResult::EndRun);
  EXPECT_EQ(bench.Program().Refusal, "No room for the CMP2 block: the block table is full");
  // The refused block leaves no trace: the list still holds just the two blocks that had room.
  EXPECT_EQ(bench.Types(), (std::vector<int>{fbcai, fbZUM2}));
}

}  // namespace
