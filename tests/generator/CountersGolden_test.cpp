// The first building phase, in a counting run, over a small hand-made project
// (tests/generator/data/counters): the system module with two counters and two timers, the system
// point naming the start and battery-low events, its sixteen alarm groups of which only the first is
// loud, and the keyboards 3111 and 3112. Every figure below is worked out by hand from the block
// layouts and the default controller map; none is read back from the code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GoldenRun.h"
#include "ModulePassBench.h"

namespace {

enum : int32_t { opLD = 1, opWR = 2, opLET = 4, opAND = 10, opSET = 12, opRES = 13, opLTF = 14, opGTF = 15 };

std::string Guid(int n) { return "{0D000000-0000-0000-0000-00000000000" + std::to_string(n) + "}"; }
int32_t Key(uint16_t module, uint8_t group, uint8_t io) { return TIOAddress::Make(module, group, io).FileValue(); }

TEST(CountersGolden, TheFirstPhaseOfTheHandMadeProject) {
  const std::string dir = CopyTestData("counters", "counters-golden");
  TPassBench bench;
  TMemIniFile project(dir + "/project.oxrm");
  TModuleIDBitmap ids{};
  auto hardware = HW_LoadAll(&project, &ids, false);
  ASSERT_EQ(hardware->size(), 3u);
  bench.Hardware = std::move(*hardware);
  bench.Events = MasterEvent_LoadAllFromFile(dir + "/project.oxrm", true);
  ASSERT_EQ(bench.Events.size(), 6u);
  bench.Reserve();
  GeneratorRun& run = *bench.Run;
  ASSERT_EQ(run.Map.Word(379), 0);

  ASSERT_EQ(BuildModuleBlocks(run), TPhaseResult::Continue);
  EXPECT_TRUE(run.RunResult);
  EXPECT_TRUE(bench.Messages.empty()) << bench.Messages[0];

  const int32_t cntr0 = 131071, cntr1 = 16908287, tim0 = 196607, tim3 = 50528255;
  const int32_t zum40 = Key(40, 255, 255), zum41 = Key(41, 255, 255);
  // The alarm groups' bits take retentive bytes 2-3: the counters and timers follow from 4.
  std::vector<TWantBlock> want = {
      {fbcai, -1, "{CAI uvodni label FB1}", 0},
      {fbCNTR, cntr0, "", 4},
      {fbIFUI, cntr0, "", 17118},
      {fbBoBo, -1, "TIM", 17130},
      {fbBoBo, -1, "131071 IM.ACT to " + Guid(4), 17140},
      {fbCNTR, cntr1, "", 7},
      {fbIFUI, cntr1, "", 17150},  // its event is neither run nor logged: no copy
      {fbTIM, tim0, "", 10},
      {fbIFTI, tim0, "", 17162},
      {fbBoBo, -1, "TIM", 17176},
      {fbBoBo, -1, "196607 IM.ACT to " + Guid(0), 17186},
      {fbTIM, tim3, "", 24},  // no event on its value
      {fbSET, -1, "START S2.3", 17196},
      {fbSET, -1, "START S2.4", 17205},
      {fbSET, -1, "START S2.6", 17214},
      // The loud first alarm group: the beep pulse to both keyboards, whose blocks it makes, and the
      // 3112's locking beep.
      {fbAG, Key(0xFFFF, 4, 0), "", 17223},
      {fbZUM2, zum40, "", 17272},
      {fbBoBo, -1, "puls -> keyb.beep", 17313},
      {fbZUM2, zum41, "", 17323},
      {fbBoBo, -1, "puls -> keyb.beep", 17364},
      {fbBoBo, -1, "BeepOnLocking -> keyb.beep", 17374},
  };
  // The fifteen quiet groups: each its block and the 3112's locking beep, 59 bytes a pair.
  for (int g = 1; g < 16; ++g) {
    const int32_t at = 17384 + 59 * (g - 1);
    want.push_back({fbAG, Key(0xFFFF, 4, static_cast<uint8_t>(g)), "", at});
    want.push_back({fbBoBo, -1, "BeepOnLocking -> keyb.beep", at + 49});
  }
  const TFBProgram& p = bench.Program();
  ASSERT_EQ(p.FBList.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const TUsedIO& b = p.FBList[i];
    EXPECT_EQ(b.FBType, want[i].Type);
    EXPECT_EQ(b.IOAddress, want[i].Key);
    EXPECT_EQ(b.Name, want[i].Name);
    EXPECT_EQ(b.FBType == fbcai ? b.DataOffset : b.RegisterAddress(), want[i].Place);
  }
  // The data end: the last copy's 10 bytes; the retentive bytes: 2 + 3 + 3 + 14 + 14.
  EXPECT_EQ(p.ui_PTR_NoREM, 18269 - 17112);
  EXPECT_EQ(p.ui_PTR_REM, 36);

  auto at = [&](std::size_t i) -> const TUsedIO& { return p.FBList[i]; };
  // The first counter: compare from S 2.2 on its count, 100 at "greater or equal"; its SCADA data.
  EXPECT_EQ(bench.U32(at(2), 0), 131090u);
  EXPECT_EQ(bench.U32(at(2), 4), R(5));
  EXPECT_EQ(bench.Byte(at(2), 8), 100);
  EXPECT_EQ(bench.Byte(at(2), 9), 0);
  EXPECT_EQ(bench.Byte(at(2), 10), 3);
  EXPECT_EQ(at(2).ScadaPublish, 1);
  EXPECT_EQ(at(2).ScadaName, "visitors");
  EXPECT_EQ(at(1).ScadaName, "");
  // Automatic action 1 of a counter resets it: bit 2 of its byte 0.
  EXPECT_EQ(bench.U32(at(3), 0), RBit(17118 + 11, 0));
  EXPECT_EQ(bench.U32(at(3), 4), RBit(4, 2));
  EXPECT_EQ(bench.Byte(at(3), 9), 0x04);
  EXPECT_EQ(bench.U32(at(4), 0), RBit(17118 + 11, 0));
  EXPECT_EQ(bench.U32(at(4), 4), EventBit(4));
  // The second counter: 7, "equal", named after its caption.
  EXPECT_EQ(bench.U32(at(6), 4), R(8));
  EXPECT_EQ(bench.Byte(at(6), 8), 7);
  EXPECT_EQ(bench.Byte(at(6), 10), 0);
  EXPECT_EQ(at(6).ScadaName, "Idle count");
  EXPECT_EQ(at(6).ScadaPublish, 0);
  // The first timer: 90000 ms whole, "greater than"; automatic action 5 stops it (bit 1).
  EXPECT_EQ(bench.U32(at(8), 0), 131090u);
  EXPECT_EQ(bench.U32(at(8), 4), R(11));
  EXPECT_EQ(bench.U32(at(8), 8), 90000u);
  EXPECT_EQ(bench.Byte(at(8), 12), 2);
  EXPECT_EQ(bench.U32(at(9), 0), RBit(17162 + 13, 0));
  EXPECT_EQ(bench.U32(at(9), 4), RBit(10, 1));
  EXPECT_EQ(bench.U32(at(10), 0), RBit(17162 + 13, 0));
  EXPECT_EQ(bench.U32(at(10), 4), EventBit(0));
  // The start blocks: S 2.3, 2.4 and 2.6 to the start event's bit; byte 8 untouched.
  const uint32_t sources[] = {131091, 131092, 131094};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bench.U32(at(12 + i), 0), sources[i]);
    EXPECT_EQ(bench.U32(at(12 + i), 4), EventBit(2));
    EXPECT_EQ(bench.Byte(at(12 + i), 8), 0);
  }
  // The beep copies: pulse bit 2 of the group's byte 27 to bit 4 of the keyboard's byte 8, the
  // locking state bit 2 of byte 26 to bit 5.
  EXPECT_EQ(bench.Byte(at(15), 5) & 1, 1);
  EXPECT_EQ(bench.U32(at(17), 0), RBit(17223 + 27, 2));
  EXPECT_EQ(bench.U32(at(17), 4), RBit(17272 + 8, 4));
  EXPECT_EQ(bench.U32(at(19), 0), RBit(17223 + 27, 2));
  EXPECT_EQ(bench.U32(at(19), 4), RBit(17323 + 8, 4));
  EXPECT_EQ(bench.U32(at(20), 0), RBit(17223 + 26, 2));
  EXPECT_EQ(bench.U32(at(20), 4), RBit(17323 + 8, 5));
  for (int g = 1; g < 16; ++g) {
    SCOPED_TRACE(g);
    const std::size_t i = 21 + 2 * static_cast<std::size_t>(g - 1);
    const uint32_t ag = static_cast<uint32_t>(17384 + 59 * (g - 1));
    EXPECT_EQ(bench.Byte(at(i), 5) & 1, 0);
    EXPECT_EQ(bench.U32(at(i + 1), 0), RBit(ag + 26, 2));
    EXPECT_EQ(bench.U32(at(i + 1), 4), RBit(17323 + 8, 5));
  }
  // The keyboards' own blocks, filled by their modules afterwards: options alarm off, heating, key
  // beep and log-out on; the reader bit on the 3111 only.
  EXPECT_EQ(bench.Byte(at(16), 8), 0x4E);
  EXPECT_EQ(bench.Byte(at(18), 8), 0x0E);
  EXPECT_EQ(bench.U32(at(16), 0), X(30));

  // The watch of the power supply on R 0 (state) and R 1 (edges), then the battery-low hook.
  const uint32_t d = R(0), e = R(1);
  ASSERT_EQ(d, 24576u);
  const TInstrukceList code = {
      Ins(opLD, 28, X(0)),    Ins(opLTF, 0x100, 0x41A00000), Ins(opSET, 0, d), Ins(opRES, 1, d),
      Ins(opLD, 28, X(0)),    Ins(opGTF, 0x100, 0x41A1999A), Ins(opAND, 0, d), Ins(opRES, 0, d),
      Ins(opSET, 1, d),
      Ins(opLD, 28, X(1024)), Ins(opLTF, 0x100, 0x41A40000), Ins(opSET, 2, d), Ins(opRES, 3, d),
      Ins(opLD, 28, X(1024)), Ins(opGTF, 0x100, 0x41A5999A), Ins(opAND, 2, d), Ins(opRES, 2, d),
      Ins(opSET, 3, d),
      Ins(opLD, 2, d),        Ins(opLET, 2, e),              Ins(opWR, 0x400, EventBit(3)),
  };
  EXPECT_EQ(run.OpeningLabel->Code2, code);
  EXPECT_TRUE(run.OpeningLabel->Code1.empty());
  // The opening label's 6, four immediates of 6, 17 instructions of 4.
  EXPECT_EQ(run.CodeAddress, kCodeStart + 6 + 4 * 6 + 17 * 4);
  // Logged (timer), start, battery low, counted (counter) and the event it calls; not the idle one.
  EXPECT_EQ(run.EventUseMarks[0], 0x3D);
  // A counting run leaves points and events as they were.
  EXPECT_EQ(bench.Hardware[0]->Groups[1]->Points[0].FBType, 0);
  EXPECT_EQ(bench.Events[4]->PosByte, -1);
}

}  // namespace
