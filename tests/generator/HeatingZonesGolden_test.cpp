// The counting run of a small hand-made project (tests/generator/data/heating): three zones, the
// first on an on/off program and so skipped, the other two sharing the week program "Week" and the
// boiler (relay 0 of module 1, run-up 7000 ms). The bedroom zone has a critical watch on an analog
// input with both events (the first runs an action, the second none), a NOVU unit and an analog
// valve; the kitchen zone is shown on a room control module 3157 and has a switched valve (relay 1).
// The expected blocks, places and data are worked out by hand from the block layouts.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "GoldenRun.h"
#include "platform/ByteOrder.h"

namespace {

enum : int32_t { opLD = 1, opOR = 8, opAND = 10 };

struct TSeen {
  std::vector<TBlockSeen> Blocks;
  std::array<uint8_t, kHeatingTableSize> Table{};
  int TableCount = 0;
  uint8_t Marks = 0;
};

TBuildingPhase Capture(TSeen& seen) {
  return [&seen](GeneratorRun& run) {
    seen.Blocks = CaptureBlocks(run);
    seen.Table = run.HeatingTable;
    seen.TableCount = run.HeatingTableCount;
    seen.Marks = run.EventUseMarks[0];
    return TPhaseResult::Continue;
  };
}

using ::U32;  // the block reader beside the table one
uint32_t U32(const std::array<uint8_t, kHeatingTableSize>& t, std::size_t offset) {
  return LittleDWord(t.data() + offset);
}

const std::string kWeek = "{0D000000-0000-0000-0000-000000000001}";
const std::string kHot = "{0C000000-0000-0000-0000-000000000000}";
const std::string kCooled = "{0C000000-0000-0000-0000-000000000001}";

TEST(HeatingZonesGolden, CountingRunOfTheHandMadeProject) {
  TCountingRun run(CopyTestData("heating", "heating-count"));
  ASSERT_EQ(run.Hardware->size(), 5u);
  TSeen seen;
  run.Options.ExtraBuildingPhases.push_back(Capture(seen));
  ASSERT_TRUE(run.Run());
  EXPECT_TRUE(run.Messages.empty());

  // Before the zones: the opening label, the system module's sixteen alarm groups (49 bytes each)
  // and the room control module's base block (65 bytes), after the three events' 4 + 2 bytes; then
  // the GSM gateway (21 bytes) that the GSM phase makes in every run, before the heating phase.
  std::size_t first = 0;
  while (first < seen.Blocks.size() && seen.Blocks[first].Name.rfind("{KRIT TEMP", 0) != 0) ++first;
  ASSERT_EQ(first, 19u);
  const TBlockSeen& base = seen.Blocks[17];
  ASSERT_EQ(base.Type, fbPTV_Bas);
  ASSERT_EQ(seen.Blocks[18].Type, fbIGSM);
  ASSERT_EQ(static_cast<uint32_t>(seen.Blocks[18].Place), 17112u + 6 + 16 * 49 + 65);
  const uint32_t S = 17112 + 6 + 16 * 49 + 65 + 21;
  const uint32_t T = 2 + 2;  // the week program after the alarm groups' two retentive bytes

  struct TWant {
    int Type;
    int32_t Key;
    std::string Name;
    uint32_t Place;
  };
  const uint32_t H = S + 86, C = S + 8, M = S + 61;
  const uint32_t S2 = S + 443, H2 = S2 + 33, M2 = S2 + 8;
  const std::vector<TWant> want = {
      // The bedroom zone: its watch and hooks, core blocks, thermostat links.
      {fbReRe, -1, "{KRIT TEMP {0E000000-0000-0000-0000-000000000001}}", S},
      {fbTHM, -1, "{KRIT TEMP {0E000000-0000-0000-0000-000000000001}}", C},
      {fbBoBo, -1, kWeek + " THM.KrACT to " + kHot, S + 33},
      {fbBoBo, -1, kWeek + " THM.KrDeACT to " + kCooled, S + 43},
      {fbReRe, 196611, "", S + 53},
      {fbTHM, 196611, "", M},
      {fbTP4, -1, kWeek, T},
      {fbTHS, 196611, "{1.iokruh : 196611}", H},
      {fbCOBO, -1, "rizeni KRIT", S + 108},
      {fbReRe, -1, "TP4.TpH na THS.RQH", S + 116},
      {fbReRe, -1, "TP4.TpC na THS.RQC", S + 124},
      {fbReRe, -1, "THM.Teplota na THS.In", S + 132},
      // Its NOVU unit: correction, on/off, mode, four LEDs with their switches.
      {fbReRe, -1, "THM.Teplota na THS.In", S + 140},
      {fbBONEG, -1, "z NOVU.STAT zapina/vypina THS ..", S + 148},
      {fbCOBO, -1, "z NOVU.MODE prepina jednotlive mody TP4", S + 157},
      {fbSA, 65539, "", S + 165},
      {fbBoBo, 65539, "", S + 182},
      {fbBoBo, -1, "stav THS.Act zobrazit na NOVU.STAT.GREEN", S + 192},
      {fbSA, 16842755, "", S + 202},
      {fbBoBo, 16842755, "", S + 219},
      {fbBoBo, -1, "THS.OutA (topi se) zobrazit na NOVU.STAT.RED", S + 229},
      {fbSA, 33619971, "", S + 239},
      {fbBoBo, 33619971, "", S + 256},
      {fbBoBo, -1, "NOVU mode.GREEN  == TP4.PrezT", S + 266},
      {fbSA, 50397187, "", S + 276},
      {fbBoBo, 50397187, "", S + 293},
      {fbBoBo, -1, "NOVU mode.RED    == TP4.Vnuc", S + 303},
      // Its analog valve and the boiler.
      {fbDMR, 131074, "", S + 313},
      {fbReRe, 131074, "", S + 388},
      {fbBoBo, -1, "ventil ON", S + 396},
      {fbBoBo, -1, "ventil OFF", S + 406},
      {fbSA, 65537, "", S + 416},
      {fbBoBo, 65537, "", S + 433},
      // The kitchen zone: its thermometer, thermostat and links (the week program is shared), its
      // switched valve; the boiler is found again.
      {fbReRe, 196612, "", S2},
      {fbTHM, 196612, "", M2},
      {fbTHS, 196612, "{2.iokruh : 196612}", H2},
      {fbReRe, -1, "TP4.TpH na THS.RQH", S2 + 55},
      {fbReRe, -1, "TP4.TpC na THS.RQC", S2 + 63},
      {fbReRe, -1, "THM.Teplota na THS.In", S2 + 71},
      {fbSA, 16842753, "", S2 + 79},
      {fbBoBo, 16842753, "", S2 + 96},
      {fbBoBo, -1, "ventil ON", S2 + 106},
      {fbBoBo, -1, "ventil OFF", S2 + 116},
  };
  ASSERT_GE(seen.Blocks.size(), first + want.size());
  ExpectBlocks(seen.Blocks, first, want);
  auto at = [&](std::size_t i) -> const TBlockSeen& { return seen.Blocks[first + i]; };

  // The watch reads the analog input (X 40) and has the zone's levels; the hooks start from its
  // limit flags and fire events 0 and 1.
  EXPECT_EQ(U32(at(0), 0), X(40));
  EXPECT_EQ(U32(at(0), 4), R(C));
  EXPECT_EQ(Real(at(1), 4), 70.0f);
  EXPECT_EQ(Real(at(1), 8), 5.0f);
  EXPECT_EQ(Real(at(1), 12), 0.5f);
  EXPECT_EQ(U32(at(2), 0), RBit(C + 24, 0));
  EXPECT_EQ(U32(at(2), 4), RBit(17116, 0));
  EXPECT_EQ(U32(at(3), 0), RBit(C + 24, 1));
  EXPECT_EQ(U32(at(3), 4), RBit(17116, 1));
  // Event 0 runs an action and is marked; event 1 has none and is not.
  EXPECT_EQ(seen.Marks & 1, 1);
  EXPECT_EQ(seen.Marks & 2, 0);
  // The room thermometer of the NOVU unit (X 48), with the default thermometer levels.
  EXPECT_EQ(U32(at(4), 0), X(48));
  EXPECT_EQ(Real(at(5), 4), 100.0f);
  EXPECT_EQ(Real(at(5), 8), 5.0f);
  EXPECT_EQ(Real(at(5), 12), 3.0f);
  EXPECT_EQ(at(5).Comment, "Week");
  EXPECT_EQ(at(6).Comment, "Week");
  EXPECT_EQ(at(7).Comment, "Week");
  // The thermostat's first data: active, hysteresis 0.5, correction 0.
  EXPECT_EQ(at(7).Data[0], 1);
  EXPECT_EQ(Real(at(7), 13), 0.5f);
  EXPECT_EQ(U32(at(7), 17), 0u);
  EXPECT_EQ(U32(at(8), 0), RBit(C + 24, 0));
  EXPECT_EQ(U32(at(8), 4), RBit(H, 1));
  EXPECT_EQ(U32(at(9), 0), R(T + 187));
  EXPECT_EQ(U32(at(9), 4), R(H + 1));
  EXPECT_EQ(U32(at(10), 0), R(T + 191));
  EXPECT_EQ(U32(at(10), 4), R(H + 5));
  EXPECT_EQ(U32(at(11), 0), R(M + 20));
  EXPECT_EQ(U32(at(11), 4), R(H + 9));
  // The NOVU unit: inputs X 20, LEDs Y 21, correction X 44.
  EXPECT_EQ(U32(at(12), 0), X(44));
  EXPECT_EQ(U32(at(12), 4), R(H + 17));
  EXPECT_EQ(U32(at(13), 0), XBit(20, 1));
  EXPECT_EQ(U32(at(13), 4), RBit(H, 0));
  EXPECT_EQ(U32(at(14), 0), XBit(20, 0));
  EXPECT_EQ(U32(at(14), 4), RBit(T, 7));
  const uint32_t ledSources[] = {RBit(H, 0), RBit(H + 21, 0), RBit(T + 195, 6), RBit(T + 195, 5)};
  for (int led = 0; led < 4; ++led) {
    SCOPED_TRACE(led);
    const std::size_t sa = 15 + 3 * static_cast<std::size_t>(led);
    const uint32_t out = want[sa].Place + 10;
    EXPECT_EQ(U32(at(sa), 1), 5000u);
    EXPECT_EQ(U32(at(sa), 5), 5000u);
    EXPECT_EQ(U32(at(sa + 1), 0), RBit(out, 0));
    EXPECT_EQ(U32(at(sa + 1), 4), YBit(21, led));
    EXPECT_EQ(U32(at(sa + 2), 0), ledSources[led]);
    EXPECT_EQ(U32(at(sa + 2), 4), RBit(out, 0));
  }
  // The analog valve (Y 80): its dimmer's on and off inputs are bits 1 and 2.
  EXPECT_EQ(U32(at(28), 0), R(S + 313 + 39));
  EXPECT_EQ(U32(at(28), 4), Y(80));
  EXPECT_EQ(U32(at(29), 0), RBit(H + 21, 0));
  EXPECT_EQ(U32(at(29), 4), RBit(S + 313, 1));
  EXPECT_EQ(U32(at(30), 0), RBit(H + 21, 1));
  EXPECT_EQ(U32(at(30), 4), RBit(S + 313, 2));
  // The boiler (Y 8 bit 0) gathers both zones' demand, its run-up taken from its point. The end
  // code takes the gathered terms over (they open its two lists) and runs the boiler up through a
  // delay block of the point's 7000 ms.
  const TBlockSeen& boiler = at(31);
  EXPECT_EQ(U32(at(32), 4), YBit(8, 0));
  EXPECT_EQ(boiler.HeatSource, 1);
  EXPECT_EQ(boiler.HeatSourceTime, 7000);
  const TBlockSeen* end = nullptr;
  const TBlockSeen* runUp = nullptr;
  for (const TBlockSeen& b : seen.Blocks) {
    if (b.Name == "{CAI for end direc code}") end = &b;
    if (b.Name == "HEAT - copper ON") runUp = &b;
  }
  ASSERT_NE(end, nullptr);
  ASSERT_GE(end->Code1.size(), 2u);
  ASSERT_GE(end->Code2.size(), 2u);
  EXPECT_EQ(TInstrukceList(end->Code1.begin(), end->Code1.begin() + 2),
            (TInstrukceList{Ins(opLD, 0, R(H + 21)), Ins(opOR, 0, R(H2 + 21))}));
  EXPECT_EQ(TInstrukceList(end->Code2.begin(), end->Code2.begin() + 2),
            (TInstrukceList{Ins(opLD, 0x200, R(H + 21)), Ins(opAND, 0x200, R(H2 + 21))}));
  ASSERT_NE(runUp, nullptr);
  EXPECT_EQ(U32(*runUp, 4), 7000u);
  EXPECT_EQ(U32(*runUp, 8), R(S + 416 + 5));

  // The kitchen zone: the room control module's internal thermometer (X 52).
  EXPECT_EQ(U32(at(33), 0), X(52));
  EXPECT_EQ(at(35).Data[0], 1);
  EXPECT_EQ(Real(at(35), 13), 0.25f);
  EXPECT_EQ(U32(at(36), 0), R(T + 187));
  EXPECT_EQ(U32(at(36), 4), R(H2 + 1));
  EXPECT_EQ(U32(at(38), 0), R(M2 + 20));
  EXPECT_EQ(U32(at(38), 4), R(H2 + 9));
  EXPECT_EQ(U32(at(40), 4), YBit(8, 1));
  EXPECT_EQ(U32(at(41), 0), RBit(H2 + 21, 0));
  EXPECT_EQ(U32(at(41), 4), RBit(S2 + 79, 0));
  EXPECT_EQ(U32(at(42), 0), RBit(H2 + 21, 1));
  EXPECT_EQ(U32(at(42), 4), RBit(S2 + 79, 1));
  // The base block points at the kitchen's thermostat and the week program.
  EXPECT_EQ(U32(base, 12), R(H2 + 9));
  EXPECT_EQ(U32(base, 20), R(H2 + 1));
  EXPECT_EQ(U32(base, 28), R(H2 + 17));
  EXPECT_EQ(U32(base, 32), R(T + 195));
  EXPECT_EQ(U32(base, 36), R(T));
  EXPECT_EQ(U32(base, 24), 0xFFFFFFFFu);

  // Two table entries, the captions made plain and cut to 14 bytes.
  EXPECT_EQ(seen.TableCount, 2);
  const std::string names[] = {"Loznice\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "Kuchyn a jidel"};
  const uint32_t thermometers[] = {M, M2};
  for (std::size_t e = 0; e < 2; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(std::string(seen.Table.begin() + static_cast<std::ptrdiff_t>(22 * e),
                          seen.Table.begin() + static_cast<std::ptrdiff_t>(22 * e + 14)),
              names[e]);
    EXPECT_EQ(U32(seen.Table, 22 * e + 14), R(T));
    EXPECT_EQ(U32(seen.Table, 22 * e + 18), R(thermometers[e]));
  }
  for (std::size_t i = 44; i < kHeatingTableSize; ++i) EXPECT_EQ(seen.Table[i], 0xFF) << i;
}

}  // namespace
