/*
 * Follows the setup state through its life: Setup loads the project and its side files,
 * SaveProject writes them back, and Close keeps what the next opening needs. Each test writes real
 * files first, because Setup reads them from disk, and then checks both the state and the files.
 * Files that could not be fully read are collected in DamagedFiles, and SaveProject asks its
 * callback before it replaces one of them. The last test covers page switching by shortcut.
 */
#include "automation/IOSetupState.h"

#include <gtest/gtest.h>

#include "AutomationTestFiles.h"
#include "automation/Gsm.h"
#include "common/Globals.h"
#include "model/HardwareFile.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {
struct Project {
  std::string File;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;

  explicit Project(const std::string& dir, const std::string& text = "[SETUP]\r\nNAME=x\r\n") {
    File = TestProject(dir);
    // The text has to be on disk before the TMemIniFile is created from it below.
    PutFile(File, text);
    Ini = std::make_unique<TMemIniFile>(File);
    // The last argument is the module id, so addresses made with 10 lead to "Hall".
    auto m = std::make_unique<THardware_Module>(3119, 5, 10);
    m->Caption = "Hall";
    Hardware.push_back(std::move(m));
    auto s = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    s->Caption = "System";
    Hardware.push_back(std::move(s));
  }
};
}  // namespace

TEST(IOSetupState, GroupsSaveInItemOrderWithTheirIds) {
  // The keys 5 and 9 only give the order and are renumbered to 0 and 1 on saving. The ids 3 and 7
  // are part of the values and have to survive.
  Project p("ios_groups", "[LightingGroup]\r\n5=3;Kitchen\r\n9=7;Hall\r\n");
  TIOSetupState s;
  s.Setup(p.Ini.get(), &p.Hardware);
  ASSERT_EQ(s.LightingGroups.size(), 2u);
  EXPECT_FALSE(s.Modified);
  EXPECT_FALSE(s.Loading);
  EXPECT_TRUE(s.DamagedFiles.empty());
  s.Modified = true;
  const TIOSetupSaveResult r = s.SaveProject({});
  EXPECT_TRUE(r.Saved);
  EXPECT_FALSE(s.Modified);
  // Opens the file anew, so the checks see what reached the disk and not what is in memory.
  TMemIniFile back(p.File);
  EXPECT_EQ(back.ReadString("LightingGroup", "0", ""), "3;Kitchen");
  EXPECT_EQ(back.ReadString("LightingGroup", "1", ""), "7;Hall");
  // The old key must go, or "Kitchen" would stand in the section twice.
  EXPECT_FALSE(back.ValueExists("LightingGroup", "5"));
  EXPECT_TRUE(back.SectionExists("Hardware"));
}

TEST(IOSetupState, AFailedWriteNamesTheFileAndKeepsTheEdits) {
  Project p("ios_failed");
  TIOSetupState s;
  s.Setup(p.Ini.get(), &p.Hardware);
  // A folder where the alarm file belongs: the write cannot replace it.
  ASSERT_TRUE(ForceDirectories(Alarm_FileName(p.File)));
  s.Modified = true;
  const TIOSetupSaveResult r = s.SaveProject({});
  EXPECT_FALSE(r.Saved);
  EXPECT_EQ(r.FailedFiles, std::vector<std::string>{Alarm_FileName(p.File)});
  // After a failed save the state still counts as modified, so the edits are not taken for saved.
  EXPECT_TRUE(s.Modified);
  EXPECT_TRUE(FileExists(IRCodes_FileName(p.File))) << "the other files are still written";
}

TEST(IOSetupState, AnUnreadableSideFileIsWrittenOverOnlyWhenTheUserAgrees) {
  Project p("ios_unreadable");
  const std::string gsm = GSM_FileName(p.File);
  PutFile(gsm, "not an INI file at all");
  TIOSetupState s;
  s.Setup(p.Ini.get(), &p.Hardware);
  ASSERT_EQ(s.DamagedFiles.size(), 1u) << ::testing::PrintToString(s.LoadProblems());
  EXPECT_EQ(s.DamagedFiles[0].File, gsm);
  ASSERT_EQ(s.LoadProblems().size(), 1u);
  EXPECT_NE(s.LoadProblems()[0].find(gsm), std::string::npos);

  std::vector<std::string> asked;
  // Answering false leaves the file byte for byte as it was and reports it in KeptFiles.
  TIOSetupSaveResult r = s.SaveProject([&](const std::string& f) {
    asked.push_back(f);
    return false;
  });
  EXPECT_EQ(asked, std::vector<std::string>{gsm});
  EXPECT_EQ(r.KeptFiles, std::vector<std::string>{gsm});
  EXPECT_EQ(FileText(gsm), "not an INI file at all");
  // Answering true replaces the file, after its old content has been put beside it with
  // ".unreadable" added to the name.
  r = s.SaveProject([](const std::string&) { return true; });
  EXPECT_TRUE(r.KeptFiles.empty());
  EXPECT_TRUE(r.Saved);
  EXPECT_NE(FileText(gsm), "not an INI file at all");
  EXPECT_EQ(FileText(gsm + ".unreadable"), "not an INI file at all") << "set aside, not lost";
  asked.clear();
  (void)s.SaveProject([&](const std::string& f) {
    asked.push_back(f);
    return true;
  });
  EXPECT_TRUE(asked.empty()) << "asked once";
}

TEST(IOSetupState, ADamagedProjectOpensWithWhatWasReadAndNamesTheFile) {
  Project p("ios_damaged",
            "[LightingGroup]\r\n0=x;Name\r\n1=2;Good\r\n[Hardware]\r\nHW000=HW000\r\n[HardwareHW000]\r\nHW000=3119;5;77;3;0\r\n");
  TIOSetupState s;
  s.Setup(p.Ini.get(), &p.Hardware);
  ASSERT_EQ(s.DamagedFiles.size(), 1u);
  EXPECT_EQ(s.DamagedFiles[0].File, p.File);
  EXPECT_TRUE(s.DamagedFiles[0].GuardsSave);
  // The group with the unreadable id "x" stays in the list, so the damage does not hide the entry
  // from the user.
  EXPECT_EQ(s.LightingGroups.size(), 2u);
  const TIOSetupSaveResult r = s.SaveProject([](const std::string&) { return false; });
  EXPECT_EQ(r.KeptFiles, std::vector<std::string>{p.File});
  TMemIniFile back(p.File);
  // The user refused, so the project file keeps the damaged line as it was instead of a repaired
  // one.
  EXPECT_EQ(back.ReadString("LightingGroup", "0", ""), "x;Name");
}

TEST(IOSetupState, AZoneOnADeletedModuleIsGoneFromTheListAndTheFile) {
  Project p("ios_zones");
  TAlarmZoneList zones;
  zones.push_back(std::make_unique<TAlarm_Zona>());
  zones.back()->ZoneIO = TIOAddress::Make(10, 0, 1).FileValue();
  zones.push_back(std::make_unique<TAlarm_Zona>());
  // No module in the project has id 99, so Setup drops this zone and the next save removes it from
  // the file. The zone on module 10 stays.
  zones.back()->ZoneIO = TIOAddress::Make(99, 0, 0).FileValue();
  ASSERT_TRUE(Save_AlarmZona(p.File, &zones));
  TIOSetupState s;
  s.Setup(p.Ini.get(), &p.Hardware);
  ASSERT_EQ(s.AlarmZones.size(), 1u);
  EXPECT_EQ(s.AlarmZones[0].Caption, "Hall ~ " + p.Hardware[0]->Groups[0]->Points[1].Caption);
  EXPECT_EQ(s.AlarmGroups.size(), 16u);
  ASSERT_TRUE(s.SaveProject({}).Saved);
  TAlarmZoneList back;
  Load_AlarmZona(p.File, &back);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->ZoneIO, TIOAddress::Make(10, 0, 1).FileValue());
}

TEST(IOSetupState, WeekProgramsOfferTemperatureProgramsOnly) {
  Project p("ios_week");
  TTimeProgList programs;
  std::vector<std::string> guids;
  // The temperature programs are numbers 1, 3 and 4 here and take rows 0, 1 and 2 in the list.
  for (uint32_t kind : {tpOnOff, tpTeplota, tpOnOff, tpTeplota, tpTeplota}) {
    auto prog = std::make_unique<TCasovyProgram>(kind, true);
    prog->Caption = "P" + std::to_string(programs.size());
    guids.push_back(prog->GUID);
    programs.push_back({prog->Caption, std::move(prog)});
  }
  ASSERT_TRUE(TimeProg_SaveAllCaption(p.File, &programs, true));
  TIOSetupState s;
  s.Setup(p.Ini.get(), &p.Hardware);
  ASSERT_EQ(s.WeekPrograms.size(), 3u);
  struct Case {
    std::string Guid;
    int Index;
  } cases[] = {{"", 0}, {guids[0], 0}, {guids[4], 2}, {LowerAscii(guids[3]), 1}};
  for (const Case& c : cases) {
    // The GUID of program 4 gives row 2, and that of program 3 gives row 1 even in lower case. The
    // on/off program 0 is not listed, so the selection falls back to row 0.
    s.FillWeekProgramCombo(c.Guid);
    EXPECT_EQ(s.WeekProgramIndex, c.Index) << c.Guid;
  }
}

TEST(IOSetupState, ClosingKeepsTheCheckedUnitsForTheNextOpening) {
  Project p("ios_units");
  TIOSetupState s;
  s.Setup(p.Ini.get(), &p.Hardware);
  EXPECT_EQ(s.Units.StoreChecks().size(), 2u) << "first opening: everything";
  // Unchecks the first unit, "Hall", which leaves only the system module checked.
  s.Units.Toggle(0, 0);
  s.Close();
  EXPECT_EQ(s.SelectedUnits, std::vector<uint16_t>{kSystemModuleID});
  EXPECT_EQ(s.GSMSetup, nullptr);
  // The second Setup takes its checks from SelectedUnits instead of checking everything again.
  s.Setup(p.Ini.get(), &p.Hardware);
  EXPECT_EQ(s.Units.StoreChecks(), std::vector<uint16_t>{kSystemModuleID});
}

TEST(IOSetupState, CloseAsksOnlyAfterAnEditWithoutOkOutsideTradeFairMode) {
  TIOSetupState s;
  // Only an edit that was not confirmed with OK, outside trade fair mode, leads to the question.
  // The other rows each break one of these conditions.
  struct Case {
    bool Modified, Ok, TradeFair, Asks;
  } cases[] = {{true, false, false, true}, {true, true, false, false}, {false, false, false, false}, {true, false, true, false}};
  for (const Case& c : cases) {
    s.Modified = c.Modified;
    EXPECT_EQ(s.CloseAsks(c.Ok, c.TradeFair), c.Asks);
  }
}

TEST(IOSetupState, TradeFairModeSavesNothing) {
  Project p("ios_fair");
  TIOSetupState s;
  s.Setup(p.Ini.get(), &p.Hardware);
  // This is a global, so it is set back to 0 right after the save. Otherwise later tests in the
  // same process would save nothing either.
  TradeFairMode = 1;
  s.Modified = true;
  (void)s.SaveProject({});
  TradeFairMode = 0;
  EXPECT_FALSE(FileExists(Alarm_FileName(p.File)));
  EXPECT_FALSE(TMemIniFile(p.File).SectionExists("Hardware"));
}

TEST(IOSetupPages, ShortcutsAndTheWayBack) {
  TIOPageView v;
  TPageMemory m;
  // A shortcut to a hidden page is refused and must not record a page to return to.
  EXPECT_FALSE(ApplyShortcut(v, m, TShortcutKey::Key1, false, true)) << "tsInputs hidden";
  EXPECT_FALSE(m.PreviousPage.has_value());
  v.Main = TIOMainPage::Outputs;
  v.SubOf(TIOMainPage::Outputs) = tsOsvetleni;
  ASSERT_TRUE(ApplyShortcut(v, m, TShortcutKey::Key5, true, true));
  EXPECT_EQ(v.Main, TIOMainPage::Heating);
  // Changes the sub-page after leaving it. Backspace must bring back tsOsvetleni, which shows that
  // the sub-page was remembered along with the main page.
  v.SubOf(TIOMainPage::Outputs) = tsVystupy;
  ASSERT_TRUE(ApplyShortcut(v, m, TShortcutKey::Backspace, true, true));
  EXPECT_EQ(v.Main, TIOMainPage::Outputs);
  EXPECT_EQ(v.SubOf(TIOMainPage::Outputs), tsOsvetleni);
  EXPECT_EQ(ShownPointList(v), TPointList::Lighting);
  ASSERT_TRUE(ApplyShortcut(v, m, TShortcutKey::Key1, true, true));
  EXPECT_EQ(ShownPointList(v), TPointList::Thermometers);
  v.Main = TIOMainPage::System;
  v.SubOf(TIOMainPage::System) = tsSystemEvents;
  // A page without a list of points reports None.
  EXPECT_EQ(ShownPointList(v), TPointList::None);
}
