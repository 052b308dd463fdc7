// The run of a small hand-made alarm project (tests/generator/data/alarm): three users, the ground
// floor and garage alarm groups of the system module with outputs, inputs and events, and four
// zones on an input module 3109 (X 10, three data bytes): a negated balanced one in groups 0 and 1,
// a plain one in group 1, one without groups and one only in a group that has no block. The
// expected users table, blocks, code lists and code sizes are worked out by hand from the layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileTestUtil.h"
#include "GoldenRun.h"
#include "automation/Alarm.h"
#include "generator/run/CommThreadLink.h"
#include "generator/image/ImageAcquisition.h"
#include "tests/generator/GeneratorFirmwareTest.h"

namespace fs = std::filesystem;

namespace {

enum : int32_t { opLD = 1, opWR = 2, opOR = 8, opAND = 10, opSET = 12 };

struct TSeen {
  std::vector<TBlockSeen> Blocks;
  std::vector<int> Main, Tail;
  TInstrukceList AlarmCode1, AlarmCode2;
  std::array<uint8_t, kUsersTableSize> Users{};
  std::vector<uint8_t> Marks;
  uint32_t CodeAddress = 0;
  std::size_t StrIL = 0;
};

TBuildingPhase Capture(TSeen& seen) {
  return [&seen](GeneratorRun& run) {
    const TFBProgram& p = run.Program;
    seen.Blocks = CaptureBlocks(run);
    seen.Main.assign(p.FBcode.begin(), p.FBcode.begin() + p.NumFB);
    seen.Tail.assign(p.TailFBcode.begin(), p.TailFBcode.begin() + p.TailFBCount);
    if (run.AlarmCodeBlock) {
      seen.AlarmCode1 = run.AlarmCodeBlock->Code1;
      seen.AlarmCode2 = run.AlarmCodeBlock->Code2;
    }
    seen.Users = run.UsersTable;
    seen.Marks.assign(run.EventUseMarks.begin(), run.EventUseMarks.begin() + 2);
    seen.CodeAddress = run.CodeAddress;
    seen.StrIL = run.StrIL->Code1.size();
    return TPhaseResult::Continue;
  };
}

// Ten events reserve 4 + 2 x 2 bytes from 17112; the sixteen AG blocks of 49 bytes follow them, group
// g's at 17120 + 49 g.
uint32_t AG(int g) { return 17120u + 49u * static_cast<uint32_t>(g); }

TEST(AlarmGolden, CountingRunOfTheAlarmProject) {
  TCountingRun run(CopyTestData("alarm", "alarm-count"));
  ASSERT_EQ(run.Hardware->size(), 3u);
  TSeen seen;
  run.Options.ExtraBuildingPhases.push_back(Capture(seen));
  ASSERT_TRUE(run.Run());
  EXPECT_TRUE(run.Messages.empty());

  // The opening label and the sixteen alarm groups come first; the users' blocks follow.
  const TWantBlock want[] = {
      {fbUSER, -1, "{BLOCK for users control}", 17904},  // Jana
      {fbBoBo, -1, "USER.LOGIN to {0D000000-0000-0000-0000-000000000000}", 17910},
      {fbUSER, -1, "{BLOCK for users control}", 17920},  // Petr
      {fbBoBo, -1, "USER.LOGIN to {0D000000-0000-0000-0000-000000000009}", 17926},
      {fbUSER, -1, "{BLOCK for users control}", 17936},  // no login event
      // The GSM phase's gateway, made in every run; its 21 bytes move every later place on by 21.
      {fbIGSM, -1, "", 17942},
      {fbcai, -1, "{CAI for ALARM}", 1},
      // Ground floor: the siren, the violation output 2/0/0 and the guard-signal output 2/0/1.
      {fbSA, 0x00FFFFFF, "{SA for siren}", 17963},
      {fbBOBON, 0x00FFFFFF, "{SA for siren}", 17980},
      {fbSA, 2, "", 17990},
      {fbBoBo, 2, "", 18007},
      {fbBoBo, 2, "", 18017},
      {fbBoBo, 2, "", 18027},
      {fbBoBo, 2, "", 18037},
      {fbSA, 16777218, "", 18047},
      {fbBoBo, 16777218, "", 18064},
      {fbCOBO, 16777218, "", 18074},
      {fbCOBO, 16777218, "", 18082},
      {fbCOBO, 16777218, "", 18090},
      {fbBoBo, -1, "auto.lock", 18098},
      {fbBoBo, -1, "auto.unlock", 18108},
      {fbBoBo, -1, "Events.ev_Alarm", 18118},
      {fbBoBo, -1, "Events.ev_refresh", 18128},
      {fbBoBo, -1, "Events.ev_Lock", 18138},
      {fbBoBo, -1, "Events.ev_UnLock", 18148},
      // Garage: the same violation output's switch again, its restore input, two events.
      {fbBoBo, 2, "", 18158},
      {fbBoBo, 2, "", 18168},
      {fbBoBo, 2, "", 18178},
      {fbBoBo, -1, "auto.refresh", 18188},
      {fbBoBo, -1, "Events.ev_Alarm", 18198},
      {fbBoBo, -1, "Events.ev_Lock", 18208},
      // The two zones that belong to served groups.
      {fbHWLAr, -1, "HwLAr", 18218},
      {fbHWLAr, -1, "HwLAr", 18224},
  };
  constexpr std::size_t kFirst = 17;
  ASSERT_GT(seen.Blocks.size(), kFirst + std::size(want));
  for (int g = 0; g < 16; ++g) {
    EXPECT_EQ(seen.Blocks[1 + static_cast<std::size_t>(g)].Type, fbAG);
    EXPECT_EQ(seen.Blocks[1 + static_cast<std::size_t>(g)].Place, static_cast<int32_t>(AG(g)));
  }
  ExpectBlocks(seen.Blocks, kFirst, want);
  // Nothing after the zones is one of the alarm passes' blocks.
  for (std::size_t i = kFirst + std::size(want); i < seen.Blocks.size(); ++i) EXPECT_NE(seen.Blocks[i].Type, fbHWLAr);
  const auto block = [&](std::size_t i) -> const TBlockSeen& { return seen.Blocks[kFirst + i]; };

  // The users table: name, PIN, card bytes, groups, level, the user block's byte pointer.
  struct TEntry {
    std::string Name;
    std::string PIN;
    std::vector<uint8_t> Card;
    uint32_t Groups;
    uint8_t Level;
    uint32_t Block;
  };
  const TEntry entries[] = {
      {"Jana", "1357", {0x0A, 0x1B, 0x2C}, 3, 2, 17904},
      {"Petr Dvorak", "24680", {}, 2, 1, 17920},
      {"Rehor Stastny-", "9", {}, 1, 0, 17936},  // 20 letters, cut to 14 bytes
  };
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const TEntry& e = entries[k];
    std::vector<uint8_t> bytes(e.Name.begin(), e.Name.end());
    bytes.resize(14, 0);
    bytes.insert(bytes.end(), e.PIN.begin(), e.PIN.end());
    bytes.resize(22, 0);
    bytes.insert(bytes.end(), e.Card.begin(), e.Card.end());
    bytes.resize(27, 0);
    for (uint8_t b : Le32(e.Groups)) bytes.push_back(b);
    bytes.push_back(e.Level);
    for (uint8_t b : Le32(R(e.Block))) bytes.push_back(b);
    EXPECT_EQ(std::vector<uint8_t>(seen.Users.begin() + 36 * static_cast<std::ptrdiff_t>(k),
                                   seen.Users.begin() + 36 * static_cast<std::ptrdiff_t>(k + 1)),
              bytes);
  }
  for (std::size_t i = 3 * 36; i < kUsersTableSize; ++i) ASSERT_EQ(seen.Users[i], 0) << i;
  // The login copies: the user block's byte 5 bit 0 to events 0 and 9.
  EXPECT_EQ(U32(block(1), 0), RBit(17904 + 5, 0));
  EXPECT_EQ(U32(block(1), 4), EventBit(0));
  EXPECT_EQ(U32(block(3), 0), RBit(17920 + 5, 0));
  EXPECT_EQ(U32(block(3), 4), EventBit(9));

  // The siren: 30 s, its copy out to S 59 bit 0.
  EXPECT_EQ(U32(block(7), 1), 30000u);
  EXPECT_EQ(U32(block(8), 0), RBit(17963 + 10, 0));
  EXPECT_EQ(U32(block(8), 4), SBit(59, 0));
  // The output switches and their copies out to Y 20.
  EXPECT_EQ(U32(block(9), 1), 5000u);
  EXPECT_EQ(U32(block(10), 0), RBit(17990 + 10, 0));
  EXPECT_EQ(U32(block(10), 4), YBit(20, 0));
  EXPECT_EQ(U32(block(15), 4), YBit(20, 1));
  struct TCopy {
    std::size_t At;
    uint32_t From, To;
  };
  const TCopy copies[] = {
      {11, RBit(AG(0) + 27, 0), RBit(17990, 2)}, {12, RBit(AG(0) + 26, 4), RBit(17990, 1)},
      {13, RBit(AG(0) + 26, 6), RBit(17990, 1)}, {16, RBit(AG(0) + 27, 1), RBit(18047, 2)},
      {17, RBit(AG(0) + 26, 5), RBit(18047, 0)}, {18, RBit(AG(0) + 26, 6), RBit(18047, 1)},
      {19, XBit(11, 0), RBit(AG(0) + 4, 2)},  // input 8: X 10 + 1
      {20, XBit(11, 1), RBit(AG(0) + 4, 3)},     {21, RBit(AG(0) + 26, 3), EventBit(1)},
      {22, RBit(AG(0) + 26, 4), EventBit(5)},    {23, RBit(AG(0) + 26, 5), EventBit(3)},
      {24, RBit(AG(0) + 26, 6), EventBit(4)},    {25, RBit(AG(1) + 27, 0), RBit(17990, 2)},
      {26, RBit(AG(1) + 26, 4), RBit(17990, 1)}, {27, RBit(AG(1) + 26, 6), RBit(17990, 1)},
      {28, XBit(11, 2), RBit(AG(1) + 4, 1)},     {29, RBit(AG(1) + 26, 3), EventBit(6)},
      {30, RBit(AG(1) + 26, 5), EventBit(7)},
  };
  for (const TCopy& c : copies) {
    SCOPED_TRACE(c.At);
    EXPECT_EQ(U32(block(c.At), 0), c.From);
    EXPECT_EQ(U32(block(c.At), 4), c.To);
  }
  // The log blocks carry their zones' addresses.
  EXPECT_EQ(U32(block(31), 1), 1u);
  EXPECT_EQ(U32(block(32), 1), 16777217u);
  // The switches and their copies in the second table, in order; the rest in the first.
  const std::vector<int> tail(seen.Tail.begin(), seen.Tail.begin() + 6);
  EXPECT_EQ(tail, (std::vector<int>{fbSA, fbBOBON, fbSA, fbBoBo, fbSA, fbBoBo}));

  // The siren's six instructions for each of the sixteen groups (all have their blocks), then each
  // zone's terms; the zones' sets in the second list. Zone 0: input X 10 bit 0 negated, its balanced bit two bytes
  // above, delay type 0; zone 1: X 10 bit 1, type 2 (bit 5).
  TInstrukceList code1;
  for (int g = 0; g < 16; ++g)
    code1.insert(code1.end(), {Ins(opLD, 0x400, RBit(AG(g) + 26, 4)), Ins(opSET, 0x400, RBit(17963, 1)),
                               Ins(opLD, 0x400, RBit(AG(g) + 26, 6)), Ins(opSET, 0x400, RBit(17963, 1)),
                               Ins(opLD, 0x400, RBit(AG(g) + 26, 7)), Ins(opSET, 0x400, RBit(17963, 3))});
  code1.insert(code1.end(), {Ins(opLD, 0x400, RBit(AG(0) + 26, 1)), Ins(opAND, 0x600, RBit(AG(0) + 26, 0)),
                             Ins(opLD, 0x400, RBit(AG(1) + 26, 1)), Ins(opAND, 0x600, RBit(AG(1) + 26, 0)),
                             Ins(opOR, 0x800, 0), Ins(opAND, 0x600, XBit(10, 0)), Ins(opWR, 0x400, RBit(18218, 0)),
                             Ins(opLD, 0x400, RBit(AG(1) + 26, 1)), Ins(opAND, 0x600, RBit(AG(1) + 26, 0)),
                             Ins(opAND, 0x400, XBit(10, 1)), Ins(opWR, 0x400, RBit(18224, 0))});
  EXPECT_EQ(seen.AlarmCode1, code1);
  EXPECT_EQ(seen.AlarmCode2, (TInstrukceList{Ins(opLD, 0x600, XBit(10, 0)), Ins(opOR, 0x400, XBit(12, 0)),
                                             Ins(opSET, 0x400, RBit(AG(0) + 4, 0)), Ins(opLD, 0x600, XBit(10, 0)),
                                             Ins(opOR, 0x400, XBit(12, 0)), Ins(opSET, 0x400, RBit(AG(1) + 4, 0)),
                                             Ins(opLD, 0x400, XBit(10, 1)), Ins(opSET, 0x400, RBit(AG(1) + 4, 5))}));
  // Events 0-7 are marked: the two login events at the start, the groups' six and the one the
  // ground alarm calls; event 8 is not, event 9 is the second login.
  EXPECT_EQ(seen.Marks, (std::vector<uint8_t>{0xFF, 0x02}));
  // The code size: the opening label; the negated input's LD, OR, SET in "str_IL"; the alarm code
  // label and the siren's 96 instructions; zone 0 with two groups, balanced (20 a group, 4 for each
  // balanced OR, 8 for the closing pair) and zone 1 with one; the direct-control and end-code labels;
  // the system point's 18 supervision records (80). The GSM gateway is data only and adds no code.
  EXPECT_EQ(seen.StrIL, 3u);
  EXPECT_EQ(seen.CodeAddress,
            kCodeStart + 6 + 3 * 4 + (6 + 96 * 4) + (2 * 20 + 2 * 4 + 8) + (20 + 8) + 2 * 6 + 80);
}

TEST(AlarmGolden, ACodeTheTableCannotHoldFailsTheRun) {
  const std::string dir = CopyTestData("alarm", "alarm-bad-card");
  TUserList users;
  Load_Users(dir + "/project.oxrm", &users);
  ASSERT_EQ(users.size(), 3u);
  users[1]->CardNumber = "12345";
  ASSERT_TRUE(Save_Users(dir + "/project.oxrm", &users));
  TCountingRun run(dir);
  EXPECT_FALSE(run.Run());
  ASSERT_EQ(run.Messages.size(), 1u);
  EXPECT_NE(run.Messages[0].find("Petr Dvořák"), std::string::npos) << run.Messages[0];
  EXPECT_EQ(run.Messages[0].find("12345"), std::string::npos) << run.Messages[0];
}

// The same project on line: config.log names the two zones that belong to no served group.
class AlarmGoldenOnline : public GeneratorFirmwareTest {};

TEST_F(AlarmGoldenOnline, ConfigLogNamesTheZonesWithoutGroups) {
  TCountingRun run(CopyTestData("alarm", "alarm-online"));
  TSeen seen;
  run.Options.ExtraBuildingPhases.push_back(Capture(seen));
  ConnectAndStart();
  TCommThreadGeneratorLink link(*Thread);
  TDirectMessageTarget wnd;
  // The on-line run builds, uploads and the controller activates the program.
  EXPECT_TRUE(run.Run(&link, &wnd));
  const std::string log = GetFile(GeneratorWorkDir() + "/config.log");
  EXPECT_NE(log.find("[W] Alarm area is not included to alarm groups : Inputs ~ Hall ~ Stairs\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("[W] Alarm area is not included to alarm groups : Inputs ~ Hall ~ Attic\r\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("Door"), std::string::npos);
  EXPECT_EQ(log.find("Window"), std::string::npos);
  // The codes stay in the users table and nowhere in the work folder's text files.
  EXPECT_EQ(std::string(seen.Users.begin() + 14, seen.Users.begin() + 18), "1357");
  for (const auto& e : fs::directory_iterator(GeneratorWorkDir())) {
    if (!fs::is_regular_file(e.path())) continue;
    const std::string name = e.path().filename().string();
    if (name.ends_with(".58R") || name.ends_with(".58T")) continue;  // the controller's own files
    const std::string text = GetFile(e.path().string());
    EXPECT_EQ(text.find("1357"), std::string::npos) << name;
    EXPECT_EQ(text.find("24680"), std::string::npos) << name;
  }
  for (const auto& m : run.Messages) {
    EXPECT_EQ(m.find("1357"), std::string::npos) << m;
    EXPECT_EQ(m.find("24680"), std::string::npos) << m;
  }
}

}  // namespace
