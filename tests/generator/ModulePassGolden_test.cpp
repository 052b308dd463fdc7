// The counting run of a small hand-made project (tests/generator/data/golden): a system module, an
// analog input with test values that drives an analog output, a room module 3123 with light sensor
// and voice unit, a room control 3157 and a keyboard 3112. The expected blocks, their places and
// the code are worked out by hand from the block layouts.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "GoldenRun.h"
#include "generator/passes/module/ModulePass.h"

namespace {

enum : int32_t { opLD = 1, opWR = 2, opPUT = 3, opAND = 10, opEQ = 11, opSET = 12, opLTF = 14 };

struct TSeen {
  std::vector<TBlockSeen> Blocks;
  std::vector<int> Main, Tail;
  TInstrukceList Code1, Code2, AlarmCode;
  std::vector<TInstrukceList> Voice;
  uint16_t NextLabel = 0, NoREM = 0, REM = 0;
  uint32_t CodeAddress = 0;
  uint8_t Marks = 0;
  std::array<uint8_t, kKeypadTableSize> Keypad{};
  int KeypadCount = 0;
};

TBuildingPhase Capture(TSeen& seen) {
  return [&seen](GeneratorRun& run) {
    const TFBProgram& p = run.Program;
    seen.Blocks = CaptureBlocks(run);
    for (const auto& b : p.FBList)
      if (b->FBType == fbVOICE)
        for (std::size_t slot : {17u, 18u, 19u}) seen.Voice.push_back(*b->GroupLists[slot]);
    seen.Main.assign(p.FBcode.begin(), p.FBcode.begin() + p.NumFB);
    seen.Tail.assign(p.TailFBcode.begin(), p.TailFBcode.begin() + p.TailFBCount);
    seen.Code1 = run.OpeningLabel->Code1;
    seen.Code2 = run.EndIL->Code2;
    if (run.AlarmCodeBlock) seen.AlarmCode = run.AlarmCodeBlock->Code1;
    seen.NextLabel = p.NextLabel;
    seen.NoREM = p.ui_PTR_NoREM;
    seen.REM = p.ui_PTR_REM;
    seen.CodeAddress = run.CodeAddress;
    seen.Marks = run.EventUseMarks[0];
    seen.Keypad = run.KeypadTable;
    seen.KeypadCount = run.KeypadTableCount;
    return TPhaseResult::Continue;
  };
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(ModulePassGolden, CountingRunOfTheHandMadeProject) {
  TCountingRun run(CopyTestData("golden", "golden-count"));
  ASSERT_EQ(run.Hardware->size(), 5u);
  TSeen seen;
  run.Options.ExtraBuildingPhases.push_back(Capture(seen));
  ASSERT_TRUE(run.Run());
  EXPECT_TRUE(run.Messages.empty());

  // Four events reserve 4 + 2 bytes: block data starts at 17112 + 6.
  const TWantBlock want[] = {
      {fbcai, -1, "{CAI uvodni label FB1}", 0},
      {fbDMR2, 131082, "", 17118},    // module 10, group 2, point 0: the analog output
      {fbReRe, 131082, "", 17153},    // its output copy
      {fbReRe, -1, "", 17161},        // the input copy
      {fbCMP2, 16842762, "", 18314},  // module 10, group 1, point 1: test value 0
      {fbBoBo, -1, "analog.events TRUE", 18335},
      {fbBoBo, -1, "analog.events FALSE", 18345},
      {fbCMP2, 16842762, "", 18355},  // test value 1, false event only
      {fbBoBo, -1, "analog.events FALSE", 18376},
      {fbLIGHT, 196628, "", 18386},   // module 20, group 3, point 0
      {fbBoBo, -1, "LIGHT.LO", 18391},
      {fbBoBo, -1, "LIGHT.MI", 18401},
      {fbVOICE, 393236, "", 18491},   // module 20, group 6, point 0
      {fbPTV_Bas, -65506, "", 18513}, // module 30, group and point 0xFF
      {fbZUM2, -65496, "", 17218},    // module 40
  };
  // Where those blocks stand in the list: the system module's sixteen alarm groups come first in the
  // loop, each with its block (49 bytes) and the keyboard's two beep connectors; the keyboard block
  // itself is made by the first of them. The room module's IR receiver and transmitter come before
  // its voice unit.
  const std::size_t kOld[] = {0, 1, 2, 3, 53, 54, 55, 56, 57, 58, 59, 60, 63, 64, 5};
  // After the module pass the GSM gateway block of every run, the alarm groups' code label and the
  // siren's switch with its copy, then the closing phases' direct-control and end-code labels.
  ASSERT_EQ(seen.Blocks.size(), std::size(want) + 16 * 3 + 2 + 1 + 3 + 2);
  EXPECT_EQ(seen.Blocks[65].Type, fbIGSM);
  EXPECT_EQ(seen.Blocks[66].Name, "{CAI for ALARM}");
  EXPECT_EQ(seen.Blocks[69].Name, "{CAI for direct control HW}");
  EXPECT_EQ(seen.Blocks[70].Name, "{CAI for end direc code}");
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen.Blocks[kOld[i]].Type, want[i].Type);
    EXPECT_EQ(seen.Blocks[kOld[i]].Key, want[i].Key);
    EXPECT_EQ(seen.Blocks[kOld[i]].Name, want[i].Name);
    EXPECT_EQ(seen.Blocks[kOld[i]].Place, want[i].Place);
  }
  for (int g = 0; g < 16; ++g) {
    SCOPED_TRACE(g);
    const std::size_t at = g == 0 ? 4 : 5 + 3 * static_cast<std::size_t>(g);
    const int32_t place = 17169 + 69 * g + (g == 0 ? 0 : 41);
    const TBlockSeen& ag = seen.Blocks[at];
    EXPECT_EQ(ag.Type, fbAG);
    EXPECT_EQ(ag.Key, TIOAddress::Make(65535, 4, static_cast<uint8_t>(g)).FileValue());
    EXPECT_EQ(ag.Place, place);
    // The lock bit in the alarm groups' retentive bytes, loud alarm, default timings.
    EXPECT_EQ(U32(ag, 0), RBit(2 + g / 8, g % 8));
    EXPECT_EQ(ag.Data[5] & 1, 1);
    EXPECT_EQ(U32(ag, 6), 1000u);
    EXPECT_EQ(U32(ag, 10), 1000u);
    EXPECT_EQ(U32(ag, 14), 300000u);
    EXPECT_EQ(U32(ag, 18), 1000u);
    EXPECT_EQ(U32(ag, 22), 1000u);
    const TBlockSeen& pulse = seen.Blocks[at + (g == 0 ? 2 : 1)];
    const TBlockSeen& arrival = seen.Blocks[at + (g == 0 ? 3 : 2)];
    EXPECT_EQ(pulse.Name, "puls -> keyb.beep");
    EXPECT_EQ(U32(pulse, 0), RBit(static_cast<uint32_t>(place + 27), 2));
    EXPECT_EQ(U32(pulse, 4), RBit(17218 + 8, 4));
    EXPECT_EQ(arrival.Name, "BeepOnArrivalDelayTime");
    EXPECT_EQ(U32(arrival, 0), RBit(static_cast<uint32_t>(place + 27), 3));
    EXPECT_EQ(U32(arrival, 4), RBit(17218 + 8, 5));
    // Its keypad entry: the catalogue's plain caption ("AG1" ... "AG8", then the fixed kinds' keys),
    // cut to 14 bytes, the rest of the name bytes 0xFF.
    const std::string caption = (*run.Hardware)[0]->Groups[4]->Points[static_cast<std::size_t>(g)].Caption;
    EXPECT_EQ(caption, g < 8 ? "AG" + std::to_string(g + 1) : caption);
    for (std::size_t i = 0; i < 14; ++i)
      EXPECT_EQ(seen.Keypad[22 * static_cast<std::size_t>(g) + i], i < caption.size() ? caption[i] : 0xFF) << i;
    const uint32_t pointer = R(static_cast<uint32_t>(place));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(seen.Keypad[static_cast<std::size_t>(22 * g + 14 + i)], static_cast<uint8_t>(pointer >> (8 * i)));
      EXPECT_EQ(seen.Keypad[static_cast<std::size_t>(22 * g + 18 + i)], 0xFF);
    }
  }
  EXPECT_EQ(seen.KeypadCount, 16);
  // The IR receiver (55 bytes) and transmitter of the room module, with no codes paired.
  EXPECT_EQ(seen.Blocks[61].Type, fbrecIR);
  EXPECT_EQ(seen.Blocks[61].Place, 18411);
  EXPECT_EQ(seen.Blocks[62].Type, fbsendIR);
  EXPECT_EQ(seen.Blocks[62].Place, 18466);
  std::vector<int> main{fbcai};
  for (int g = 0; g < 16; ++g) {
    main.push_back(fbAG);
    if (g == 0) main.push_back(fbZUM2);
    main.insert(main.end(), {fbBoBo, fbBoBo});
  }
  main.insert(main.end(), {fbCMP2, fbBoBo, fbBoBo, fbCMP2, fbBoBo, fbLIGHT, fbBoBo, fbBoBo, fbrecIR, fbsendIR, fbVOICE,
                           fbPTV_Bas, fbIGSM, fbcai});
  EXPECT_EQ(seen.Main, main);
  EXPECT_EQ(seen.Tail, (std::vector<int>{fbDMR2, fbReRe, fbReRe, fbSA, fbBOBON, fbcai, fbcai}));
  // Up to the end of the room control block, the gateway block (21 bytes), the siren's switch (17
  // bytes) and copy (10), and the end code's collector byte.
  EXPECT_EQ(seen.NoREM, 18513 + 65 + 21 + 17 + 10 - 17112 + 1);
  EXPECT_EQ(seen.REM, 2);  // the system module's alarm groups
  EXPECT_EQ(seen.Marks, 0x0F);

  const auto& b = seen.Blocks;
  // Direct control: the output's limits, its step and the two copies.
  EXPECT_EQ(b[kOld[1]].Data[4] & 1, 1);
  EXPECT_EQ(Real(b[kOld[1]], 5), 0.0f);
  EXPECT_EQ(Real(b[kOld[1]], 9), 10.0f);
  EXPECT_EQ(Real(b[kOld[1]], 13), 0.0f);
  EXPECT_EQ(Real(b[kOld[1]], 17), 100.0f);
  EXPECT_EQ(std::vector<uint8_t>(b[kOld[1]].Data.begin() + 21, b[kOld[1]].Data.begin() + 25),
            (std::vector<uint8_t>{0xCD, 0xCC, 0xCC, 0x3D}));
  EXPECT_EQ(U32(b[kOld[2]], 0), R(17118 + 25));
  EXPECT_EQ(U32(b[kOld[2]], 4), Y(80));
  EXPECT_EQ(U32(b[kOld[3]], 0), X(44));
  EXPECT_EQ(U32(b[kOld[3]], 4), R(17118));
  // The compare blocks and their event copies.
  EXPECT_EQ(b[kOld[4]].Data[0], 1);
  EXPECT_EQ(Real(b[kOld[4]], 5), 0.5f);
  EXPECT_EQ(Real(b[kOld[4]], 9), 21.0f);
  EXPECT_EQ((std::vector<uint8_t>(b[kOld[4]].Data.begin() + 17, b[kOld[4]].Data.begin() + 20)), (std::vector<uint8_t>{2, 0, 255}));
  EXPECT_EQ(U32(b[kOld[5]], 0), RBit(18314 + 20, 0));
  EXPECT_EQ(U32(b[kOld[5]], 4), EventBit(0));
  EXPECT_EQ(U32(b[kOld[6]], 0), RBit(18314 + 20, 1));
  EXPECT_EQ(U32(b[kOld[6]], 4), EventBit(1));
  EXPECT_EQ(Real(b[kOld[7]], 9), 5.0f);
  EXPECT_EQ((std::vector<uint8_t>(b[kOld[7]].Data.begin() + 17, b[kOld[7]].Data.begin() + 20)), (std::vector<uint8_t>{4, 0, 255}));
  EXPECT_EQ(U32(b[kOld[8]], 0), RBit(18355 + 20, 1));
  EXPECT_EQ(U32(b[kOld[8]], 4), EventBit(2));
  // The light block: levels 30 and 200; low fires event 2, middle event 1.
  EXPECT_EQ((std::vector<uint8_t>(b[kOld[9]].Data.begin() + 1, b[kOld[9]].Data.begin() + 4)), (std::vector<uint8_t>{30, 200, 5}));
  EXPECT_EQ(U32(b[kOld[10]], 0), RBit(18386 + 4, 0));
  EXPECT_EQ(U32(b[kOld[10]], 4), EventBit(2));
  EXPECT_EQ(U32(b[kOld[11]], 0), RBit(18386 + 4, 1));
  EXPECT_EQ(U32(b[kOld[11]], 4), EventBit(1));
  // The voice block: its process data and the first of its labels 1, 2, 3.
  EXPECT_EQ(U32(b[kOld[12]], 0), X(14));
  EXPECT_EQ(U32(b[kOld[12]], 4), Y(9));
  EXPECT_EQ(U32(b[kOld[12]], 11), 1u);
  // The room control block: keys, display value, flags; internal thermometer; the external one's
  // group is not used.
  EXPECT_EQ(U32(b[kOld[13]], 0), X(20));
  EXPECT_EQ(U32(b[kOld[13]], 4), Y(30));
  EXPECT_EQ(U32(b[kOld[13]], 8), X(28));
  EXPECT_EQ(U32(b[kOld[13]], 12), X(24));
  EXPECT_EQ(U32(b[kOld[13]], 16), 0xFFFFFFFFu);
  for (int w = 5; w < 10; ++w) EXPECT_EQ(U32(b[kOld[13]], 4 * w), 0xFFFFFFFFu) << w;
  EXPECT_EQ(b[kOld[13]].Data[40], 1);
  EXPECT_EQ((*run.Hardware)[3]->Groups[5]->Address, 18513 + 40);
  // The keyboard block with the default options.
  EXPECT_EQ(U32(b[kOld[14]], 0), X(32));
  EXPECT_EQ(U32(b[kOld[14]], 4), Y(40));
  EXPECT_EQ(b[kOld[14]].Data[8], 0x0E);

  // The opening label copies the analog input into both compare blocks, and the light level.
  EXPECT_EQ(seen.Code1, (TInstrukceList{Ins(opLD, 0x41C, X(44)), Ins(opWR, 0x41C, R(18315)),
                                        Ins(opLD, 0x41C, X(44)), Ins(opWR, 0x41C, R(18356)),
                                        Ins(opLD, 0x408, X(12)), Ins(opWR, 0x408, R(18386))}));
  // The minimum check of the analog input.
  EXPECT_EQ(seen.Code2, (TInstrukceList{Ins(opLD, 0x41C, X(44)), Ins(opLTF, 0x100, Bits(0.5f)),
                                        Ins(opWR, 0x400, SBit(1, 0)), Ins(opLD, 0x100, Bits(5.0f)),
                                        Ins(opPUT, 0x41C, Y(80))}));
  // Voice: command 3 at top level fires event 3; command 7 under 3 fires event 0; command 4 has no event.
  ASSERT_EQ(seen.Voice.size(), 3u);
  EXPECT_EQ(seen.Voice[0], (TInstrukceList{Ins(opLD, 0x408, X(15)), Ins(opEQ, 0x100, 3), Ins(opSET, 0x400, EventBit(3))}));
  EXPECT_EQ(seen.Voice[1],
            (TInstrukceList{Ins(opLD, 0x408, X(15)), Ins(opEQ, 0x100, 3), Ins(opSET, 0x400, RBit(18491 + 21, 1))}));
  EXPECT_EQ(seen.Voice[2], (TInstrukceList{Ins(opLD, 0x408, R(18491 + 16)), Ins(opEQ, 0x100, 3), Ins(opLD, 0x408, X(15)),
                                           Ins(opEQ, 0x100, 7), Ins(opAND, 0x800, 0), Ins(opSET, 0x400, EventBit(0))}));
  // The siren: one switch for all sixteen alarm groups, at the siren's key, with the default alarm
  // length of 1 s; its copy drives S 59 bit 0. Each group adds its six siren instructions.
  const TBlockSeen& siren = seen.Blocks[67];
  const TBlockSeen& sirenCopy = seen.Blocks[68];
  EXPECT_EQ(siren.Type, fbSA);
  EXPECT_EQ(siren.Key, 0x00FFFFFF);
  EXPECT_EQ(siren.Name, "{SA for siren}");
  EXPECT_EQ(siren.Place, 18599);
  EXPECT_EQ(U32(siren, 1), 1000u);
  EXPECT_EQ(U32(siren, 5), 5000u);
  EXPECT_EQ(sirenCopy.Type, fbBOBON);
  EXPECT_EQ(sirenCopy.Key, 0x00FFFFFF);
  EXPECT_EQ(sirenCopy.Place, 18616);
  EXPECT_EQ(U32(sirenCopy, 0), RBit(18599 + 10, 0));
  EXPECT_EQ(U32(sirenCopy, 4), SBit(59, 0));
  TInstrukceList alarm;
  for (int g = 0; g < 16; ++g) {
    const uint32_t place = static_cast<uint32_t>(17169 + 69 * g + (g == 0 ? 0 : 41));
    alarm.insert(alarm.end(), {Ins(opLD, 0x400, RBit(place + 26, 4)), Ins(opSET, 0x400, RBit(18599, 1)),
                               Ins(opLD, 0x400, RBit(place + 26, 6)), Ins(opSET, 0x400, RBit(18599, 1)),
                               Ins(opLD, 0x400, RBit(place + 26, 7)), Ins(opSET, 0x400, RBit(18599, 3))});
  }
  EXPECT_EQ(seen.AlarmCode, alarm);
  // Three more for the alarm code, the direct-control and the end-code labels.
  EXPECT_EQ(seen.NextLabel, 7);
  // 6 for the opening label, 24 for the check, 4 for each of the 6 + 12 instructions, 6 for the alarm
  // code label and 4 for each of its 96 instructions, 6 for each of the direct-control and end-code
  // labels, 80 for the system point's watch of the power supply.
  EXPECT_EQ(seen.CodeAddress, kCodeStart + 6 + 24 + 4 * 18 + 6 + 4 * 96 + 2 * 6 + 80);
  // A counting run leaves the project's points as they were.
  EXPECT_EQ((*run.Hardware)[2]->Groups[6]->Points[0].FBType, 0);
}

}  // namespace
