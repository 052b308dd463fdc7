// The zone's thermostat: its table entry, its first data, its place in the week program and the
// links that feed it.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "HeatingZoneBench.h"

namespace {

// Checks what a zone's thermostat looks like after the build: the zone's table entry, the
// thermostat's first data, the links that feed it and the position noted in the week program. Each
// test prepares a bench, runs Build and follows pointers from one block to another by byte offset.
// A bench made with true notes positions in the week program, while the default counting bench
// must leave them alone.
struct TNameCase {
  const char* Caption;
  std::vector<uint8_t> Bytes;  // the 14 name bytes
};

TEST(HeatingZoneThermostat, TableEntryNameIsPlainAndCut) {
  const uint8_t F = 0xFF;
  const TNameCase cases[] = {
      {"Ložnice", {0x4C, 0x6F, 0x7A, 0x6E, 0x69, 0x63, 0x65, F, F, F, F, F, F, F}},
      {"Obývací pokoj se", {'O', 'b', 'y', 'v', 'a', 'c', 'i', ' ', 'p', 'o', 'k', 'o', 'j', ' '}},
      {"ABCDEFGHIJKLMNOPQRST", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N'}},
      {"", {F, F, F, F, F, F, F, F, F, F, F, F, F, F}},
  };
  for (const TNameCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    THeatingBench bench;
    bench.Zone(c.Caption);
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    ASSERT_EQ(bench.Run->HeatingTableCount, 1);
    EXPECT_EQ(std::vector<uint8_t>(bench.Entry(0), bench.Entry(0) + 14), c.Bytes);
    // No terminator: the program pointer follows the fourteenth byte.
    EXPECT_EQ(bench.EntryU32(0, 14), bench.BlockPtr(*bench.Blocks(fbTP4)[0], 0));
    // The program pointer takes bytes 14 to 17, so the thermometer pointer starts at 18.
    EXPECT_EQ(bench.EntryU32(0, 18), bench.BlockPtr(*bench.Blocks(fbTHM)[0], 0));
    EXPECT_EQ(bench.Entry(1)[0], 0xFF);
  }
}

TEST(HeatingZoneThermostat, FirstDataAndLinks) {
  struct TCase {
    const char* Name;
    bool Watched;
    float Hysteresis;
  };
  for (const TCase& c : {TCase{"Plain", false, 0.0f}, TCase{"Watched", true, 0.75f}}) {
    SCOPED_TRACE(c.Name);
    THeatingBench bench;
    TOkruhVytapeni& z = bench.Zone("A");
    z.Hysteresis = c.Hysteresis;
    if (c.Watched) z.CriticalThermometer = THeatingBench::Ref(5, 2, 0);
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    const TUsedIO& ths = *bench.Blocks(fbTHS)[0];
    const TUsedIO& tp4 = *bench.Blocks(fbTP4)[0];
    const TUsedIO& room = *FindBlock(&bench.Program(), fbTHM, &THeatingBench::kRoom, "");
    EXPECT_EQ(bench.Byte(ths, 0), 1);
    // Compared as raw bits, so the stored real must match exactly.
    EXPECT_EQ(bench.U32(ths, 13), std::bit_cast<uint32_t>(c.Hysteresis));
    EXPECT_EQ(bench.U32(ths, 17), 0u);

    std::vector<const TUsedIO*> links;
    // The links are made after the thermostat, so a higher address picks them out and leaves the
    // thermometer readers behind.
    for (const TUsedIO* b : bench.From(1))
      if (b->RegisterAddress() > ths.RegisterAddress()) links.push_back(b);
    ASSERT_EQ(links.size(), c.Watched ? 4u : 3u);
    std::size_t at = 0;
    // The watch's link comes before the three feeds and shifts them by one place.
    if (c.Watched) {
      const TUsedIO& watch = *bench.Named(fbTHM, "{KRIT TEMP {Z0}}");
      EXPECT_EQ(links[0]->FBType, fbCOBO);
      EXPECT_EQ(links[0]->Name, "rizeni KRIT");
      EXPECT_EQ(bench.U32(*links[0], 0), bench.BlockPtr(watch, 24, 0));
      EXPECT_EQ(bench.U32(*links[0], 4), bench.BlockPtr(ths, 0, 1));
      at = 1;
    }
    // Byte 0 of the thermostat holds bits and its reals follow without a gap, hence the targets 1,
    // 5 and 9; hysteresis and correction follow at 13 and 17.
    const struct {
      const char* Name;
      const TUsedIO& From;
      int FromOffset;
      int ToOffset;
    } feeds[] = {{"TP4.TpH na THS.RQH", tp4, 187, 1},
                 {"TP4.TpC na THS.RQC", tp4, 191, 5},
                 {"THM.Teplota na THS.In", room, 20, 9}};
    for (const auto& f : feeds) {
      SCOPED_TRACE(f.Name);
      const TUsedIO& link = *links[at++];
      EXPECT_EQ(link.FBType, fbReRe);
      EXPECT_EQ(link.Name, f.Name);
      EXPECT_EQ(bench.U32(link, 0), bench.BlockPtr(f.From, f.FromOffset));
      EXPECT_EQ(bench.U32(link, 4), bench.BlockPtr(ths, f.ToOffset));
    }
  }
}

TEST(HeatingZoneThermostat, BuildRunTellsTheProgramItsLastThermostat) {
  THeatingBench bench(true);
  bench.Zone("A");
  bench.Zone("B");
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  const auto ths = bench.Blocks(fbTHS);
  ASSERT_EQ(ths.size(), 2u);
  // Both zones share this program and each notes its thermostat, so the second one remains.
  EXPECT_EQ(bench.Programs[0].Object->Position[1], ths[1]->RegisterAddress());
  EXPECT_EQ(bench.Programs[0].Object->Position[0], bench.Blocks(fbTP4)[0]->RegisterAddress());
  // Each zone feeds its own thermostat from the one week program.
  std::size_t feeds = 0;
  for (const TUsedIO* b : bench.Blocks(fbReRe))
    if (b->Name == "TP4.TpH na THS.RQH" || b->Name == "TP4.TpC na THS.RQC" || b->Name == "THM.Teplota na THS.In")
      ++feeds;
  // Two zones with three feeds each. Filtering by name leaves out the thermometer's own reader,
  // which has the same type.
  EXPECT_EQ(feeds, 6u);
  EXPECT_EQ(bench.U32(*bench.Named(fbReRe, "TP4.TpH na THS.RQH"), 4), bench.BlockPtr(*ths[0], 1));
  EXPECT_EQ(bench.U32(*bench.AllNamed("TP4.TpH na THS.RQH")[1], 4), bench.BlockPtr(*ths[1], 1));
}

TEST(HeatingZoneThermostat, CountingRunLeavesTheProgramsThermostatAlone) {
  THeatingBench bench;
  bench.Zone("A");
  // 1234 is a marker that no build step of a counting run may overwrite.
  bench.Programs[0].Object->Position = {-1, 1234};
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Programs[0].Object->Position[1], 1234);
}

TEST(HeatingZoneThermostat, RefusedLinkEndsTheRun) {
  // Label, reader, thermometer, thermostat and the first link fill the main table (the week program
  // counts too).
  THeatingBench bench(false, 6);
  bench.Zone("A");
  EXPECT_EQ(bench.Build(), TPhaseResult::EndRun);
  EXPECT_TRUE(RunRefused(bench.Program()));
  // The thermometer's reader and the first feed; the second feed would be the seventh block and is
  // refused.
  EXPECT_EQ(bench.Blocks(fbReRe).size(), 2u);
}

}  // namespace
