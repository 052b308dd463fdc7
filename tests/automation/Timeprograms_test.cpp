/*
 * Exercises weekly time programs: a kind, set points and, for each of seven days, eight
 * temperature points and sixteen on/off points that share one slot array. The file tests save a
 * list to project.oxrtp beside the project path and load it back, or write damaged text by hand
 * and check what survives. Other tests call the day helpers directly for parsing, sorting and
 * finding neighbouring points. Loading returns the index of the program with the wanted GUID or
 * -1, and reports damage separately through the clean flag, so the two results must be read apart.
 */
#include "automation/Timeprograms.h"

#include <gtest/gtest.h>

#include <clocale>

#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {

// The schedule a new program has on each day: eight points three hours apart from 02:00, all at
// level 25. Times are written as hh:mm here but kept as minutes since midnight.
const char* kDefaultTempDay = "02:00,25;05:00,25;08:00,25;11:00,25;14:00,25;17:00,25;20:00,25;23:00,25";

std::string ProjectIn(const std::string& dir) { return dir + "/project.oxrm"; }

// Takes over the programs and builds list entries from them. The caption is copied out before the
// move, as the pointer is empty afterwards; a null program is not allowed here.
TTimeProgList ListOf(std::vector<std::unique_ptr<TCasovyProgram>> programs) {
  TTimeProgList list;
  for (auto& p : programs) {
    std::string caption = p->Caption;
    list.push_back({caption, std::move(p)});
  }
  return list;
}

// Compares what the side file stores, field by field, so that a failure names the field. Floats
// are compared exactly, which holds because the set points used in these tests have an exact
// binary form and few decimals.
void ExpectSameStoredFields(const TCasovyProgram& a, const TCasovyProgram& b) {
  EXPECT_EQ(a.Kind, b.Kind);
  EXPECT_EQ(a.GUID, b.GUID);
  EXPECT_EQ(a.Caption, b.Caption);
  EXPECT_EQ(a.Active, b.Active);
  EXPECT_EQ(a.SetPoints, b.SetPoints);
  for (int d = 0; d < 7; ++d)
    for (int j = 0; j < 16; ++j) {
      // A day has sixteen slots but only eight temperature points. The temperature half of slots 8
      // to 15 is not part of the stored text, so it is not compared.
      if (j < 8) {
        EXPECT_EQ(a.Days[d][j].TempTime, b.Days[d][j].TempTime) << d << "/" << j;
        EXPECT_EQ(a.Days[d][j].TempLevel, b.Days[d][j].TempLevel) << d << "/" << j;
      }
      EXPECT_EQ(a.Days[d][j].OnOffTime, b.Days[d][j].OnOffTime) << d << "/" << j;
      EXPECT_EQ(a.Days[d][j].OnOffValue, b.Days[d][j].OnOffValue) << d << "/" << j;
    }
  EXPECT_EQ(a.Events.Activate, b.Events.Activate);
  EXPECT_EQ(a.Events.Deactivate, b.Events.Deactivate);
  EXPECT_EQ(a.Position, b.Position);
  EXPECT_EQ(a.TimeSector, b.TimeSector);
  EXPECT_EQ(a.ScadaSetup, b.ScadaSetup);
  EXPECT_EQ(a.ScadaSetupName, b.ScadaSetupName);
  EXPECT_EQ(a.ScadaControl, b.ScadaControl);
  EXPECT_EQ(a.ScadaControlNames, b.ScadaControlNames);
  EXPECT_EQ(a.ScadaStatus, b.ScadaStatus);
  EXPECT_EQ(a.ScadaStatusNames, b.ScadaStatusNames);
}

}  // namespace

TEST(Timeprograms, NewProgramDefaults) {
  TCasovyProgram p(0x101, true);
  // 0x101 & 0xFF is 1, the on/off kind.
  EXPECT_EQ(p.Kind, tpOnOff);  // low 8 bits of the argument
  EXPECT_EQ(p.GUID.size(), 38u);
  EXPECT_TRUE(p.Active);
  EXPECT_EQ(p.SetPoints, (std::array<float, 8>{8, 10, 20, 24, 25, 28, 30, 32}));
  EXPECT_EQ(p.Position, (std::array<int32_t, 2>{-1, -1}));
  EXPECT_EQ(p.TimeSector, (std::array<uint8_t, 5>{0, 1, 1, 1, 1}));
  // Slot 7 is 2 h + 7 * 3 h = 23:00, or 1380 minutes.
  EXPECT_EQ(p.Days[6][7].TempTime, 23 * 60);
  // On/off points lie closer together: slot 1 is at 150 minutes and slot 15 at 1410, which fits a
  // step of 90 minutes.
  EXPECT_EQ(p.Days[6][15].OnOffTime, 23 * 60 + 30);
  EXPECT_EQ(p.Days[0][1].OnOffTime, 150);
  EXPECT_EQ(p.Days[0][1].OnOffValue, 100);
  // The caption is today's day count since 30 December 1899: five digits for this century.
  EXPECT_EQ(p.Caption.size(), 5u);
  EXPECT_TRUE(TCasovyProgram(0, false).GUID.empty());
}

TEST(Timeprograms, NewProgramTermoTextAndRoundTrip) {
  const std::string dir = MakeTestDir("tp_roundtrip");
  TTimeProgList list;
  {
    auto p = std::make_unique<TCasovyProgram>(tpTeplota, true);
    p->Caption = "Obývák žluťoučký";
    list.push_back({p->Caption, std::move(p)});
  }
  ASSERT_TRUE(TimeProg_SaveAllCaption(ProjectIn(dir), &list, true));

  TMemIniFile file(dir + "/project.oxrtp");
  // Days are separated by "|" with no bar after the last one, points by ";", and a time from its
  // level by ",". The seven days of a new program are identical.
  std::vector<std::string> days(7, kDefaultTempDay);
  EXPECT_EQ(file.ReadString("TimeProg0", "TimeProg0_Termo", ""), JoinText(days, "|"));
  EXPECT_EQ(file.ReadString("TimePrograms", "TimeProg0", ""), "TimeProg0");
  // Kind, GUID and active flag, in that order; the temperature kind is 0.
  EXPECT_EQ(file.ReadString("TimeProg0", "TimeProg0", ""), "0;" + list[0].Object->GUID + ";1;");
  // Set points are written with six decimals and a decimal point.
  EXPECT_EQ(file.ReadString("TimeProg0", "TimeProg0_WARMS", ""),
            "8.000000;10.000000;20.000000;24.000000;25.000000;28.000000;30.000000;32.000000");
  EXPECT_EQ(file.ReadString("TimeProg0", "TimeProg0_POS", ""), "-1;-1;");
  EXPECT_EQ(file.ReadString("TimeProg0", "TimeProg0_TimeSector", ""), "0;1;1;1;1;");
  EXPECT_EQ(file.ReadString("TimeProg0", "TimeProg0_Events", ""), ";;");
  // One flag followed by seven empty names, each closed by its own semicolon, which makes eight
  // semicolons.
  EXPECT_EQ(file.ReadString("TimeProg0", "TimeProg0_SCADA_Control", ""), "0;;;;;;;;");

  TTimeProgList back;
  bool clean = false;
  // With no GUID to look for the result is -1 although the load succeeds, so -1 must not be taken
  // for an error; the clean flag tells that.
  EXPECT_EQ(TimeProg_LoadAllCaption(ProjectIn(dir), &back, "", false, &clean), -1);
  EXPECT_TRUE(clean);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Caption, "Obývák žluťoučký");
  ExpectSameStoredFields(*list[0].Object, *back[0].Object);
}

TEST(Timeprograms, EveryStoredFieldRoundTrips) {
  const std::string dir = MakeTestDir("tp_fields");
  auto p = std::make_unique<TCasovyProgram>(tpSector, true);
  p->Caption = "Sektor";
  p->Active = false;
  p->SetPoints = {7.5f, 11, 19.25f, 22, 23, 26, 29.5f, 31};
  // The fields are temperature time, temperature level, on/off time and on/off value. Different
  // numbers in the two halves would reveal a mix-up between the Termo and ONOFF keys.
  p->Days[2][3] = {600, tlKomfort, 615, OnOffOff};
  // The last slot of the last day with the last minute of a day, 23:59; an off-by-one in either
  // loop would lose it.
  p->Days[6][15].OnOffTime = 1439;
  p->Events = {"{A}", "{B}"};
  p->Position = {12, 340};
  p->TimeSector = {1, 24, 12, 6, 1};
  p->ScadaSetup = true;
  p->ScadaSetupName = "TP_setup";
  p->ScadaControl = true;
  p->ScadaControlNames = {"RES", "VM", "VU", "VN", "VK", "PRE", "KOM"};
  p->ScadaStatus = true;
  p->ScadaStatusNames = {"VMode", "K", "N", "U", "M", "TC", "TH", "KOM", "PRE"};
  TTimeProgList list;
  list.push_back({p->Caption, std::move(p)});
  ASSERT_TRUE(TimeProg_SaveAllCaption(ProjectIn(dir), &list, true));
  TTimeProgList back;
  const std::string guid = list[0].Object->GUID;
  EXPECT_EQ(TimeProg_LoadAllCaption(ProjectIn(dir), &back, LowerAscii(guid), false), 0);
  ASSERT_EQ(back.size(), 1u);
  ExpectSameStoredFields(*list[0].Object, *back[0].Object);
}

TEST(Timeprograms, ScadaNamesAreWrittenAsIdentifiers) {
  TCasovyProgram p(tpTeplota, true);
  p.ScadaSetupName = "2 Kotelna – čerpadlo";
  TMemIniFile ini;
  ASSERT_TRUE(TimeProg_SaveToFile(&ini, &p, 3));
  // The digit and blank at the start end up as one underscore, the blanks around the dash as
  // another, and the accented letter loses its accent. The index 3 passed to the writer names both
  // the section and the key prefix.
  EXPECT_EQ(ini.ReadString("TimeProg3", "TimeProg3_SCADA_SETUP", ""), "0;_Kotelna_cerpadlo;");
}

TEST(Timeprograms, DayTextParsingTable) {
  struct Row {
    const char* point;
    bool onOff;
    uint16_t time;
    uint16_t value;
  } rows[] = {
      {"07:30,75", false, 450, 75},
      {"07:30", false, 450, 25},  // no level: the default of the pair
      {"07:30", true, 450, 100},
      {"6,75", false, 366, 75},   // without ":" the piece is both hours and minutes
      {"xx:15,50", false, 15, 50},
      {"08:yy,0", true, 480, 0},
      {"10:00,zz", false, 600, 25},
      {"25:61,100", false, 25 * 60 + 61, 100},  // no range check
      {"1100:00,25", false, static_cast<uint16_t>(66000), 25},  // 16-bit wrap
      {"9000000000000000001:30,50", false, 30, 50},  // hours beyond 32 bits are unreadable
      {"00:10,4294967296", true, 10, 100},             // so is such a value
  };
  // Each text is read as the first point of day 4, with time = hours * 60 + minutes. "07:30" gives
  // 450; an unreadable part counts as 0 in a time, while an unreadable level falls back to 25 for
  // temperature and 100 for on/off. 1100 hours are 66000 minutes, which wrap to 464 in 16 bits.
  for (const Row& r : rows) {
    TCasovyProgram p(0, false);
    TimeProg_ReadDayText(p, 4, r.onOff, r.point);
    const TSwitchSlot& s = p.Days[4][0];
    EXPECT_EQ(r.onOff ? s.OnOffTime : s.TempTime, r.time) << r.point;
    EXPECT_EQ(r.onOff ? s.OnOffValue : s.TempLevel, r.value) << r.point;
  }
}

TEST(Timeprograms, ShortDayTextKeepsDefaultScheduleForTheRest) {
  TCasovyProgram p(0, false);
  p.Days[1][5].TempTime = 999;  // overwritten by the default before reading
  // The day is reset to the default schedule first, then the pieces overwrite slots 0 to 2. The
  // closing semicolon adds no fourth point, so slot 3 keeps 11:00.
  TimeProg_ReadDayText(p, 1, false, "00:10,50;00:20,75;00:30,100;");
  EXPECT_EQ(p.Days[1][0].TempTime, 10);
  EXPECT_EQ(p.Days[1][2].TempLevel, 100);
  EXPECT_EQ(p.Days[1][3].TempTime, 11 * 60);
  EXPECT_EQ(p.Days[1][3].TempLevel, 25);
  EXPECT_EQ(p.Days[1][5].TempTime, 17 * 60);
}

TEST(Timeprograms, SortMovesTimesAndKeepsLevels) {
  TCasovyProgram p(0, false);
  p.Days[0][0] = {300, 25, 0, 0};
  p.Days[0][1] = {120, 50, 0, 0};
  p.Days[0][2] = {480, 75, 0, 0};
  // These times, 603 to 607, already follow the three above, so only slots 0 and 1 have to change
  // places.
  for (int j = 3; j < 8; ++j) p.Days[0][j].TempTime = static_cast<uint16_t>(600 + j);
  // Only times travel; a level stays with its slot number. 300, 120, 480 becomes 120, 300, 480
  // while the levels remain 25, 50, 75, so the point at 120 now has level 25 instead of 50.
  EXPECT_TRUE(TimeProg_SortDay(p, 0, false));
  EXPECT_EQ(p.Days[0][0].TempTime, 120);
  EXPECT_EQ(p.Days[0][1].TempTime, 300);
  EXPECT_EQ(p.Days[0][2].TempTime, 480);
  EXPECT_EQ(p.Days[0][0].TempLevel, 25);
  EXPECT_EQ(p.Days[0][1].TempLevel, 50);
  EXPECT_EQ(p.Days[0][2].TempLevel, 75);
  // The on/off pair of the same slots is untouched by a temperature sort.
  EXPECT_EQ(p.Days[0][0].OnOffTime, 0);
}

TEST(Timeprograms, SortOnOffPairOverSixteenPoints) {
  TCasovyProgram p(0, false);
  // The times run backwards from 1500 to 1350, so each slot must change. The value equals the slot
  // number, which shows afterwards that values did not move. Times beyond 1440 are sorted like the
  // rest, without a range check.
  for (int j = 0; j < 16; ++j) p.Days[3][j] = {0, 0, static_cast<uint16_t>(1500 - j * 10), static_cast<uint16_t>(j)};
  TimeProg_SortDay(p, 3, true);
  for (int j = 0; j < 16; ++j) {
    EXPECT_EQ(p.Days[3][j].OnOffTime, 1350 + j * 10);
    EXPECT_EQ(p.Days[3][j].OnOffValue, j);
  }
}

// A point lasts until the next point of the same day begins, and the last one until midnight,
// 1440. The last index depends on the pair: 7 for temperature, 15 for on/off, so slot 7 of the
// on/off pair ends where slot 8 starts. Index -1 stands for the stretch before the first point and
// ends at that point, 120.
TEST(Timeprograms, PointEndTimes) {
  TCasovyProgram p(0, false);
  EXPECT_EQ(TimeProg_GetPointEndTime(p, 0, 7, false), 1440);
  EXPECT_EQ(TimeProg_GetPointEndTime(p, 0, 15, true), 1440);
  EXPECT_EQ(TimeProg_GetPointEndTime(p, 0, 7, true), p.Days[0][8].OnOffTime);
  EXPECT_EQ(TimeProg_GetPointEndTime(p, 2, 0, false), 300);
  EXPECT_EQ(TimeProg_GetPointEndTime(p, 2, -1, false), 120);
}

TEST(Timeprograms, PreviousPointOfMondayIsSundaysLast) {
  TCasovyProgram p(0, false);
  p.Days[6][7] = {1400, tlKomfort, 0, 0};
  p.Days[6][15].OnOffTime = 1430;
  p.Days[6][15].OnOffValue = OnOffOff;
  // The two halves of Sunday's end come from different slots: slot 7 for temperature, slot 15 for
  // on/off. The week is a ring, so day 0 looks back to day 6.
  auto temp = TimeProg_GetPreviousPoint(p, 0, 0, false);
  EXPECT_EQ(temp.Time, 1400);
  EXPECT_EQ(temp.Value, tlKomfort);
  auto onOff = TimeProg_GetPreviousPoint(p, 0, 0, true);
  EXPECT_EQ(onOff.Time, 1430);
  EXPECT_EQ(onOff.Value, OnOffOff);
  // A reference: writing through it changes the program.
  temp.Value = tlUtlum;
  EXPECT_EQ(p.Days[6][7].TempLevel, tlUtlum);
  // Addresses are compared, not values, because the result must refer to the slot in the program
  // itself and not to a copy. Inside a day it is simply the slot before.
  auto same = TimeProg_GetPreviousPoint(p, 3, 5, false);
  EXPECT_EQ(&same.Time, &p.Days[3][4].TempTime);
  auto tuesday = TimeProg_GetPreviousPoint(p, 1, 0, true);
  EXPECT_EQ(&tuesday.Time, &p.Days[0][15].OnOffTime);
}

TEST(Timeprograms, ReaderDefaultsOfASparseSection) {
  TMemIniFile ini;
  // Joining seven empty days gives six bars, and one more is added at the end. An empty day text
  // leaves that day on the default schedule.
  std::string days = JoinText(std::vector<std::string>(7, ""), "|") + "|";
  ini.SetText("[TimePrograms]\nP=x\n[P]\nP=1;;0;\nP_Termo=" + days + "\nP_ONOFF=" + days +
              "\nP_POS=12;-1;\nP_TimeSector=7;40;300\n");
  bool clean = true;
  auto p = TimeProg_LoadFromFile(&ini, " P ", &clean);
  ASSERT_TRUE(p);
  EXPECT_TRUE(clean);
  EXPECT_EQ(p->Kind, tpOnOff);
  EXPECT_FALSE(p->Active);
  EXPECT_EQ(p->GUID.size(), 38u);  // empty GUID piece: a fresh one
  EXPECT_EQ(p->Caption, "");
  // Without a WARMS key the first set point is 5, whereas the constructor gives 8; the reader has
  // a default of its own for it.
  EXPECT_EQ(p->SetPoints, (std::array<float, 8>{5, 10, 20, 24, 25, 28, 30, 32}));
  EXPECT_EQ(p->Position, (std::array<int32_t, 2>{12, -1}));
  // The first number, 7, is reduced to 1. 40 is kept, 300 is cut to its low byte, 300 - 256 = 44,
  // and the two missing pieces take the default 1.
  EXPECT_EQ(p->TimeSector, (std::array<uint8_t, 5>{1, 40, 44, 1, 1}));
  EXPECT_EQ(p->Days[5][7].TempTime, 23 * 60);
}

TEST(Timeprograms, WarmsPiecesMissingOrWithoutNumber) {
  TMemIniFile ini;
  ini.SetText("[TimePrograms]\nP=P\n[P]\nP_WARMS=7,5;abc;21\n");
  auto p = TimeProg_LoadFromFile(&ini, "P");
  ASSERT_TRUE(p);
  // A piece that is present but holds no number reads as 0, while pieces missing at the end keep
  // their defaults. A decimal comma is accepted, so "7,5" is 7.5.
  EXPECT_EQ(p->SetPoints, (std::array<float, 8>{7.5f, 0, 21, 24, 25, 28, 30, 32}));
}

TEST(Timeprograms, WarmsPiecesAreReadAsTextToFloatDefReadsThem) {
  // The number at the start of a piece counts, whatever follows it; no number at all gives 0.
  struct Row {
    const char* piece;
    float value;
  } rows[] = {
      {"21.5", 21.5f}, {"21,5", 21.5f}, {"22.5 C", 22.5f}, {"19,25x", 19.25f},
      {"-3", -3.0f},   {"x21", 0.0f},   {"", 0.0f},
  };
  for (const Row& r : rows) {
    TMemIniFile ini;
    // The piece under test sits between 1 and 3; the check of the third value proves that a bad or
    // empty piece does not shift those after it.
    ini.SetText(std::string("[TimePrograms]\nP=P\n[P]\nP_WARMS=1;") + r.piece + ";3\n");
    auto p = TimeProg_LoadFromFile(&ini, "P");
    ASSERT_TRUE(p) << r.piece;
    EXPECT_EQ(p->SetPoints[1], r.value) << r.piece;
    EXPECT_EQ(p->SetPoints[2], 3.0f) << r.piece;
  }
}

TEST(Timeprograms, PositionsAreResetOnRequest) {
  const std::string dir = MakeTestDir("tp_pos");
  WriteFileAtomic(dir + "/project.oxrtp", "[TimePrograms]\nA=A\n[A]\nA=0;{G};1;\nA_POS=12;-1;\nA_Termo=|||||||\nA_ONOFF=|||||||\n");
  TTimeProgList list;
  TimeProg_LoadAllCaption(ProjectIn(dir), &list, "", false);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Object->Position, (std::array<int32_t, 2>{12, -1}));
  // The last argument discards the stored positions after reading and puts -1 in both. The second
  // load replaces the list, so the size stays 1.
  TimeProg_LoadAllCaption(ProjectIn(dir), &list, "", true);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Object->Position, (std::array<int32_t, 2>{-1, -1}));
}

TEST(Timeprograms, DamagedSectionsDoNotStopTheLoad) {
  const std::string dir = MakeTestDir("tp_damaged");
  const std::string good = "|||||||";
  WriteFileAtomic(dir + "/project.oxrtp",
                  "[TimePrograms]\nA=A\nB=B\nMissing=Missing\nC=C\n"
                  "[A]\nA=0;{GA};1;\nA_Termo=" + good + "\nA_ONOFF=" + good + "\n"
                  "[B]\nB=0;{GB};1;\nB_Caption=broken\nB_Termo=00:10,50|00:20,75\nB_ONOFF=" + good + "\n"
                  "[C]\nC=1;{GC};1;\nC_Termo=" + good + "\nC_ONOFF=" + good + "\n");
  TTimeProgList list;
  bool clean = true;
  // The result is an index in the loaded list, not in the file's list: C is the fourth name there
  // but the third program loaded, hence 2. A damaged section lowers the clean flag without
  // stopping the programs after it.
  EXPECT_EQ(TimeProg_LoadAllCaption(ProjectIn(dir), &list, "{gc}", false, &clean), 2);
  EXPECT_FALSE(clean);
  ASSERT_EQ(list.size(), 3u);  // the listed-but-missing section is skipped
  EXPECT_EQ(list[1].Caption, "broken");
  const TCasovyProgram& b = *list[1].Object;
  EXPECT_EQ(b.GUID, "{GB}");
  EXPECT_EQ(b.Days[0][0].TempTime, 10);
  EXPECT_EQ(b.Days[1][0].TempTime, 20);
  EXPECT_EQ(b.Days[2][0].TempTime, 120);  // days the file lacks take the default schedule
  EXPECT_EQ(list[2].Object->GUID, "{GC}");
}

TEST(Timeprograms, LoadReplacesTheListAndFindsByGuid) {
  const std::string dir = MakeTestDir("tp_find");
  std::vector<std::unique_ptr<TCasovyProgram>> programs;
  for (int i = 0; i < 3; ++i) {
    programs.push_back(std::make_unique<TCasovyProgram>(tpTeplota, true));
    programs.back()->Caption = "P" + std::to_string(i);
  }
  TTimeProgList list = ListOf(std::move(programs));
  ASSERT_TRUE(TimeProg_SaveAllCaption(ProjectIn(dir), &list, true));
  const std::string second = list[1].Object->GUID;

  TTimeProgList loaded;
  loaded.push_back({"old", std::make_unique<TCasovyProgram>(0, true)});
  // An entry without an object must be accepted in a list that is about to be replaced.
  loaded.push_back({"empty", nullptr});
  EXPECT_EQ(TimeProg_LoadAllCaption(ProjectIn(dir), &loaded, "{00000000-0000-0000-0000-000000000000}", false), -1);
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[0].Caption, "P0");
  EXPECT_EQ(TimeProg_LoadAllCaption(ProjectIn(dir), nullptr, "", false), -1);

  // The extra entry moves the programs up by one, so the second one is now at index 2, and the
  // search has to step over a null object to reach it.
  loaded.insert(loaded.begin(), TTimeProgItem{"no object", nullptr});
  // The pointer returned still belongs to the list and lasts only as long as its entry does.
  EXPECT_EQ(TimeProg_FindByGUID(&loaded, LowerAscii(second)), loaded[2].Object.get());
  EXPECT_EQ(TimeProg_FindByGUID(&loaded, "{nope}"), nullptr);
  EXPECT_EQ(TimeProg_FindByGUID(nullptr, second), nullptr);
}

TEST(Timeprograms, SaveWithClearingLeavesExactlyTheList) {
  const std::string dir = MakeTestDir("tp_clear");
  TTimeProgList list;
  for (int i = 0; i < 3; ++i) list.push_back({"x", std::make_unique<TCasovyProgram>(0, true)});
  ASSERT_TRUE(TimeProg_SaveAllCaption(ProjectIn(dir), &list, true));
  list.erase(list.begin());
  // The two remaining programs overwrite TimeProg0 and TimeProg1, but TimeProg2 stays from the
  // first save. The file then holds the last program twice, under numbers 1 and 2.
  ASSERT_TRUE(TimeProg_SaveAllCaption(ProjectIn(dir), &list, false));
  TTimeProgList back;
  TimeProg_LoadAllCaption(ProjectIn(dir), &back, "", false);
  EXPECT_EQ(back.size(), 3u);  // without clearing the old third section comes back
  ASSERT_TRUE(TimeProg_SaveAllCaption(ProjectIn(dir), &list, true));
  TimeProg_LoadAllCaption(ProjectIn(dir), &back, "", false);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Object->GUID, list[0].Object->GUID);
  EXPECT_EQ(back[1].Object->GUID, list[1].Object->GUID);
}

TEST(Timeprograms, MissingFileIsAnEmptyListAndNullArguments) {
  const std::string dir = MakeTestDir("tp_missing");
  TTimeProgList list;
  bool clean = false;
  // A project without the side file counts as a clean, empty load. The flag starts as false, so
  // the loader must have set it; an unreadable file gives the opposite answer.
  EXPECT_EQ(TimeProg_LoadAllCaption(ProjectIn(dir), &list, "", false, &clean), -1);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(clean);
  EXPECT_FALSE(TimeProg_SaveAllCaption(ProjectIn(dir), nullptr, true));
  TCasovyProgram p(0, true);
  TMemIniFile ini;
  EXPECT_FALSE(TimeProg_SaveToFile(nullptr, &p, 0));
  EXPECT_FALSE(TimeProg_SaveToFile(&ini, nullptr, 0));
  EXPECT_EQ(TimeProg_LoadFromFile(nullptr, "A"), nullptr);
  EXPECT_EQ(TimeProg_LoadFromFile(&ini, "  "), nullptr);

  TMemIniFile project(ProjectIn(dir));
  auto all = TimeProg_LoadAllFromFile(project, false);
  // The loader that takes the project object returns an empty list here, not a null pointer.
  ASSERT_TRUE(all);
  EXPECT_TRUE(all->empty());
}

TEST(Timeprograms, SaveFailureIsReported) {
  const std::string dir = MakeTestDir("tp_fail");
  TTimeProgList list;
  list.push_back({"x", std::make_unique<TCasovyProgram>(0, true)});
  // The save does not create missing folders for the side file; it returns false.
  EXPECT_FALSE(TimeProg_SaveAllCaption(dir + "/no/such/folder/project.oxrm", &list, true));
}

TEST(Timeprograms, UnreadableSideFileIsReportedAndNotSavedOver) {
  const std::string dir = MakeTestDir("tp_unreadable");
  ASSERT_TRUE(ForceDirectories(dir + "/project.oxrtp"));  // a folder where the file should be
  TTimeProgList list;
  bool clean = true;
  // The return value is the same -1 as for a missing file, so only the clean flag tells the caller
  // that something is there but could not be read.
  EXPECT_EQ(TimeProg_LoadAllCaption(ProjectIn(dir), &list, "", false, &clean), -1);
  EXPECT_FALSE(clean);
  list.push_back({"x", std::make_unique<TCasovyProgram>(0, true)});
  EXPECT_FALSE(TimeProg_SaveAllCaption(ProjectIn(dir), &list, true));
  EXPECT_TRUE(DirectoryExists(dir + "/project.oxrtp"));
}

TEST(Timeprograms, NumbersIgnoreTheDesktopLocale) {
  // Copied into a string because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale leaves the locale as it was, so nothing has to be restored before the skip.
  if (!std::setlocale(LC_ALL, "cs_CZ.UTF-8")) GTEST_SKIP() << "no Czech locale";
  TCasovyProgram p(0, true);
  p.SetPoints[0] = 21.5f;
  TMemIniFile ini;
  TimeProg_SaveToFile(&ini, &p, 0);
  ini.WriteString("TimeProg0", "TimeProg0_Termo", "|||||||");
  ini.WriteString("TimeProg0", "TimeProg0_ONOFF", "|||||||");
  const std::string warms = ini.ReadString("TimeProg0", "TimeProg0_WARMS", "");
  auto back = TimeProg_LoadFromFile(&ini, "TimeProg0");
  // The locale is restored before the first check: ASSERT_TRUE leaves the test at once on failure,
  // and the Czech locale would then stay set for the tests that follow in the same process.
  std::setlocale(LC_ALL, old.c_str());
  // Czech number formatting uses a decimal comma; the file must keep the point, or its text would
  // depend on the machine that wrote it. The ten characters cover the first set point with its
  // semicolon.
  EXPECT_EQ(warms.substr(0, 10), "21.500000;");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->SetPoints[0], 21.5f);
}
