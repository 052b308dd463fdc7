// The module loop over a small hand-made project with one point for each of the input, output,
// thermometer, card-reader and alarm-group rows: every block in order with its name, the places
// of their data one after another, and the code lists the steps fill.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PointStepsBench.h"
#include "automation/EventCommands.h"

namespace {

// Operation codes as plain numbers, since the expected instruction lists are compared field by
// field.
enum : int32_t { opLD = 1, opWR = 2, opOR = 8, opSET = 12 };

TEST(PointStepsGolden, OnePointPerRow) {
  TStepBench bench;
  // Event 2 has no action but is logged. It must still count as used, which the mark check at the
  // end relies on.
  for (int i = 0; i < 6; ++i) bench.Event(i == 2 ? 0 : 1, i == 2);
  THardware_Module& m1 = bench.Bare(3119, 1);
  TZarizeni& di = TStepBench::Put(m1, 0, ikDI, 10);
  TZarizeni& dout = TStepBench::Put(m1, 1, ikDO, 20, paY);
  THardware_Module& m2 = bench.Bare(3119, 2);
  TZarizeni& ao = TStepBench::Put(m2, 2, ikAO, 30, paY);
  THardware_Module& m3 = bench.Bare(3123, 3);
  TStepBench::Put(m3, 1, ikDO, 9, paY);
  TZarizeni& irin = TStepBench::Put(m3, 4, ikIRIN, 40, paX, 1);
  TZarizeni& irout = TStepBench::Put(m3, 5, ikIROUT, 50, paY, 1);
  THardware_Module& m4 = bench.Bare(3119, 4);
  TZarizeni& card = TStepBench::Put(m4, 0, ikCARD, 70);
  TStepBench::Put(m4, 2, ikDO, 71, paY);
  TZarizeni& therm = TStepBench::Put(m4, 3, ikTHERM, 60);
  THardware_Module& sys = bench.Bare(mtSystemModule, 0xFFFF);
  TZarizeni& ag = TStepBench::Put(sys, 4, ikAG, 2, paR, 1);
  bench.AddModule(3112, 6).Groups[1]->Used = true;

  TDataDI& input = TStepBench::Rec<TDataDI>(di, 0, "Button");
  input.Negated = true;
  input.OnEvent = "{E0}";
  // The input's event drives the dimmer point 2/2/0. Its fbDMR is therefore made while the input
  // is handled, well before the loop reaches the analog output, and that output then uses the same
  // block.
  bench.Events[0]->Actions[0]->Code = et_DMR_ONE;
  bench.Events[0]->Actions[0]->TargetIO = TIOAddress::Make(2, 2, 0).FileValue();
  TDataDO& output = TStepBench::Rec<TDataDO>(dout, 0, "Lamp");
  HW_SetBit(output.Groups, 0, 1);
  output.OnEvent = "{E1}";
  TDataAO& dimmer = TStepBench::Rec<TDataAO>(ao, 0);
  HW_SetBit(dimmer.Groups, 1, 1);
  dimmer.OffEvent = "{E2}";
  // The receiver slot below names this code by its guid {C0} and ties it to event {E3}, so the
  // code has to be in the table before the loop runs.
  bench.Run->IRCodes.push_back(std::make_unique<TIRCode>(TIRCode{"0A0B0C", "On", "{C0}"}));
  TStepBench::Rec<TDataIRin>(irin, 0).Slots[0] = {"{C0}", "{E3}"};
  irout.Points[0].Absent = false;
  irout.Points[0].Data.SetMarker(ikIROUT);
  TStepBench::Rec<TDataTeplomer>(therm, 0).HighOnEvent = "{E4}";
  TStepBench::Rec<TDataCARD>(card, 0).LevelEvent = "{E5}";
  TStepBench::Rec<TDATA_AG>(ag, 0, "Přízemí");
  // Filling with 0xFF beforehand makes the bytes that no step writes recognisable in the entry
  // compared at the end.
  bench.Run->KeypadTable.fill(0xFF);

  const uint32_t start = bench.Run->CodeAddress;
  ASSERT_EQ(bench.Loop(), TPhaseResult::Continue);
  ASSERT_TRUE(bench.Run->RunResult);

  // The numbers in the names are address file values, with the module in the low bytes and the
  // slot above them: 65537 is 0x10001, module 1 slot 1, and 196612 is 0x30004, module 4 slot 3.
  // The order is part of the check, because later lines pick blocks by index.
  const std::vector<std::pair<int, std::string>> want = {
      {fbcai, "{CAI uvodni label FB1}"},
      {fbBoBo, ""}, {fbIM, ""}, {fbBoBo, "1 IM.ACT to {E0}"},  // the binary input
      {fbBoBo, "et_DMR_ONE"}, {fbDMR, ""}, {fbReRe, ""},        // its one-button dimmer
      {fbB_GRP, "GRP_SA0"}, {fbSA, ""}, {fbBoBo, ""},           // the binary output
      {fbBoBo, ""}, {fbIM, ""}, {fbSET, "65537 IM.ACT to {E1}"},
      {fbBoBo, ""}, {fbIM, ""}, {fbSET, "IM.DEACT to {E2}"},    // the analog output
      {fbA_GRP, "GRP_DMR1"},
      {fbrecIR, ""}, {fbcai, "{CAI for IR code events bit}"}, {fbsendIR, ""},
      {fbCARD, ""}, {fbBoBo, "4 CARD OK to {E5}"},
      {fbReRe, ""}, {fbTHM, ""}, {fbBoBo, "196612 THM.HiACT to {E4}"},
      {fbAG, ""}, {fbZUM2, ""}, {fbBoBo, "puls -> keyb.beep"}, {fbBoBo, "BeepOnArrivalDelayTime"},
  };
  const TFBProgram& p = bench.Program();
  ASSERT_EQ(p.FBList.size(), want.size());
  int32_t next = p.IndxDataSpaceNoREM + 4 + 2;
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const TUsedIO& b = p.FBList[i];
    EXPECT_EQ(b.FBType, want[i].first);
    EXPECT_EQ(b.Name, want[i].second);
    // Label blocks take no room in the data space, so they are left out of the chain of addresses.
    if (b.FBType == fbcai) continue;
    // Each block's data follows the one before.
    EXPECT_EQ(b.RegisterAddress(), next);
    next = b.RegisterAddress() + p.TypeDataSize(b.FBType);
  }
  auto blocks = [&](int type) { return bench.Blocks(type); };
  const TUsedIO& inputIM = *blocks(fbIM)[0];
  const TUsedIO& dmr = *blocks(fbDMR)[0];
  const TUsedIO& sa = *blocks(fbSA)[0];
  const TUsedIO& rec = *blocks(fbrecIR)[0];

  EXPECT_EQ(bench.Byte(inputIM, 1), 0x03);  // active and inverted
  // The last instruction sets X 10 bit 0, the input's own place: its group sits at address 10 and
  // the point is number 0.
  EXPECT_EQ(bench.Run->StrIL->Code1, (TInstrukceList{Ins(opLD, 0x400, bench.Ptr(paS, 2, 3)),
                                                     Ins(opOR, 0x400, bench.Ptr(paS, 2, 4)),
                                                     Ins(opSET, 0x400, bench.Ptr(paX, 10, 0))}));
  // Word 0 is the source and word 4 the target, so the input's fbIM feeds the dimmer block
  // directly.
  EXPECT_EQ(bench.U32(p.FBList[4], 0), bench.BlockPtr(inputIM, 2, 0));
  EXPECT_EQ(bench.U32(p.FBList[4], 4), bench.BlockPtr(dmr, 0, 0));
  // Index 18 is the IR label. ORing the event bit into the received bit before writing it back
  // keeps an event that something else has already raised.
  EXPECT_EQ(p.FBList[18].Code1,
            (TInstrukceList{Ins(opLD, 0x400, bench.BlockPtr(rec, 9, 0)), Ins(opOR, 0x400, bench.EventBit(3)),
                            Ins(opWR, 0x400, bench.EventBit(3)), Ins(opWR, 0x400, bench.BlockPtr(rec, 8, 0))}));
  const TUsedIO& sg = *blocks(fbB_GRP)[0];
  // The first entry is taken from the list itself, so the check covers the length of two and the
  // write to the member's block.
  EXPECT_EQ(*sg.GroupLists[0], (TInstrukceList{(*sg.GroupLists[0])[0], Ins(opWR, 0, bench.BlockPtr(sa, 0))}));
  const TUsedIO& lg = *blocks(fbA_GRP)[0];
  EXPECT_EQ(*lg.GroupLists[16], (TInstrukceList{(*lg.GroupLists[16])[0], Ins(opWR, 7, bench.BlockPtr(dmr, 1))}));
  // The opening label, the IR label, 3 + 4 instructions, two groups' first members.
  EXPECT_EQ(bench.Run->CodeAddress, start + 6 + 4 * 7 + 92 + 160);
  // 0x3F is the six low bits: events 0 to 5 are all marked, the logged one without actions
  // included.
  EXPECT_EQ(bench.Run->EventUseMarks[0], 0x3F);
  const uint32_t agData = static_cast<uint32_t>(blocks(fbAG)[0]->RegisterAddress());
  const uint32_t pointer = bench.Ptr(paR, agData);
  // An entry is 22 bytes here: 14 for the name, 4 for the pointer with its low byte first, and 4
  // left untouched. The name loses its accents, and its seven letters leave seven bytes at 0xFF.
  const std::vector<uint8_t> entry(bench.Run->KeypadTable.begin(), bench.Run->KeypadTable.begin() + 22);
  EXPECT_EQ(entry, (std::vector<uint8_t>{'P', 'r', 'i', 'z', 'e', 'm', 'i', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                         static_cast<uint8_t>(pointer), static_cast<uint8_t>(pointer >> 8),
                                         static_cast<uint8_t>(pointer >> 16), static_cast<uint8_t>(pointer >> 24),
                                         0xFF, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
