/*
 * Checks the builders of the week program block and the thermostat block. A week program is turned
 * into a retentive block with an active flag, eight set points in tenths and eight switching marks
 * for each of seven days; bad values refuse the run before anything is allocated. Both builders
 * return an existing block when asked again, the first by the program's GUID and the second by
 * name. In build runs the week program also receives the block's register address.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BuilderBench.h"

namespace {

// The retentive space of the default layout starts at register 2.
constexpr int32_t kRemFirst = 2;

TCasovyProgram WeekProgram() {
  TCasovyProgram week(tpTeplota, false);
  week.GUID = "{TP-1}";
  week.Caption = "Flat";
  // Heating runs from Minimum up to comfort, then cooling from comfort up to Minimum. The block
  // stores the cooling half in reverse order.
  week.SetPoints = {8.0f, 16.5f, 20.57f, 22.0f, 25.0f, 27.3f, 30.0f, 32.0f};
  for (int d = 0; d < 7; ++d)
    for (int m = 0; m < 16; ++m) {
      TSwitchSlot& s = week.Days[static_cast<std::size_t>(d)][static_cast<std::size_t>(m)];
      s.TempTime = static_cast<uint16_t>(60 * (d + m) + m);  // slots 8-15 are never read
      // Levels cycle through 25, 50, 75 and 100, shifted by one each day, so swapped days or marks
      // show. Slots from 8 on get level 0, which would refuse the run if they were read.
      s.TempLevel = m < 8 ? static_cast<uint16_t>(25 * (1 + (m + d) % 4)) : 0;
    }
  return week;
}

TEST(WeekProgramBuilder, Layout) {
  TBuilderBench bench;
  TCasovyProgram week = WeekProgram();
  TUsedIO* tp4 = MakeTP4Block(&bench.Program, &week, week.GUID, week.Caption);
  ASSERT_NE(tp4, nullptr);
  // The first retentive block starts at the beginning of that space, so offsets in the block equal
  // offsets in the space.
  EXPECT_EQ(tp4->DataImage, bench.Program.DataSpaceREM.data());
  EXPECT_EQ(tp4->RegisterAddress(), kRemFirst);
  EXPECT_EQ(bench.MainTable(), std::vector<int>{fbTP4});
  EXPECT_EQ(tp4->Comment, "Flat");
  EXPECT_EQ(tp4->IOAddress, -1);
  EXPECT_EQ(bench.Byte(*tp4, 2), 0x01);
  // heating 80 165 205 220, then cooling Minimum 320, setback 300, Normal 273, comfort 250
  EXPECT_EQ(bench.Bytes(*tp4, 3, 16), (std::vector<uint8_t>{0x50, 0, 0xA5, 0, 0xCD, 0, 0xDC, 0, 0x40, 0x01, 0x2C,
                                                             0x01, 0x11, 0x01, 0xFA, 0}));
  struct TMark {
    int Day, Mark;
    // The time is split into hour and minute, 427 = 7 * 60 + 7, and the level becomes level / 25 -
    // 1, so 25 to 100 give 0 to 3.
    uint8_t Hour, Minute, Mode;
  };
  const TMark marks[] = {
      {0, 0, 0, 0, 0},   // Monday first: minute 0, level 25
      {0, 2, 2, 2, 2},   // minute 122, level 75
      {0, 7, 7, 7, 3},   // minute 427, level 100
      {6, 0, 6, 0, 2},   // Sunday: minute 360, level 75
      {6, 7, 13, 7, 1},  // minute 787, level 50
  };
  for (const auto& m : marks) {
    SCOPED_TRACE(m.Day * 8 + m.Mark);
    // The days start after 19 bytes, and eight marks of three bytes make 24 per day. Sunday's last
    // mark is at 19 + 144 + 21 = 184.
    const int at = 19 + 24 * m.Day + 3 * m.Mark;
    EXPECT_EQ(bench.Bytes(*tp4, at, 3), (std::vector<uint8_t>{m.Hour, m.Minute, m.Mode}));
  }
  EXPECT_EQ(bench.Byte(*tp4, 19 + 24 * 7), 0);  // nothing after Sunday's eighth mark
}

TEST(WeekProgramBuilder, ActiveFlagIsBitZeroOnly) {
  TBuilderBench bench;
  TCasovyProgram week = WeekProgram();
  week.Active = false;
  // The builder may change only bit 0 of this byte, so 0xFF must become 0xFE and the other seven
  // bits stay.
  bench.Program.DataSpaceREM[2] = 0xFF;  // byte 2 of the first retentive block, set before
  TUsedIO* tp4 = MakeTP4Block(&bench.Program, &week, week.GUID, "");
  ASSERT_NE(tp4, nullptr);
  EXPECT_EQ(bench.Byte(*tp4, 2), 0xFE);
}

TEST(WeekProgramBuilder, TwoZonesShareOneBlock) {
  for (bool buildRun : {true, false}) {
    SCOPED_TRACE(buildRun);
    TBuilderBench bench(buildRun);
    TCasovyProgram week = WeekProgram();
    TCasovyProgram other = WeekProgram();
    // The contents are the same as those of week; the GUID alone must give this program its own
    // block.
    other.GUID = "{TP-2}";
    TUsedIO* first = MakeTP4Block(&bench.Program, &week, week.GUID, "zone 1");
    TUsedIO* second = MakeTP4Block(&bench.Program, &week, week.GUID, "zone 2");
    TUsedIO* third = MakeTP4Block(&bench.Program, &other, other.GUID, "zone 3");
    EXPECT_EQ(first, second);
    EXPECT_NE(first, third);
    EXPECT_EQ(bench.Program.FBList.size(), 2u);
    // The second request returns the block as it is, so the first caller's comment stays.
    EXPECT_EQ(first->Comment, "zone 1");
    // The live-state address changes in build runs only.
    EXPECT_EQ(week.Position[0], buildRun ? first->RegisterAddress() : -1);
    EXPECT_EQ(other.Position[0], buildRun ? third->RegisterAddress() : -1);
    EXPECT_EQ(week.Position[1], -1);
  }
}

TEST(WeekProgramBuilder, BadWeekTablesAreRefusedWithAMessage) {
  struct TCase {
    const char* What;
    // Damages one value of a valid program, so the refusal can have no other cause.
    void (*Spoil)(TCasovyProgram&);
    const char* Message;  // part of the refusal
  };
  // Minutes must stay below 1440, levels must be 25, 50, 75 or 100, and set points in tenths must
  // fit a signed 16-bit number, which 32768 does not. Messages count days and points from one, so
  // Days[6][7] is day 7, point 8.
  const TCase cases[] = {
      {"minute 1440", [](TCasovyProgram& w) { w.Days[3][5].TempTime = 1440; }, "minute 1440"},
      {"minute 65535", [](TCasovyProgram& w) { w.Days[6][7].TempTime = 65535; }, "day 7, temperature point 8"},
      {"level 60", [](TCasovyProgram& w) { w.Days[0][1].TempLevel = 60; }, "level 60"},
      {"level 0", [](TCasovyProgram& w) { w.Days[2][0].TempLevel = 0; }, "level 0"},
      {"level 125", [](TCasovyProgram& w) { w.Days[2][0].TempLevel = 125; }, "level 125"},
      {"set point 3276.8", [](TCasovyProgram& w) { w.SetPoints[2] = 3276.8f; }, "heating Normal"},
      {"set point -3276.9", [](TCasovyProgram& w) { w.SetPoints[7] = -3276.9f; }, "cooling Minimum"},
      {"set point NaN", [](TCasovyProgram& w) { w.SetPoints[0] = std::numeric_limits<float>::quiet_NaN(); },
       "heating Minimum"},
      {"set point infinite", [](TCasovyProgram& w) { w.SetPoints[4] = std::numeric_limits<float>::infinity(); },
       "cooling comfort"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBuilderBench bench;
    TCasovyProgram week = WeekProgram();
    c.Spoil(week);
    EXPECT_EQ(MakeTP4Block(&bench.Program, &week, week.GUID, ""), nullptr);
    EXPECT_TRUE(RunRefused(bench.Program));
    EXPECT_NE(bench.Program.Refusal.find(c.Message), std::string::npos) << bench.Program.Refusal;
    EXPECT_NE(bench.Program.Refusal.find("\"Flat\""), std::string::npos) << bench.Program.Refusal;
    EXPECT_TRUE(bench.Program.FBList.empty());
    // No retentive space is used and the program keeps its old position, so all checks must come
    // before the first change.
    EXPECT_EQ(bench.Program.ui_PTR_REM, 0);
    EXPECT_EQ(week.Position[0], -1);
  }
}

TEST(WeekProgramBuilder, EdgesOfTheWeekTableAreKept) {
  TBuilderBench bench;
  TCasovyProgram week = WeekProgram();
  week.Days[1][4].TempTime = 1439;
  // The extremes in tenths are 32767 and -32768, the latter read back unsigned as 0x8000. -0.05 is
  // -0.5 tenths and becomes 0.
  week.SetPoints[0] = 3276.7f;
  week.SetPoints[1] = -3276.8f;
  week.SetPoints[2] = -0.05f;  // truncated toward zero
  TUsedIO* tp4 = MakeTP4Block(&bench.Program, &week, week.GUID, "");
  ASSERT_NE(tp4, nullptr);
  EXPECT_EQ(bench.Bytes(*tp4, 19 + 24 + 12, 2), (std::vector<uint8_t>{23, 59}));
  EXPECT_EQ(bench.U16(*tp4, 3), 32767);
  EXPECT_EQ(bench.U16(*tp4, 5), 0x8000);
  EXPECT_EQ(bench.U16(*tp4, 7), 0);
  EXPECT_FALSE(RunRefused(bench.Program));
}

TEST(ThermostatBuilder, Naming) {
  TBuilderBench bench;
  // The point number goes into the top byte, giving 0xFF020102, which is -16645886 as a signed
  // 32-bit number. The generated name has to keep the minus sign.
  const TIOAddress ref = TIOAddress::Make(0x0102, 2, 0xFF);  // negative as a signed number
  TUsedIO* first = MakeTHSBlock(&bench.Program, &ref, "", "zone");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name, "{" + std::to_string(ref.FileValue()) + "}");
  EXPECT_EQ(first->Name, "{-16645886}");
  EXPECT_EQ(first->IOAddress, ref.FileValue());
  EXPECT_EQ(first->Comment, "zone");
  EXPECT_EQ(bench.MainTable(), std::vector<int>{fbTHS});
  struct TCase {
    const char* What;
    bool WithRef;
    const char* Name;
    bool Same;
  };
  // The block is found by its final name. An empty name is replaced by the braced reference, so
  // the first two cases meet the same block, while "hall" makes a second one for the same
  // reference.
  const TCase cases[] = {
      {"same reference, no name", true, "", true},
      {"no reference, the braced name", false, "{-16645886}", true},
      {"same reference, another name", true, "hall", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TUsedIO* ths = MakeTHSBlock(&bench.Program, c.WithRef ? &ref : nullptr, c.Name, "");
    ASSERT_NE(ths, nullptr);
    EXPECT_EQ(ths == first, c.Same);
  }
  EXPECT_EQ(bench.Program.FBList.size(), 2u);
}

}  // namespace
