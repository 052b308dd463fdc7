// The zone's valves and heat sources: copy links from the thermostat's outputs, and the switch-on
// and switch-off terms that zones sharing a source gather in its switch block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeatingZoneBench.h"
#include "generator/builders/FBBuilders.h"

namespace {

// Operation codes of the gathered terms: opLD starts a list, and the later terms are joined to it
// by opOR or opAND.
enum : int32_t { opLD = 1, opOR = 8, opAND = 10 };

// Module 6: switched outputs at Y 80 (group 0), analog outputs at Y 90 (group 1), an analog input
// at X 120 (group 2).
struct TOutputs {
  TZarizeni* Switched;
  TZarizeni* Analog;
  TZarizeni* Input;
};

// Every output point gets a record, because one without it cannot be driven. Group 1 has four
// points, so point 5 there serves as an absent one.
TOutputs AddOutputs(THeatingBench& b) {
  THardware_Module& m = b.Bare(3119, 6);
  TOutputs o{&TStepBench::Put(m, 0, ikDO, 80, paY), &TStepBench::Put(m, 1, ikAO, 90, paY, 4),
             &TStepBench::Put(m, 2, ikAI, 120, paX, 1)};
  for (int i = 0; i < 8; ++i) TStepBench::Rec<TDataDO>(*o.Switched, i);
  for (int i = 0; i < 4; ++i) TStepBench::Rec<TDataAO>(*o.Analog, i);
  TStepBench::Rec<TDataAI>(*o.Input, 0);
  return o;
}

const TIOAddress kSwitch0 = THeatingBench::Ref(6, 0, 0);
const TIOAddress kSwitch1 = THeatingBench::Ref(6, 0, 1);
const TIOAddress kAnalog0 = THeatingBench::Ref(6, 1, 0);

// On and Off are bit numbers in byte 0 of the output's block; they differ between a switch (0 and
// 1) and a dimmer (1 and 2).
struct TValveCase {
  const char* Name;
  bool Cooling;
  TIOAddress Point;
  int OutputType;
  int On, Off;
};

TEST(HeatingZoneOutputs, ValvesFollowTheThermostat) {
  const TValveCase cases[] = {
      {"SwitchedHeating", false, kSwitch0, fbSA, 0, 1},
      {"AnalogHeating", false, kAnalog0, fbDMR, 1, 2},
      {"SwitchedCooling", true, kSwitch0, fbSA, 0, 1},
      {"AnalogCooling", true, kAnalog0, fbDMR, 1, 2},
  };
  for (const TValveCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeatingBench bench;
    AddOutputs(bench);
    TOkruhVytapeni& z = bench.Zone("A");
    (c.Cooling ? z.CoolingValve : z.HeatingValve) = c.Point;
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    const TUsedIO& ths = *bench.Blocks(fbTHS)[0];
    ASSERT_EQ(bench.Blocks(c.OutputType).size(), 1u);
    const TUsedIO& out = *bench.Blocks(c.OutputType)[0];
    EXPECT_EQ(out.IOAddress, c.Point.FileValue());
    const TUsedIO* on = bench.Named(fbBoBo, "ventil ON");
    const TUsedIO* off = bench.Named(fbBoBo, "ventil OFF");
    ASSERT_TRUE(on && off);
    // The thermostat's byte 21 has heating on and off at bits 0 and 1, cooling on and off at bits
    // 2 and 3.
    const int demand = c.Cooling ? 2 : 0;
    EXPECT_EQ(bench.U32(*on, 0), bench.BlockPtr(ths, 21, demand));
    EXPECT_EQ(bench.U32(*on, 4), bench.BlockPtr(out, 0, c.On));
    EXPECT_EQ(bench.U32(*off, 0), bench.BlockPtr(ths, 21, demand + 1));
    EXPECT_EQ(bench.U32(*off, 4), bench.BlockPtr(out, 0, c.Off));
    // A valve is driven by copy links alone; the gathered terms belong to heat sources.
    EXPECT_TRUE(out.Gather1.empty());
  }
}

// Sharing needs opposite joins: the switch-on terms are ORed, so one zone asking is enough, while
// the switch-off terms are ANDed, so one zone that is done cannot stop the boiler for the other
// two. The terms stand in zone order in a single switch block.
TEST(HeatingZoneOutputs, ThreeZonesOnOneBoiler) {
  THeatingBench bench;
  const TOutputs o = AddOutputs(bench);
  TDataDO& boiler = *o.Switched->Points[1].Data.As<TDataDO>();
  boiler.BoilerDelay = true;
  boiler.BoilerDelayMs = 12000;
  for (const char* name : {"A", "B", "C"}) bench.Zone(name).HeatingSource = kSwitch1;
  const uint32_t code = bench.Run->CodeAddress;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  ASSERT_EQ(bench.Blocks(fbSA).size(), 1u);
  const TUsedIO& sa = *bench.Blocks(fbSA)[0];
  const auto ths = bench.Blocks(fbTHS);
  ASSERT_EQ(ths.size(), 3u);
  EXPECT_EQ(sa.Gather1, (TInstrukceList{Ins(opLD, 0, bench.BlockPtr(*ths[0], 21)),
                                        Ins(opOR, 0, bench.BlockPtr(*ths[1], 21)),
                                        Ins(opOR, 0, bench.BlockPtr(*ths[2], 21))}));
  EXPECT_EQ(sa.Gather2, (TInstrukceList{Ins(opLD, 0x200, bench.BlockPtr(*ths[0], 21)),
                                        Ins(opAND, 0x200, bench.BlockPtr(*ths[1], 21)),
                                        Ins(opAND, 0x200, bench.BlockPtr(*ths[2], 21))}));
  // Three zones add two terms each, and the six terms move the code address by 24, so 4 for each.
  EXPECT_EQ(bench.Run->CodeAddress, code + 24);
  EXPECT_EQ(sa.HeatSource, 1);
  EXPECT_EQ(sa.HeatSourceTime, 12000);
}

// The run-up settings are copied from the point's record when a source's first term is gathered.
// Here a term already exists, so the block's 0 and 3000 must survive although the record asks for
// a delay.
TEST(HeatingZoneOutputs, RunUpIsTakenWithTheFirstTermOnly) {
  THeatingBench bench;
  AddOutputs(bench);
  // The switch block exists already, with a term of another zone and its own run-up.
  const TIOAddress ref = kSwitch1;
  TUsedIO* sa = MakeSABlock(&bench.Program(), bench.Hardware.back()->Groups[0].get(), &ref, "", false);
  ASSERT_NE(sa, nullptr);
  sa->Gather1.push_back(Ins(opLD, 0, 1));
  sa->Gather2.push_back(Ins(opLD, 0x200, 1));
  sa->HeatSource = 0;
  sa->HeatSourceTime = 3000;
  // Has to come before the zone is added: Zone puts in the thermometer module, and back() would
  // then no longer be the outputs.
  bench.Hardware.back()->Groups[0]->Points[1].Data.As<TDataDO>()->BoilerDelay = true;
  bench.Zone("A").HeatingSource = kSwitch1;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(sa->HeatSource, 0);
  EXPECT_EQ(sa->HeatSourceTime, 3000);
  ASSERT_EQ(sa->Gather1.size(), 2u);
  EXPECT_EQ(sa->Gather1[1].Op, opOR);
  EXPECT_EQ(sa->Gather2[1].Op, opAND);
}

// The cooling terms read the same output byte as heating but at bit 2, which turns 0 into 2 and
// 0x200 into 0x202.
TEST(HeatingZoneOutputs, CoolingSourceUsesBitTwo) {
  THeatingBench bench;
  AddOutputs(bench);
  bench.Zone("A").CoolingSource = kSwitch1;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  const TUsedIO& sa = *bench.Blocks(fbSA)[0];
  const uint32_t out = bench.BlockPtr(*bench.Blocks(fbTHS)[0], 21);
  EXPECT_EQ(sa.Gather1, (TInstrukceList{Ins(opLD, 2, out)}));
  EXPECT_EQ(sa.Gather2, (TInstrukceList{Ins(opLD, 0x202, out)}));
  // A source point keeps the switch's own run-up defaults when its record asks for none.
  EXPECT_EQ(sa.HeatSource, 0);
  EXPECT_EQ(sa.HeatSourceTime, 5000);
}

// Both uses meet in one switch block. Zone A reaches it through a copy link and zone B through a
// gathered term, so the one term must come from the second thermostat.
TEST(HeatingZoneOutputs, ValveOfOneZoneSourceOfAnother) {
  THeatingBench bench;
  AddOutputs(bench);
  bench.Zone("A").HeatingValve = kSwitch0;
  bench.Zone("B").HeatingSource = kSwitch0;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  ASSERT_EQ(bench.Blocks(fbSA).size(), 1u);
  const TUsedIO& sa = *bench.Blocks(fbSA)[0];
  EXPECT_EQ(bench.U32(*bench.Named(fbBoBo, "ventil ON"), 4), bench.BlockPtr(sa, 0, 0));
  EXPECT_EQ(sa.Gather1, (TInstrukceList{Ins(opLD, 0, bench.BlockPtr(*bench.Blocks(fbTHS)[1], 21))}));
}

// Valve references that lead to no drivable output are ignored without failing the run. A source
// is treated more strictly: on an input it is reported, as the next test shows.
TEST(HeatingZoneOutputs, NothingWithoutValvesOrSourcesOrForOtherPoints) {
  struct TCase {
    const char* Name;
    TIOAddress Valve;
  };
  const TCase cases[] = {
      {"NoValves", TIOAddress()},
      {"UnusedGroup", THeatingBench::Ref(6, 5, 0)},
      {"ValveOnAnInput", THeatingBench::Ref(6, 2, 0)},
      {"ValveDrivenByAnAnalogInput", kAnalog0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeatingBench bench;
    const TOutputs o = AddOutputs(bench);
    if (c.Valve == kAnalog0) {
      // Occupies the point first, so the valve finds an output that is already driven directly.
      ASSERT_NE(MakeDMR2Block(&bench.Program(), o.Analog, &kAnalog0, "direct"), nullptr);
    }
    const std::size_t before = bench.Program().FBList.size();
    TOkruhVytapeni& z = bench.Zone("A");
    z.HeatingValve = c.Valve;
    z.CoolingValve = c.Valve;
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    EXPECT_TRUE(bench.Run->RunResult);
    // Seven is what a zone makes on its own; counting from before also covers the label and the
    // block added above.
    EXPECT_EQ(bench.Program().FBList.size(), before + 7);
    EXPECT_EQ(bench.Named(fbBoBo, "ventil ON"), nullptr);
  }
}

// Each bad reference gives one message naming the zone and the field. The phase continues with the
// run marked as failed, and no output block is left behind.
TEST(HeatingZoneOutputs, BadReferencesAreReported) {
  struct TCase {
    const char* Name;
    TIOAddress TOkruhVytapeni::*Field;
    TIOAddress Point;
    const char* Says;
  };
  const TCase cases[] = {
      {"ValveIOAbove63", &TOkruhVytapeni::HeatingValve, THeatingBench::Ref(6, 0, 64), "heating valve"},
      {"ValvePointAbsent", &TOkruhVytapeni::CoolingValve, THeatingBench::Ref(6, 1, 5), "cooling valve"},
      {"SourceIOAbove63", &TOkruhVytapeni::HeatingSource, THeatingBench::Ref(6, 0, 200), "heating source"},
      {"SourceOnAnAnalogOutput", &TOkruhVytapeni::HeatingSource, kAnalog0, "not a switched output"},
      {"SourceOnAnInput", &TOkruhVytapeni::CoolingSource, THeatingBench::Ref(6, 2, 0), "not a switched output"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeatingBench bench;
    AddOutputs(bench);
    TOkruhVytapeni& z = bench.Zone("Bath");
    // The member pointer picks the field to spoil; the expression reads as z.*(c.Field).
    z.*c.Field = c.Point;
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    EXPECT_FALSE(bench.Run->RunResult);
    ASSERT_EQ(bench.Messages.size(), 1u);
    EXPECT_NE(bench.Messages[0].find("Heating zone \"Bath\""), std::string::npos) << bench.Messages[0];
    EXPECT_NE(bench.Messages[0].find(c.Says), std::string::npos) << bench.Messages[0];
    EXPECT_TRUE(bench.Blocks(fbSA).empty());
    EXPECT_TRUE(bench.Blocks(fbDMR).empty());
  }
}

// The zone itself still fits, so the ninth block, the valve's or source's switch, is the one
// refused. That ends the run at once instead of just marking it failed.
TEST(HeatingZoneOutputs, RefusedValveOrSourceSwitchEndsTheRun) {
  for (bool source : {false, true}) {
    SCOPED_TRACE(source);
    // The label and the zone's seven blocks fill the table.
    THeatingBench bench(false, 8);
    AddOutputs(bench);
    TOkruhVytapeni& z = bench.Zone("A");
    (source ? z.HeatingSource : z.HeatingValve) = kSwitch0;
    EXPECT_EQ(bench.Build(), TPhaseResult::EndRun);
    EXPECT_TRUE(RunRefused(bench.Program()));
  }
}

// The table has plenty of room here; a dimmer that cannot be made for lack of a record ends the
// run in the same way as a full table.
TEST(HeatingZoneOutputs, RefusedDimmerEndsTheRun) {
  THeatingBench bench;
  const TOutputs o = AddOutputs(bench);
  o.Analog->Points[0].Data.Reset();  // no settings: the dimmer cannot be made
  bench.Zone("A").HeatingValve = kAnalog0;
  EXPECT_EQ(bench.Build(), TPhaseResult::EndRun);
  EXPECT_TRUE(RunRefused(bench.Program()));
}

}  // namespace
