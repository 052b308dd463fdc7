// Which zones the heating pass serves, the critical-temperature watch with its event hooks, and the
// core blocks of a zone with the order of their making.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HeatingZoneBench.h"
#include "generator/builders/FBBuilders.h"

namespace {

// Runs the heating pass on small benches and checks which zones get blocks, how the
// critical-temperature watch and its event hooks are wired, and in what order a zone's blocks are
// laid out. In the table-driven part, Setup prepares the bench, the shared test body builds it and
// requires the pass to continue, and Check then reads the result. The single tests below cover
// what that body cannot: exact addresses, blocks that exist beforehand, bad references and block
// tables that run full. Watched, Watch and Hooks set up and find the watch for both parts.
struct TCase {
  const char* Name;
  std::function<void(THeatingBench&)> Setup;
  std::function<void(THeatingBench&)> Check;
};

std::size_t Count(const THeatingBench& b, int type) { return b.Blocks(type).size(); }

// The zone's watch reads the second thermometer (module 5, group 2).
TOkruhVytapeni& Watched(THeatingBench& b, const std::string& caption = "Hall") {
  TOkruhVytapeni& z = b.Zone(caption);
  z.CriticalThermometer = THeatingBench::Ref(5, 2, 0);
  z.CriticalTemperature = 60.0f;
  return z;
}

const TUsedIO& Watch(const THeatingBench& b, const std::string& zoneGuid = "{Z0}") {
  // The type is needed as well as the name, because the watch's reader carries the same name.
  const TUsedIO* w = b.Named(fbTHM, "{KRIT TEMP " + zoneGuid + "}");
  EXPECT_NE(w, nullptr);
  return *w;
}

std::vector<const TUsedIO*> Hooks(const THeatingBench& b) {
  std::vector<const TUsedIO*> hooks;
  // The fragment matches both the KrACT and the KrDeACT hooks and leaves out other links of the
  // same type. Hooks come back in the order of their making, so the activation hook is first when
  // both exist.
  for (const TUsedIO* h : b.Blocks(fbBoBo))
    if (h->Name.find(" THM.Kr") != std::string::npos) hooks.push_back(h);
  return hooks;
}

const std::vector<TCase>& Cases() {
  // Built on the first call and kept, so the references handed to the tests stay valid. Each name
  // also becomes a test name and must therefore be unique and made of letters and digits.
  static const std::vector<TCase> cases = {
      {"OnOffProgramGetsNothing", [](THeatingBench& b) { b.WeekProgram("{P}", tpOnOff), b.Zone("A"); },
       [](THeatingBench& b) {
         // The one block is the opening label. A skipped zone leaves neither a block nor a table
         // entry.
         EXPECT_EQ(b.Program().FBList.size(), 1u);
         EXPECT_EQ(b.Run->HeatingTableCount, 0);
       }},
      {"SectorProgramGetsNothing", [](THeatingBench& b) { b.WeekProgram("{P}", tpSector), b.Zone("A"); },
       [](THeatingBench& b) {
         EXPECT_EQ(b.Program().FBList.size(), 1u);
         EXPECT_EQ(b.Run->HeatingTableCount, 0);
       }},
      {"DeletedProgramGetsNothing", [](THeatingBench& b) { b.Zone("A").TimeProgram = "{gone}"; },
       [](THeatingBench& b) {
         // No week program has this identifier, and the zone is passed over just like one with a
         // program of the wrong kind.
         EXPECT_EQ(b.Program().FBList.size(), 1u);
         EXPECT_EQ(b.Run->HeatingTableCount, 0);
       }},
      {"UnusedThermometerGroupGetsNothing", [](THeatingBench& b) { b.Zone("A"), b.Sensors->Groups[1]->Used = false; },
       [](THeatingBench& b) {
         EXPECT_EQ(b.Program().FBList.size(), 1u);
         // An unused group is skipped silently, whereas a bad reference is reported with a
         // message.
         EXPECT_TRUE(b.Messages.empty());
       }},
      {"SkippedZoneStillCountsInTheName",
       [](THeatingBench& b) {
         b.WeekProgram("{OnOff}", tpOnOff);
         b.Zone("A", "{OnOff}");
         b.Zone("B");
       },
       [](THeatingBench& b) {
         ASSERT_EQ(Count(b, fbTHS), 1u);
         // The number in the name is the zone's place in the whole list, so B is 1 even though A
         // was skipped. The table count below advances only for served zones and is 1.
         EXPECT_EQ(b.Blocks(fbTHS)[0]->Name, "{1.iokruh : 65541}");
         EXPECT_EQ(b.Run->HeatingTableCount, 1);
       }},
      {"ThermostatNameAndKey", [](THeatingBench& b) { b.Zone("A"); },
       [](THeatingBench& b) {
         ASSERT_EQ(Count(b, fbTHS), 1u);
         // 65541 is 65536 + 5: group 1 of module 5, point 0, which is the room thermometer. The
         // thermostat is keyed by that thermometer and the zone number goes only into the name.
         EXPECT_EQ(b.Blocks(fbTHS)[0]->Name, "{0.iokruh : 65541}");
         EXPECT_EQ(b.Blocks(fbTHS)[0]->IOAddress, 65541);
         EXPECT_EQ(b.Blocks(fbTHS)[0]->Comment, "Program {P}");
       }},
      {"WatchWithoutEventsHasTheZonesLevelsAndNoHook", [](THeatingBench& b) { Watched(b); },
       [](THeatingBench& b) {
         const TUsedIO& w = Watch(b);
         // The levels come from the zone, here the 60 degrees set by Watched, and not from the
         // second thermometer's own record.
         EXPECT_EQ(b.Real(w, 4), 60.0f);
         EXPECT_EQ(b.Real(w, 8), 5.0f);
         EXPECT_EQ(b.Real(w, 12), 0.5f);
         EXPECT_EQ(b.Real(w, 16), 0.0f);
         EXPECT_TRUE(Hooks(b).empty());
       }},
      {"OnlyTheDeactivationEvent",
       [](THeatingBench& b) {
         b.Event();
         // With the activation event left empty only one hook is made, so it comes first in the
         // list.
         Watched(b).CriticalEvents.Deactivate = "{E0}";
       },
       [](THeatingBench& b) {
         const auto hooks = Hooks(b);
         ASSERT_EQ(hooks.size(), 1u);
         EXPECT_EQ(hooks[0]->Name, "{P} THM.KrDeACT to {E0}");
         // Byte 24 of the watch holds its results: bit 0 drives the activation event and bit 1 the
         // deactivation event.
         EXPECT_EQ(b.U32(*hooks[0], 0), b.BlockPtr(Watch(b), 24, 1));
         EXPECT_EQ(b.U32(*hooks[0], 4), b.EventBit(0));
         EXPECT_TRUE(b.Marked(0));
       }},
      {"OneEventForBoth",
       [](THeatingBench& b) {
         b.Event();
         TOkruhVytapeni& z = Watched(b);
         z.CriticalEvents = {"{E0}", "{E0}"};
       },
       [](THeatingBench& b) {
         const auto hooks = Hooks(b);
         // Sharing one event does not merge the hooks. Two links with different sources write to
         // the same event bit.
         ASSERT_EQ(hooks.size(), 2u);
         EXPECT_EQ(hooks[0]->Name, "{P} THM.KrACT to {E0}");
         EXPECT_EQ(hooks[1]->Name, "{P} THM.KrDeACT to {E0}");
         EXPECT_EQ(b.U32(*hooks[0], 0), b.BlockPtr(Watch(b), 24, 0));
         EXPECT_EQ(b.U32(*hooks[1], 0), b.BlockPtr(Watch(b), 24, 1));
         EXPECT_EQ(b.U32(*hooks[0], 4), b.EventBit(0));
         EXPECT_EQ(b.U32(*hooks[1], 4), b.EventBit(0));
       }},
      {"EventThirteenIsBitFiveOfTheSecondByte",
       [](THeatingBench& b) {
         for (int i = 0; i < 14; ++i) b.Event();
         Watched(b).CriticalEvents.Activate = "{E13}";
       },
       [](THeatingBench& b) {
         const auto hooks = Hooks(b);
         ASSERT_EQ(hooks.size(), 1u);
         // Event 13 is 1 * 8 + 5, so it is bit 5 of the second event byte. The event bytes start
         // at offset 4, which puts that byte at 4 + 1 = 5.
         const auto byte = static_cast<uint32_t>(b.Program().IndxDataSpaceNoREM + 5);
         EXPECT_EQ(b.U32(*hooks[0], 4), b.Ptr(paR, byte, 5));
       }},
      {"RoomThermometerAlsoWatched",
       [](THeatingBench& b) {
         TOkruhVytapeni& z = b.Zone("A");
         z.CriticalThermometer = z.Thermometer;
         z.CriticalTemperature = 45.0f;
       },
       [](THeatingBench& b) {
         // One physical thermometer gives two blocks, because the watch has its own levels and
         // must not change those of the room.
         ASSERT_EQ(Count(b, fbTHM), 2u);
         const TUsedIO& w = Watch(b);
         // The room's block is found by its key and an empty name; the watch is found by its name.
         const TUsedIO* room = FindBlock(&b.Program(), fbTHM, &THeatingBench::kRoom, "");
         ASSERT_NE(room, nullptr);
         EXPECT_NE(room, &w);
         EXPECT_EQ(b.Real(*room, 4), 30.0f);
         EXPECT_EQ(b.Real(*room, 8), 10.0f);
         EXPECT_EQ(b.Real(*room, 12), 1.5f);
         EXPECT_EQ(b.Real(w, 4), 45.0f);
         const auto readers = b.Blocks(fbReRe);
         // Each block has its own reader, and both read the same input at X 100.
         EXPECT_EQ(b.U32(*readers[0], 0), b.Ptr(paX, 100));
         EXPECT_EQ(b.U32(*readers[1], 0), b.Ptr(paX, 100));
       }},
      {"TwoZonesShareProgramAndThermometer", [](THeatingBench& b) { b.Zone("A"), b.Zone("B"); },
       [](THeatingBench& b) {
         // The week program and the thermometer are made once and reused; only the thermostat is
         // made per zone, told apart by the number in its name.
         EXPECT_EQ(Count(b, fbTP4), 1u);
         EXPECT_EQ(Count(b, fbTHM), 1u);
         ASSERT_EQ(Count(b, fbTHS), 2u);
         EXPECT_EQ(b.Blocks(fbTHS)[0]->Name, "{0.iokruh : 65541}");
         EXPECT_EQ(b.Blocks(fbTHS)[1]->Name, "{1.iokruh : 65541}");
       }},
      {"ThermometerFoundByKeyKeepsLevelsAndComment",
       [](THeatingBench& b) {
         b.Zone("A");
         TDataTeplomer own;
         own.HighTemp = 33.0f;
         const TIOAddress ref = TIOAddress::FromFileValue(THeatingBench::kRoom);
         // Made before the pass under the room's key, so the zone finds this block and leaves its
         // levels and comment alone. A watch found by name behaves differently and is given the
         // zone's levels again.
         MakeTHMBlock(&b.Program(), b.Sensors->Groups[1].get(), &own, &ref, "", "Own");
       },
       [](THeatingBench& b) {
         ASSERT_EQ(Count(b, fbTHM), 1u);
         EXPECT_EQ(b.Blocks(fbTHM)[0]->Comment, "Own");
         EXPECT_EQ(b.Real(*b.Blocks(fbTHM)[0], 4), 33.0f);
       }},
      {"EventWithoutActionsIsHookedNotMarked",
       [](THeatingBench& b) {
         // An event with no actions still gets its link, but it is not marked.
         b.Event(0);
         Watched(b).CriticalEvents.Activate = "{E0}";
       },
       [](THeatingBench& b) {
         ASSERT_EQ(Hooks(b).size(), 1u);
         EXPECT_FALSE(b.Marked(0));
       }},
      {"SixtyFifthZoneHasNoEntryButBlocks",
       [](THeatingBench& b) {
         for (int i = 0; i < 65; ++i) b.Zone("Z" + std::to_string(i));
       },
       [](THeatingBench& b) {
         // The table holds 64 zones. The 65th adds no entry, yet it gets its blocks and keeps
         // number 64 in its name.
         EXPECT_EQ(b.Run->HeatingTableCount, 64);
         ASSERT_EQ(Count(b, fbTHS), 65u);
         EXPECT_EQ(b.Blocks(fbTHS)[64]->Name, "{64.iokruh : 65541}");
         // Entry 63 is the last one and must be filled.
         EXPECT_EQ(b.Entry(63)[0], 'Z');
       }},
      {"AnalogInputAsThermometerHasNoLevels",
       [](THeatingBench& b) {
         TOkruhVytapeni& z = b.Zone("A");
         TStepBench::Rec<TDataAI>(TStepBench::Put(*b.Sensors, 3, ikAI, 200, paX, 3), 0);
         z.Thermometer = THeatingBench::Ref(5, 3, 0);
       },
       [](THeatingBench& b) {
         ASSERT_EQ(Count(b, fbTHM), 1u);
         // A plain analog input has no thermometer levels to copy, so they stay zero. This is not
         // an error and the run's result stays true.
         EXPECT_EQ(b.Real(*b.Blocks(fbTHM)[0], 4), 0.0f);
         EXPECT_TRUE(b.Run->RunResult);
       }},
      {"WatchOfALaterPointReadsThatPoint",
       [](THeatingBench& b) {
         TOkruhVytapeni& z = b.Zone("A");
         TZarizeni& ai = TStepBench::Put(*b.Sensors, 3, ikAI, 200, paX, 3);
         for (int i = 0; i < 3; ++i) TStepBench::Rec<TDataAI>(ai, i);
         z.CriticalThermometer = THeatingBench::Ref(5, 3, 2);
       },
       [](THeatingBench& b) {
         const TUsedIO* reader = b.Named(fbReRe, "{KRIT TEMP {Z0}}");
         ASSERT_NE(reader, nullptr);
         // Each analog point takes four bytes, so point 2 of the group at 200 is read at 200 + 2 *
         // 4 = 208.
         EXPECT_EQ(b.U32(*reader, 0), b.Ptr(paX, 208));
       }},
  };
  return cases;
}

// The parameter is an index into Cases, which keeps the function objects out of the test
// parameters.
class HeatingZoneSelection : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HeatingZoneSelection, Case) {
  const TCase& c = Cases()[GetParam()];
  SCOPED_TRACE(c.Name);
  THeatingBench bench;
  c.Setup(bench);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  c.Check(bench);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeatingZoneSelection, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const auto& info) { return std::string(Cases()[info.param].Name); });

TEST(HeatingZoneCore, BlocksAreMadeInTheirOrderOneAfterAnother) {
  THeatingBench bench;
  bench.Event();
  bench.Event();
  TOkruhVytapeni& z = Watched(bench);
  z.CriticalEvents = {"{E0}", "{E1}"};
  // Both start positions have to be read before Build, which moves the pointers as it places
  // blocks.
  const auto start = static_cast<uint32_t>(bench.Program().IndxDataSpaceNoREM + bench.Program().ui_PTR_NoREM);
  const uint16_t rem = bench.Program().ui_PTR_REM;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  const auto made = bench.From(1);
  const std::vector<std::pair<int, std::string>> want = {
      {fbReRe, "{KRIT TEMP {Z0}}"}, {fbTHM, "{KRIT TEMP {Z0}}"},   {fbBoBo, "{P} THM.KrACT to {E0}"},
      {fbBoBo, "{P} THM.KrDeACT to {E1}"}, {fbReRe, ""},           {fbTHM, ""},
      {fbTP4, "{P}"},               {fbTHS, "{0.iokruh : 65541}"}, {fbCOBO, "rizeni KRIT"},
      {fbReRe, "TP4.TpH na THS.RQH"}, {fbReRe, "TP4.TpC na THS.RQC"}, {fbReRe, "THM.Teplota na THS.In"},
  };
  ASSERT_EQ(made.size(), want.size());
  // Bytes each block takes in the non-remanent range, in the order above. The week program counts
  // 0 because it lies in the other range. The thermostat therefore starts at 8 + 25 + 10 + 10 + 8
  // + 25 = 86 bytes after the start.
  const int sizes[] = {8, 25, 10, 10, 8, 25, 0, 22, 8, 8, 8, 8};
  uint32_t next = start;
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(made[i]->FBType, want[i].first);
    EXPECT_EQ(made[i]->Name, want[i].second);
    if (made[i]->FBType == fbTP4) {
      // Checked against the remanent range; next is not advanced, so the thermostat must follow
      // the room thermometer directly.
      EXPECT_EQ(made[i]->RegisterAddress(), bench.Program().IndxDataSpaceREM + rem);
      continue;
    }
    EXPECT_EQ(bench.Addr(*made[i]), next);
    next += static_cast<uint32_t>(sizes[i]);
  }
  // The watch reads the second thermometer; the room's block its own.
  EXPECT_EQ(bench.U32(*made[0], 0), bench.Ptr(paX, 104));
  // Each reader copies its input into the first bytes of the thermometer block made right after
  // it.
  EXPECT_EQ(bench.U32(*made[0], 4), bench.BlockPtr(*made[1], 0));
  EXPECT_EQ(bench.U32(*made[4], 0), bench.Ptr(paX, 100));
  EXPECT_EQ(made[4]->IOAddress, THeatingBench::kRoom);
  EXPECT_EQ(made[5]->Comment, "Program {P}");
  EXPECT_EQ(made[6]->Comment, "Program {P}");
}

TEST(HeatingZoneCore, WatchFoundByNameTakesTheZonesLevelsAgain) {
  THeatingBench bench;
  Watched(bench);
  TDataTeplomer other;
  // No key is given, so the name is all by which the pass can find this block again. Its levels
  // start out different from the zone's.
  MakeTHMBlock(&bench.Program(), bench.Sensors->Groups[2].get(), &other, nullptr, "{KRIT TEMP {Z0}}", "");
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  ASSERT_EQ(bench.AllNamed("{KRIT TEMP {Z0}}").size(), 2u);  // its reader and itself
  const TUsedIO& w = Watch(bench);
  EXPECT_EQ(bench.Real(w, 4), 60.0f);
  EXPECT_EQ(bench.Real(w, 8), 5.0f);
  EXPECT_EQ(bench.Real(w, 12), 0.5f);
}

// Bad references of a zone: a message that names the zone, the run's result false, and nothing
// made from the bad reference.
TEST(HeatingZoneCore, BadThermometerReferencesAreReported) {
  struct TBad {
    const char* Name;
    std::function<void(THeatingBench&, TOkruhVytapeni&)> Spoil;
    std::size_t Blocks;  // besides the opening label
  };
  const TBad bad[] = {
      {"RoomIOAbove63", [](THeatingBench&, TOkruhVytapeni& z) { z.Thermometer = THeatingBench::Ref(5, 1, 70); }, 0},
      {"RoomPointAbsent", [](THeatingBench&, TOkruhVytapeni& z) { z.Thermometer = THeatingBench::Ref(5, 1, 3); }, 0},
      {"RoomGroupOfAnotherKind",
       [](THeatingBench& b, TOkruhVytapeni& z) {
         // Puts a digital group where a thermometer is expected, so the reference exists but is of
         // the wrong kind.
         TStepBench::Rec<TDataDI>(TStepBench::Put(*b.Sensors, 4, ikDI, 300), 0);
         z.Thermometer = THeatingBench::Ref(5, 4, 0);
       },
       0},
      {"WatchIOAbove63",
       [](THeatingBench&, TOkruhVytapeni& z) { z.CriticalThermometer = THeatingBench::Ref(5, 2, 64); }, 7},
      {"WatchGroupOfAnotherKind",
       [](THeatingBench& b, TOkruhVytapeni& z) {
         TStepBench::Rec<TDataDO>(TStepBench::Put(*b.Sensors, 4, ikDO, 300, paY), 0);
         z.CriticalThermometer = THeatingBench::Ref(5, 4, 0);
       },
       7},
  };
  // Each case needs a fresh bench, since messages and the run's result would otherwise carry over.
  for (const TBad& c : bad) {
    SCOPED_TRACE(c.Name);
    THeatingBench bench;
    c.Spoil(bench, bench.Zone("Kitchen"));
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    // A bad reference makes the result false but does not stop the pass, so Build still returns
    // Continue.
    EXPECT_FALSE(bench.Run->RunResult);
    ASSERT_EQ(bench.Messages.size(), 1u);
    EXPECT_NE(bench.Messages[0].find("Heating zone \"Kitchen\""), std::string::npos) << bench.Messages[0];
    // A bad room reference leaves only the label. With a bad watch the zone still gets its seven
    // core blocks: reader, thermometer, week program, thermostat and three feeds.
    EXPECT_EQ(bench.Program().FBList.size(), 1 + c.Blocks);
    EXPECT_EQ(bench.Blocks(fbTHM).size(), c.Blocks ? 1u : 0u);
  }
}

TEST(HeatingZoneCore, RefusedRoomThermometerEndsTheRun) {
  // The opening label and the room reader fill a table of two blocks.
  THeatingBench bench(false, 2);
  bench.Zone("A");
  EXPECT_EQ(bench.Build(), TPhaseResult::EndRun);
  EXPECT_TRUE(RunRefused(bench.Program()));
  // The thermometer block is the one refused, and the pass stops before it reaches the thermostat.
  EXPECT_TRUE(bench.Blocks(fbTHS).empty());
}

TEST(HeatingZoneCore, RefusedHookEndsTheRun) {
  // Label, the watch's reader and block, then the hook is refused.
  THeatingBench bench(false, 3);
  bench.Event();
  // The hook would be the fourth block in a table of three, so a refusal while wiring events must
  // end the run too.
  Watched(bench).CriticalEvents.Activate = "{E0}";
  EXPECT_EQ(bench.Build(), TPhaseResult::EndRun);
  EXPECT_TRUE(RunRefused(bench.Program()));
}

}  // namespace
