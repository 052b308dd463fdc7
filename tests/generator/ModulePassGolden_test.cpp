// The counting run of a small hand-made project (tests/generator/data/golden): a system module, an
// analog input with test values that drives an analog output, a room module 3123 with light sensor
// and voice unit, a room control 3157 and a keyboard 3112. The expected blocks, their places and
// the code are worked out by hand from the block layouts.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "generator/GeneratorRun.h"
#include "generator/ModulePass.h"
#include "model/HardwareFile.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {

enum : int32_t { opLD = 1, opWR = 2, opPUT = 3, opAND = 10, opEQ = 11, opSET = 12, opLTF = 14 };

struct TBlockSeen {
  int Type;
  int32_t Key;
  std::string Name;
  int32_t Place;  // register address, or label number of a label block
  std::vector<uint8_t> Data;
};

struct TSeen {
  std::vector<TBlockSeen> Blocks;
  std::vector<int> Main, Tail;
  TInstrukceList Code1, Code2;
  std::vector<TInstrukceList> Voice;
  uint16_t NextLabel = 0, NoREM = 0, REM = 0;
  uint32_t CodeAddress = 0;
  uint8_t Marks = 0;
};

TBuildingPhase Capture(TSeen& seen) {
  return [&seen](GeneratorRun& run) {
    const TFBProgram& p = run.Program;
    for (const auto& b : p.FBList) {
      TBlockSeen s{b->FBType, b->IOAddress, b->Name, b->FBType == fbcai ? b->DataOffset : b->RegisterAddress(), {}};
      if (b->Data()) s.Data.assign(b->Data(), b->Data() + p.TypeDataSize(b->FBType));
      if (b->FBType == fbVOICE)
        for (std::size_t slot : {17u, 18u, 19u}) seen.Voice.push_back(*b->GroupLists[slot]);
      seen.Blocks.push_back(std::move(s));
    }
    seen.Main.assign(p.FBcode.begin(), p.FBcode.begin() + p.NumFB);
    seen.Tail.assign(p.TailFBcode.begin(), p.TailFBcode.begin() + p.TailFBCount);
    seen.Code1 = run.OpeningLabel->Code1;
    seen.Code2 = run.EndIL->Code2;
    seen.NextLabel = p.NextLabel;
    seen.NoREM = p.ui_PTR_NoREM;
    seen.REM = p.ui_PTR_REM;
    seen.CodeAddress = run.CodeAddress;
    seen.Marks = run.EventUseMarks[0];
    return TPhaseResult::Continue;
  };
}

const TPointerAreaMap kAreas = DefaultPointerAreaMap();
uint32_t X(uint32_t a) { return MakePointer(paX, a, 255, &kAreas); }
uint32_t Y(uint32_t a) { return MakePointer(paY, a, 255, &kAreas); }
uint32_t R(uint32_t a) { return MakePointer(paR, a, 255, &kAreas); }
uint32_t RBit(uint32_t a, int bit) { return MakePointer(paR, a, bit, &kAreas); }
uint32_t SBit(uint32_t a, int bit) { return MakePointer(paS, a, bit, &kAreas); }
// Event n's bit: byte 17112 + 4 + n / 8.
uint32_t EventBit(int n) { return RBit(17116 + n / 8, n % 8); }
TInstrukce Ins(int32_t op, int32_t kind, uint32_t operand) {
  return TInstrukce{.Op = op, .Kind = kind, .Operand = static_cast<int32_t>(operand)};
}

uint32_t U32(const TBlockSeen& b, int offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | b.Data.at(static_cast<std::size_t>(offset + i));
  return v;
}
float Real(const TBlockSeen& b, int offset) { return std::bit_cast<float>(U32(b, offset)); }
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(ModulePassGolden, CountingRunOfTheHandMadeProject) {
  const std::string dir = MakeTestDir("golden-count");
  for (const auto& e : fs::directory_iterator(std::string(OXR_TEST_DATA) + "/golden"))
    fs::copy_file(e.path(), dir + "/" + e.path().filename().string());
  TMemIniFile project(dir + "/project.oxrm");
  TModuleIDBitmap ids{};
  auto hardware = HW_LoadAll(&project, &ids, false);
  ASSERT_EQ(hardware->size(), 5u);
  std::vector<std::string> messages;
  TGeneratorOptions options;
  options.Messages = &messages;
  TSeen seen;
  options.ExtraBuildingPhases.push_back(Capture(seen));
  ASSERT_TRUE(GenerujSouborProNahraniDoPLC(&project, nullptr, nullptr, hardware.get(), nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, options));
  EXPECT_TRUE(messages.empty());

  // Four events reserve 4 + 2 bytes: block data starts at 17112 + 6.
  struct TWant {
    int Type;
    int32_t Key;
    const char* Name;
    int32_t Place;
  };
  const TWant want[] = {
      {fbcai, -1, "{CAI uvodni label FB1}", 0},
      {fbDMR2, 131082, "", 17118},    // module 10, group 2, point 0: the analog output
      {fbReRe, 131082, "", 17153},    // its output copy
      {fbReRe, -1, "", 17161},        // the input copy
      {fbCMP2, 16842762, "", 17169},  // module 10, group 1, point 1: test value 0
      {fbBoBo, -1, "analog.events TRUE", 17190},
      {fbBoBo, -1, "analog.events FALSE", 17200},
      {fbCMP2, 16842762, "", 17210},  // test value 1, false event only
      {fbBoBo, -1, "analog.events FALSE", 17231},
      {fbLIGHT, 196628, "", 17241},   // module 20, group 3, point 0
      {fbBoBo, -1, "LIGHT.LO", 17246},
      {fbBoBo, -1, "LIGHT.MI", 17256},
      {fbVOICE, 393236, "", 17266},   // module 20, group 6, point 0
      {fbPTV_Bas, -65506, "", 17288}, // module 30, group and point 0xFF
      {fbZUM2, -65496, "", 17353},    // module 40
  };
  // After the module pass the closing phases add the direct-control and end-code labels.
  ASSERT_EQ(seen.Blocks.size(), std::size(want) + 2);
  EXPECT_EQ(seen.Blocks[std::size(want)].Name, "{CAI for direct control HW}");
  EXPECT_EQ(seen.Blocks[std::size(want) + 1].Name, "{CAI for end direc code}");
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen.Blocks[i].Type, want[i].Type);
    EXPECT_EQ(seen.Blocks[i].Key, want[i].Key);
    EXPECT_EQ(seen.Blocks[i].Name, want[i].Name);
    EXPECT_EQ(seen.Blocks[i].Place, want[i].Place);
  }
  EXPECT_EQ(seen.Main, (std::vector<int>{fbcai, fbCMP2, fbBoBo, fbBoBo, fbCMP2, fbBoBo, fbLIGHT, fbBoBo, fbBoBo,
                                         fbVOICE, fbPTV_Bas, fbZUM2}));
  EXPECT_EQ(seen.Tail, (std::vector<int>{fbDMR2, fbReRe, fbReRe, fbcai, fbcai}));
  // Up to the end of the siren block, and the end code's collector byte.
  EXPECT_EQ(seen.NoREM, 17353 + 41 - 17112 + 1);
  EXPECT_EQ(seen.REM, 2);  // the system module's alarm groups
  EXPECT_EQ(seen.Marks, 0x0F);

  const auto& b = seen.Blocks;
  // Direct control: the output's limits, its step and the two copies.
  EXPECT_EQ(b[1].Data[4] & 1, 1);
  EXPECT_EQ(Real(b[1], 5), 0.0f);
  EXPECT_EQ(Real(b[1], 9), 10.0f);
  EXPECT_EQ(Real(b[1], 13), 0.0f);
  EXPECT_EQ(Real(b[1], 17), 100.0f);
  EXPECT_EQ(std::vector<uint8_t>(b[1].Data.begin() + 21, b[1].Data.begin() + 25),
            (std::vector<uint8_t>{0xCD, 0xCC, 0xCC, 0x3D}));
  EXPECT_EQ(U32(b[2], 0), R(17118 + 25));
  EXPECT_EQ(U32(b[2], 4), Y(80));
  EXPECT_EQ(U32(b[3], 0), X(44));
  EXPECT_EQ(U32(b[3], 4), R(17118));
  // The compare blocks and their event copies.
  EXPECT_EQ(b[4].Data[0], 1);
  EXPECT_EQ(Real(b[4], 5), 0.5f);
  EXPECT_EQ(Real(b[4], 9), 21.0f);
  EXPECT_EQ((std::vector<uint8_t>(b[4].Data.begin() + 17, b[4].Data.begin() + 20)), (std::vector<uint8_t>{2, 0, 255}));
  EXPECT_EQ(U32(b[5], 0), RBit(17169 + 20, 0));
  EXPECT_EQ(U32(b[5], 4), EventBit(0));
  EXPECT_EQ(U32(b[6], 0), RBit(17169 + 20, 1));
  EXPECT_EQ(U32(b[6], 4), EventBit(1));
  EXPECT_EQ(Real(b[7], 9), 5.0f);
  EXPECT_EQ((std::vector<uint8_t>(b[7].Data.begin() + 17, b[7].Data.begin() + 20)), (std::vector<uint8_t>{4, 0, 255}));
  EXPECT_EQ(U32(b[8], 0), RBit(17210 + 20, 1));
  EXPECT_EQ(U32(b[8], 4), EventBit(2));
  // The light block: levels 30 and 200; low fires event 2, middle event 1.
  EXPECT_EQ((std::vector<uint8_t>(b[9].Data.begin() + 1, b[9].Data.begin() + 4)), (std::vector<uint8_t>{30, 200, 5}));
  EXPECT_EQ(U32(b[10], 0), RBit(17241 + 4, 0));
  EXPECT_EQ(U32(b[10], 4), EventBit(2));
  EXPECT_EQ(U32(b[11], 0), RBit(17241 + 4, 1));
  EXPECT_EQ(U32(b[11], 4), EventBit(1));
  // The voice block: its process data and the first of its labels 1, 2, 3.
  EXPECT_EQ(U32(b[12], 0), X(14));
  EXPECT_EQ(U32(b[12], 4), Y(9));
  EXPECT_EQ(U32(b[12], 11), 1u);
  // The room control block: keys, display value, flags; internal thermometer; the external one's
  // group is not used.
  EXPECT_EQ(U32(b[13], 0), X(20));
  EXPECT_EQ(U32(b[13], 4), Y(30));
  EXPECT_EQ(U32(b[13], 8), X(28));
  EXPECT_EQ(U32(b[13], 12), X(24));
  EXPECT_EQ(U32(b[13], 16), 0xFFFFFFFFu);
  for (int w = 5; w < 10; ++w) EXPECT_EQ(U32(b[13], 4 * w), 0xFFFFFFFFu) << w;
  EXPECT_EQ(b[13].Data[40], 1);
  EXPECT_EQ((*hardware)[3]->Groups[5]->Address, 17288 + 40);
  // The keyboard block with the default options.
  EXPECT_EQ(U32(b[14], 0), X(32));
  EXPECT_EQ(U32(b[14], 4), Y(40));
  EXPECT_EQ(b[14].Data[8], 0x0E);

  // The opening label copies the analog input into both compare blocks, and the light level.
  EXPECT_EQ(seen.Code1, (TInstrukceList{Ins(opLD, 0x41C, X(44)), Ins(opWR, 0x41C, R(17170)),
                                        Ins(opLD, 0x41C, X(44)), Ins(opWR, 0x41C, R(17211)),
                                        Ins(opLD, 0x408, X(12)), Ins(opWR, 0x408, R(17241))}));
  // The minimum check of the analog input.
  EXPECT_EQ(seen.Code2, (TInstrukceList{Ins(opLD, 0x41C, X(44)), Ins(opLTF, 0x100, Bits(0.5f)),
                                        Ins(opWR, 0x400, SBit(1, 0)), Ins(opLD, 0x100, Bits(5.0f)),
                                        Ins(opPUT, 0x41C, Y(80))}));
  // Voice: command 3 at top level fires event 3; command 7 under 3 fires event 0; command 4 has no event.
  ASSERT_EQ(seen.Voice.size(), 3u);
  EXPECT_EQ(seen.Voice[0], (TInstrukceList{Ins(opLD, 0x408, X(15)), Ins(opEQ, 0x100, 3), Ins(opSET, 0x400, EventBit(3))}));
  EXPECT_EQ(seen.Voice[1],
            (TInstrukceList{Ins(opLD, 0x408, X(15)), Ins(opEQ, 0x100, 3), Ins(opSET, 0x400, RBit(17266 + 21, 1))}));
  EXPECT_EQ(seen.Voice[2], (TInstrukceList{Ins(opLD, 0x408, R(17266 + 16)), Ins(opEQ, 0x100, 3), Ins(opLD, 0x408, X(15)),
                                           Ins(opEQ, 0x100, 7), Ins(opAND, 0x800, 0), Ins(opSET, 0x400, EventBit(0))}));
  // Two more for the direct-control and end-code labels.
  EXPECT_EQ(seen.NextLabel, 6);
  // 6 for the opening label, 24 for the check, 4 for each of the 6 + 12 instructions, 6 for each of
  // the direct-control and end-code labels.
  EXPECT_EQ(seen.CodeAddress, kCodeStart + 6 + 24 + 4 * 18 + 2 * 6);
  // A counting run leaves the project's points as they were.
  EXPECT_EQ((*hardware)[2]->Groups[6]->Points[0].FBType, 0);
}

}  // namespace
