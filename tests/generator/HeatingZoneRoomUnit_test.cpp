// The zone's room unit: the room control module's base block and the NOVU and VEKA units' links
// and LED switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeatingZoneBench.h"

namespace {

// Puts a heating zone on a bench, ties it to a room unit and checks the blocks and pointers that
// the zone's build adds for that unit. AddUnit creates the module, ZoneWith refers a zone to it,
// Build runs the pass, and UnitBlocks cuts away the zone's own blocks so that ExpectPanel can
// compare the rest by position. Flags and references must be set before Build, since the checks
// read the finished program. TUnit holds plain pointers, so it is good only while its bench lives.
struct TUnit {
  THardware_Module* Module;
  TZarizeni* Inputs;
  TZarizeni* Leds;
  TZarizeni* Correction;
};

// A catalogue unit with its inputs at X 50, LEDs at Y 60 and correction at X 70, all used.
TUnit AddUnit(THeatingBench& b, int32_t type, uint16_t id) {
  THardware_Module& m = b.AddModule(type, id);
  return {&m, &TPassBench::Group(m, 0, 50), &TPassBench::Group(m, 1, 60), &TPassBench::Group(m, 2, 70)};
}

TOkruhVytapeni& ZoneWith(THeatingBench& b, const TUnit& u, const std::string& caption = "A") {
  TOkruhVytapeni& z = b.Zone(caption);
  // These units are named by group 0, point 0; the room control module further down is named by
  // 255, 255 instead.
  z.SetpointUnit = THeatingBench::Ref(u.Module->ModuleID, 0, 0);
  return z;
}

uint32_t GroupPtr(const THeatingBench& b, const TZarizeni& g, int bit) {
  // The correction passes bit 255 because it is linked as a whole real; the panel inputs pass
  // their bit number.
  return b.Ptr(g.Area, static_cast<uint32_t>(g.Address), bit);
}

// What the unit added after the zone's thermostat links.
std::vector<const TUsedIO*> UnitBlocks(const THeatingBench& b) {
  const auto all = b.From(1);
  // One past the thermostat's input link. Zero also means not found yet, so without a match
  // everything after the label is returned.
  std::size_t last = 0;
  // The first match has to win: the unit's correction link carries the same name, and stopping at
  // that one would drop it from the result.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i]->Name == "THM.Teplota na THS.In" && all[i]->IOAddress == -1 && last == 0) last = i + 1;
  return {all.begin() + static_cast<std::ptrdiff_t>(last), all.end()};
}

// One expected LED: its point on the unit, its link's type and name, and the bit it shows, taken
// from the week program's block or else from the thermostat.
struct TLedWant {
  int Point;
  int Type;
  const char* Name;
  bool FromWeekProgram;
  int Offset;
  int Bit;
};

// Expects the correction, the on/off input, the mode input and then three blocks for each LED. A
// fatal failure returns from this helper only, so the calling test goes on.
void ExpectPanel(const THeatingBench& b, const TUnit& u, int onOffBit, const char* onOffName, int modeBit,
                 const char* modeName, const std::vector<TLedWant>& leds) {
  // The last thermostat and the first week program belong together only while the bench has one
  // zone.
  const TUsedIO& ths = *b.Blocks(fbTHS).back();
  const TUsedIO& tp4 = *b.Blocks(fbTP4)[0];
  const auto made = UnitBlocks(b);
  // Four LEDs give 3 + 3 * 4 = 15 blocks. The check is fatal because the indexing below relies on
  // the count.
  ASSERT_EQ(made.size(), 3 + 3 * leds.size());
  EXPECT_EQ(made[0]->FBType, fbReRe);
  EXPECT_EQ(made[0]->Name, "THM.Teplota na THS.In");
  EXPECT_EQ(b.U32(*made[0], 0), GroupPtr(b, *u.Correction, 255));
  EXPECT_EQ(b.U32(*made[0], 4), b.BlockPtr(ths, 17));  // the correction goes to Kor
  EXPECT_EQ(made[1]->FBType, fbBONEG);
  EXPECT_EQ(made[1]->Name, onOffName);
  EXPECT_EQ(b.U32(*made[1], 0), GroupPtr(b, *u.Inputs, onOffBit));
  EXPECT_EQ(b.U32(*made[1], 4), b.BlockPtr(ths, 0, 0));
  EXPECT_EQ(made[2]->FBType, fbCOBO);
  EXPECT_EQ(made[2]->Name, modeName);
  EXPECT_EQ(b.U32(*made[2], 0), GroupPtr(b, *u.Inputs, modeBit));
  EXPECT_EQ(b.U32(*made[2], 4), b.BlockPtr(tp4, 0, 7));
  for (std::size_t i = 0; i < leds.size(); ++i) {
    SCOPED_TRACE(leds[i].Name);
    // LED i takes places 3 + 3i to 5 + 3i: for i = 1 the switch is 6, its copy 7 and the link 8.
    const TUsedIO& sa = *made[3 + 3 * i];
    const TUsedIO& link = *made[5 + 3 * i];
    EXPECT_EQ(sa.FBType, fbSA);
    EXPECT_EQ(sa.IOAddress, THeatingBench::Ref(u.Module->ModuleID, 1, static_cast<uint8_t>(leds[i].Point)).FileValue());
    EXPECT_EQ(made[4 + 3 * i]->FBType, fbBoBo);  // the switch's own output copy
    EXPECT_EQ(link.FBType, leds[i].Type);
    EXPECT_EQ(link.Name, leds[i].Name);
    const TUsedIO& from = leds[i].FromWeekProgram ? tp4 : ths;
    EXPECT_EQ(b.U32(link, 0), b.BlockPtr(from, leds[i].Offset, leds[i].Bit));
    EXPECT_EQ(b.U32(link, 4), b.BlockPtr(sa, 10, 0));
  }
}

TEST(HeatingZoneRoomUnit, NOVUWithAllGroupsUsed) {
  // Both types must give the same panel, so one list of expectations serves them.
  for (int32_t type : {3107, 3145}) {
    SCOPED_TRACE(type);
    THeatingBench bench;
    const TUnit u = AddUnit(bench, type, 7);
    ZoneWith(bench, u);
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    ExpectPanel(bench, u, 1, "z NOVU.STAT zapina/vypina THS ..", 0, "z NOVU.MODE prepina jednotlive mody TP4",
                {{0, fbBoBo, "stav THS.Act zobrazit na NOVU.STAT.GREEN", false, 0, 0},
                 {1, fbBoBo, "THS.OutA (topi se) zobrazit na NOVU.STAT.RED", false, 21, 0},
                 {2, fbBoBo, "NOVU mode.GREEN  == TP4.PrezT", true, 195, 6},
                 {3, fbBoBo, "NOVU mode.RED    == TP4.Vnuc", true, 195, 5}});
  }
}

TEST(HeatingZoneRoomUnit, VEKAOfBothTypes) {
  for (int32_t type : {3108, 3144}) {
    SCOPED_TRACE(type);
    THeatingBench bench;
    const TUnit u = AddUnit(bench, type, 8);
    ZoneWith(bench, u);
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    // Type 3144 has the same LEDs on other points: On moves from 0 to 4, RED from 1 to 3, hand
    // from 2 to 5 and man from 3 to 6. The making order stays, so its points do not rise steadily.
    const bool second = type == 3144;
    // ACT follows the negated "MODE" input (point 1), "STAT" (point 2) switches the modes.
    ExpectPanel(bench, u, 1, "z VEKA.STAT zapina/vypina THS ..", 2, "z VEKA.MODE prepina jednotlive mody TP4",
                {{second ? 4 : 0, fbCOBO, "stav THS.Act zobrazit na VEKA.On", false, 0, 0},
                 {second ? 3 : 1, fbBoBo, "THS.OutA (topi se) zobrazit na VEKA.RED", false, 21, 0},
                 {second ? 5 : 2, fbBoBo, "VEKA hand  == TP4.PrezT", true, 195, 6},
                 {second ? 6 : 3, fbBoBo, "VEKA man     == TP4.Vnuc", true, 195, 5}});
  }
}

TEST(HeatingZoneRoomUnit, UnusedGroupsGetNoLinks) {
  THeatingBench bench;
  const TUnit u = AddUnit(bench, 3107, 7);
  u.Inputs->Used = false;
  u.Correction->Used = false;
  ZoneWith(bench, u);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  const auto made = UnitBlocks(bench);
  // Two input links and the correction link fall away: 15 - 3 = 12, three blocks for each of the
  // four LEDs.
  ASSERT_EQ(made.size(), 12u);
  EXPECT_EQ(made[0]->FBType, fbSA);
}

TEST(HeatingZoneRoomUnit, OneNOVUForTwoZonesSharesItsSwitches) {
  THeatingBench bench;
  const TUnit u = AddUnit(bench, 3107, 7);
  ZoneWith(bench, u, "A");
  ZoneWith(bench, u, "B");
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  // A switch is keyed by module, group and point, so the second zone reuses the first zone's four
  // instead of making eight. The links are still made per zone.
  ASSERT_EQ(bench.Blocks(fbSA).size(), 4u);
  const auto ths = bench.Blocks(fbTHS);
  EXPECT_EQ(bench.AllNamed("z NOVU.STAT zapina/vypina THS ..").size(), 2u);
  EXPECT_EQ(bench.AllNamed("z NOVU.MODE prepina jednotlive mody TP4").size(), 2u);
  const auto green = bench.AllNamed("stav THS.Act zobrazit na NOVU.STAT.GREEN");
  ASSERT_EQ(green.size(), 2u);
  const TUsedIO& sa = *bench.Blocks(fbSA)[0];
  // Each zone's link reads its own thermostat but writes to the same input bit of the shared
  // switch.
  for (std::size_t z = 0; z < 2; ++z) {
    EXPECT_EQ(bench.U32(*green[z], 0), bench.BlockPtr(*ths[z], 0, 0));
    EXPECT_EQ(bench.U32(*green[z], 4), bench.BlockPtr(sa, 10, 0));
  }
}

TEST(HeatingZoneRoomUnit, RoomControlModuleBaseBlock) {
  for (int32_t type : {3157, 3209}) {
    SCOPED_TRACE(type);
    THeatingBench bench;
    THardware_Module& m = bench.AddModule(type, 9);
    // The base block must exist before the zones are built, because they only fill in its
    // pointers.
    BuildModuleLevelBlocks(*bench.Run, m);
    ASSERT_EQ(bench.Blocks(fbPTV_Bas).size(), 1u);
    const TIOAddress key = THeatingBench::Ref(9, 255, 255);
    bench.Zone("A").SetpointUnit = key;
    // A week program of its own gives this zone a second TP4 block, so the TP4 pointers also show
    // which zone wrote last.
    bench.Zone("B", "{Q}").SetpointUnit = key;
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    const TUsedIO& base = *bench.Blocks(fbPTV_Bas)[0];
    // The second zone's pointers.
    const TUsedIO& ths = *bench.Blocks(fbTHS)[1];
    const TUsedIO& tp4 = *bench.Blocks(fbTP4)[1];
    EXPECT_EQ(bench.U32(base, 12), bench.BlockPtr(ths, 9));
    EXPECT_EQ(bench.U32(base, 20), bench.BlockPtr(ths, 1));
    EXPECT_EQ(bench.U32(base, 28), bench.BlockPtr(ths, 17));
    EXPECT_EQ(bench.U32(base, 32), bench.BlockPtr(tp4, 195));
    EXPECT_EQ(bench.U32(base, 36), bench.BlockPtr(tp4, 0));
    // This pointer stays unset although its neighbours at 20 and 28 are filled.
    EXPECT_EQ(bench.U32(base, 24), 0xFFFFFFFFu);
    EXPECT_EQ(bench.Byte(base, 40), 1);
  }
}

TEST(HeatingZoneRoomUnit, OtherReferencesAndTypesGetNothing) {
  struct TCase {
    const char* Name;
    int32_t Type;
    TIOAddress Unit;
  };
  const TCase cases[] = {
      {"BaseBlockUnderAnotherKey", 3157, THeatingBench::Ref(9, 0, 0)},
      {"ModuleOfAnotherType", 3119, THeatingBench::Ref(9, 0, 0)},
      {"NoModuleWithThatID", 3107, THeatingBench::Ref(99, 0, 0)},
      {"NoUnit", 3107, TIOAddress()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeatingBench bench;
    THardware_Module& m = bench.AddModule(c.Type, 9);
    BuildModuleLevelBlocks(*bench.Run, m);
    std::vector<uint8_t> before;
    if (!bench.Blocks(fbPTV_Bas).empty()) {
      const TUsedIO& base = *bench.Blocks(fbPTV_Bas)[0];
      // 41 bytes reach through byte 40, the last one checked in the test above. Types without a
      // base block leave the copy empty, which skips the final comparison.
      before.assign(base.Data(), base.Data() + 41);
    }
    bench.Zone("A").SetpointUnit = c.Unit;
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    EXPECT_TRUE(UnitBlocks(bench).empty());
    if (!before.empty()) {
      const TUsedIO& base = *bench.Blocks(fbPTV_Bas)[0];
      EXPECT_EQ(std::vector<uint8_t>(base.Data(), base.Data() + 41), before);
    }
  }
}

TEST(HeatingZoneRoomUnit, RefusedLEDSwitchEndsTheRun) {
  // The label, the zone's seven blocks, the unit's three links and one LED switch with its copy and
  // link fill fourteen places; the second switch is refused.
  THeatingBench bench(false, 1 + 7 + 3 + 3);
  const TUnit u = AddUnit(bench, 3107, 7);
  ZoneWith(bench, u);
  EXPECT_EQ(bench.Build(), TPhaseResult::EndRun);
  EXPECT_TRUE(RunRefused(bench.Program()));
  // Blocks made before the refusal stay in the list.
  EXPECT_EQ(bench.Blocks(fbSA).size(), 1u);
}

}  // namespace
