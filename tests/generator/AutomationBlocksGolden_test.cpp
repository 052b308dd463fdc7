// The counting run of a small hand-made project (tests/generator/data/automation): a relay and a
// dimmer module, ten events, two phone numbers, two incoming SMS, an SMS command on the relay and
// one on the dimmer, three infrared codes, an on/off program, a date segment, a temperature program
// and a weekly, a monthly and a yearly time action. The expected blocks, their places and data are
// worked out by hand from the block layouts and the default controller map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GoldenRun.h"

namespace {

struct TSeen {
  std::vector<TBlockSeen> Blocks;
  std::vector<uint8_t> Marks;
  std::vector<bool> Cleared;
  std::vector<int32_t> Positions;
  std::array<uint8_t, kIRCodeTableSize> IR{};
  bool RunResult = false;
};

TBuildingPhase Capture(TSeen& seen) {
  return [&seen](GeneratorRun& run) {
    seen.Blocks = CaptureBlocks(run);
    // Label numbers are not checked here.
    for (TBlockSeen& b : seen.Blocks)
      if (b.Type == fbcai) b.Place = -1;
    seen.Marks.assign(run.EventUseMarks.begin(), run.EventUseMarks.begin() + 2);
    for (const auto& ev : *run.Events) {
      seen.Cleared.push_back(ev->ClearTrigger);
      seen.Positions.push_back(ev->PosByte);
    }
    seen.IR = run.IRCodeTable;
    seen.RunResult = run.RunResult;
    return TPhaseResult::Continue;
  };
}

std::string EventGuid(int n) { return "{0E000000-0000-0000-0000-00000000000" + std::to_string(n) + "}"; }

TEST(AutomationBlocksGolden, CountingRunOfTheHandMadeProject) {
  TCountingRun run(CopyTestData("automation", "automation-count"));
  ASSERT_EQ(run.Hardware->size(), 3u);
  TSeen seen;
  run.Options.ExtraBuildingPhases.push_back(Capture(seen));
  ASSERT_TRUE(run.Run());
  EXPECT_TRUE(run.Messages.empty());
  EXPECT_TRUE(seen.RunResult);

  const std::string tp2 = "{0C000000-0000-0000-0000-0000000000A0}";
  const std::string tp1 = "{0C000000-0000-0000-0000-0000000000A1}";
  const std::string taw = "{0B000000-0000-0000-0000-0000000000B0}";
  const std::string tam = "{0B000000-0000-0000-0000-0000000000B1}";
  const std::string tay = "{0B000000-0000-0000-0000-0000000000B2}";
  const int32_t relay = 10;           // module 10, group 0, point 0
  const int32_t dimmer = 16777236;    // module 20, group 0, point 1
  // After the opening label and the system module's sixteen alarm groups (49 bytes each from 17120);
  // the retentive blocks follow the alarm groups' two bytes at R 2.
  const std::vector<TWantBlock> want = {
      {fbIGSM, -1, "", 17904},
      {fbRING, -1, "", 17925},
      {fbBoBo, -1, "{RING}", 17928},
      {fbSMSr, -1, "", 17938},
      {fbBoBo, -1, "{SMSr}", 17962},
      {fbSA, relay, "", 17972},
      {fbBoBo, relay, "", 17989},
      {fbActSMS, -1, "", 17999},
      {fbBoBo, -1, "SMS-ON", 18039},
      {fbBoBo, -1, "SMS-OFF", 18049},
      {fbBoBo, -1, "SMS-TRIG", 18059},
      {fbDMR, dimmer, "", 18069},
      {fbReRe, dimmer, "", 18144},
      {fbActSMS, -1, "", 18152},
      {fbBoBo, -1, "SMS-ON", 18192},
      {fbBoBo, -1, "SMS-OFF", 18202},
      {fbBoBo, -1, "SMS-TRIG", 18212},
      {fbBO3232, -1, "", 18222},
      {fbBoBo, -1, "SMS-setvalue", 18235},
      {fbTP2, -1, tp2, 4},
      {fbBoBo, -1, tp2 + " TimeProgram.ACT to " + EventGuid(3), 18245},
      {fbBoBo, -1, tp2 + " TimeProgram.DEACT to " + EventGuid(4), 18255},
      {fbTP1, -1, tp1, 18265},
      {fbTAW, -1, taw + " TAW", 346},
      {fbBoBo, -1, taw + " TA WMY", 18278},
      {fbTAM, -1, tam + " TAM", 375},
      {fbBoBo, -1, tam + " TA WMY", 18288},
      {fbTAY, -1, tay + " TAY", 407},
      {fbBoBo, -1, tay + " TA WMY", 18298},
      // The alarm-group phase: its code label in every run and, as the system module's alarm groups
      // have their blocks, the one siren SA (17 bytes) with its copy out (10 bytes).
      {fbcai, -1, "{CAI for ALARM}", -1},
      {fbSA, 0x00FFFFFF, "{SA for siren}", 18308},
      {fbBOBON, 0x00FFFFFF, "{SA for siren}", 18325},
      // The per-event pass, 27 bytes on after the siren: event 1's log pair, 2 and 3 cleared, 4's log
      // pair, 5 calls 2, 6 logged with an action, 7 unused, 8 cleared, 9 unused.
      {fbBoBo, -1, "LAr", 18335},
      {fbLAr, -1, "LAr", 18345},
      {fbBo1, -1, "Clear Events", 18349},
      {fbBo1, -1, "Clear Events", 18359},
      {fbBoBo, -1, "LAr", 18369},
      {fbLAr, -1, "LAr", 18379},
      {fbBoBo, 2, "call event", 18383},
      {fbBo1, -1, "Clear Events", 18393},
      {fbBoBo, -1, "LAr", 18403},
      {fbLAr, -1, "LAr", 18413},
      {fbBo1, -1, "Clear Events", 18417},
      {fbBo1, -1, "Clear Events", 18427},
      {fbcai, -1, "{CAI for direct control HW}", -1},
      {fbcai, -1, "{CAI for end direc code}", -1},
  };
  constexpr std::size_t kFirst = 17;
  ASSERT_EQ(seen.Blocks.size(), kFirst + want.size());
  EXPECT_EQ(seen.Blocks[0].Name, "{CAI uvodni label FB1}");
  for (std::size_t g = 1; g < kFirst; ++g) EXPECT_EQ(seen.Blocks[g].Type, fbAG) << g;
  ExpectBlocks(seen.Blocks, kFirst, want);
  auto at = [&](std::size_t i) -> const TBlockSeen& { return seen.Blocks.at(kFirst + i); };

  // The gateway: the centre without its blanks, the PIN.
  const std::string gate = "+420777123456";
  std::vector<uint8_t> igsm(gate.begin(), gate.end());
  igsm.resize(16, 0);
  igsm.insert(igsm.end(), {'1', '2', '3', '4', 0});
  EXPECT_EQ(at(0).Data, igsm);
  // Number 0 rings event 0; number 1 has no ring event. SMS 0 has no event, SMS 1 fires event 1.
  EXPECT_EQ(at(1).Data, (std::vector<uint8_t>{1, 0, 0}));
  EXPECT_EQ(U32(at(2), 0), RBit(17925 + 2, 0));
  EXPECT_EQ(U32(at(2), 4), EventBit(0));
  EXPECT_EQ(Bytes(at(3), 0, 3), (std::vector<uint8_t>{0x03, 1, 0}));
  EXPECT_EQ(U32(at(4), 0), RBit(17938 + 2, 0));
  EXPECT_EQ(U32(at(4), 4), EventBit(1));
  // "zap" on the relay, level 1, condition 3; "stmivac" on the dimmer, confirmed, level 2.
  EXPECT_EQ(Bytes(at(7), 0, 16), (std::vector<uint8_t>{'Z', 'A', 'P', 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 0, 0}));
  EXPECT_EQ(Bytes(at(13), 0, 16),
            (std::vector<uint8_t>{'S', 'T', 'M', 'I', 'V', 'A', 'C', 0, 0, 0, 0, 1, 2, 0, 0, 0}));
  const int kDimmerBits[] = {1, 2, 12};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(U32(at(8 + static_cast<std::size_t>(k)), 0), RBit(17999 + 14, k + 1));
    EXPECT_EQ(U32(at(8 + static_cast<std::size_t>(k)), 4), RBit(17972, k));
    EXPECT_EQ(U32(at(14 + static_cast<std::size_t>(k)), 0), RBit(18152 + 14, k + 1));
    EXPECT_EQ(U32(at(14 + static_cast<std::size_t>(k)), 4), RBit(18069, kDimmerBits[k]));
  }
  EXPECT_EQ(U32(at(17), 0), RBit(18152 + 14, 4));
  EXPECT_EQ(U32(at(17), 4), R(18152 + 15));
  EXPECT_EQ(U32(at(17), 8), R(18069 + 30));
  EXPECT_EQ(U32(at(18), 0), RBit(18152 + 14, 4));
  EXPECT_EQ(U32(at(18), 4), RBit(18069, 9));

  // The on/off program: Monday 06:30 on, 22:00 off, 24:00 at 50 (off), then the default points
  // (minute 60 + 90 k, on) up to Sunday's last at 23:30.
  const TBlockSeen& onOff = at(19);
  EXPECT_EQ(onOff.Data[1], 1);
  EXPECT_EQ(Bytes(onOff, 2, 12), (std::vector<uint8_t>{6, 30, 1, 22, 0, 0, 24, 0, 0, 5, 30, 1}));
  EXPECT_EQ(Bytes(onOff, 50, 3), (std::vector<uint8_t>{1, 0, 1}));  // Tuesday's first point
  EXPECT_EQ(Bytes(onOff, 335, 4), (std::vector<uint8_t>{23, 30, 1, 0}));
  EXPECT_EQ(U32(at(20), 0), RBit(4 + 338, 0));
  EXPECT_EQ(U32(at(20), 4), EventBit(3));
  EXPECT_EQ(U32(at(21), 0), RBit(4 + 338, 1));
  EXPECT_EQ(U32(at(21), 4), EventBit(4));
  // The segment 15 June to 20 September: month first.
  EXPECT_EQ(at(22).Data, (std::vector<uint8_t>{0, 1, 6, 15, 0, 0, 9, 20, 24, 0, 0, 0, 0}));

  // The time actions: 07:00 Monday to Friday; 12:00 on days 1 and 31, inactive; 23:59:59.999 in
  // January, February, November and December.
  EXPECT_EQ(Bytes(at(23), 0, 11), (std::vector<uint8_t>{0x80, 0x85, 0x80, 0x01, 0xC0, 0x27, 0x09, 0, 1, 0x1F, 0}));
  EXPECT_EQ(Bytes(at(25), 0, 14),
            (std::vector<uint8_t>{0x00, 0x2E, 0x93, 0x02, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x40, 0}));
  EXPECT_EQ(Bytes(at(27), 0, 12),
            (std::vector<uint8_t>{0xFF, 0x5B, 0x26, 0x05, 0xC0, 0xD4, 0x01, 0x00, 1, 0x03, 0x0C, 0}));
  EXPECT_EQ(U32(at(24), 0), RBit(346 + 10, 0));
  EXPECT_EQ(U32(at(26), 0), RBit(375 + 13, 0));
  EXPECT_EQ(U32(at(28), 0), RBit(407 + 11, 0));
  for (std::size_t i : {24u, 26u, 28u}) EXPECT_EQ(U32(at(i), 4), EventBit(8)) << i;

  // The log pairs carry the events' IDs 102, 105 and 107.
  // The alarm phase's three blocks stand before them.
  const std::pair<std::size_t, int> pairs[] = {{32, 1}, {36, 4}, {40, 6}};
  for (const auto& [copy, event] : pairs) {
    SCOPED_TRACE(event);
    EXPECT_EQ(U32(at(copy), 0), EventBit(event));
    EXPECT_EQ(U32(at(copy), 4), RBit(static_cast<uint32_t>(at(copy + 1).Place), 0));
    EXPECT_EQ(Bytes(at(copy + 1), 0, 4), (std::vector<uint8_t>{0, static_cast<uint8_t>(101 + event), 0, 0}));
  }
  EXPECT_EQ(U32(at(34), 0), EventBit(2));
  EXPECT_EQ(U32(at(38), 0), EventBit(5));

  // Used: 0 (ring), 1 (SMS), 3 and 4 (program), 8 (actions), 5 and 6 (web, SCADA) and 2 (called by
  // 5); 7 and 9 are not. Only the program's switch-off event has its trigger cleared.
  EXPECT_EQ(seen.Marks, (std::vector<uint8_t>{0x7F, 0x01}));
  EXPECT_EQ(seen.Cleared, (std::vector<bool>{false, false, false, false, true, false, false, false, false, false}));
  // A counting run places no event.
  EXPECT_EQ(seen.Positions, std::vector<int32_t>(10, -1));

  std::array<uint8_t, kIRCodeTableSize> ir;
  ir.fill(0xFF);
  const uint8_t entries[] = {0x0A, 0x0B, 0x0C, 0xFF, 0x00, 0x30, 0x30, 0x30, 0x30};
  std::copy(std::begin(entries), std::end(entries), ir.begin());
  EXPECT_EQ(seen.IR, ir);
}

}  // namespace
