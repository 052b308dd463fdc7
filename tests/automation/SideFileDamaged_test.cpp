// Odd and damaged side files: texts that must read back the same, entries that must not be lost,
// and the one way every loader reports what it could not take in.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "AutomationTestFiles.h"
#include "automation/Alarm.h"
#include "automation/Fcetamik.h"
#include "automation/Gsm.h"
#include "automation/SideFileLoad.h"
#include "automation/Timeactions.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "automation/Vytapeni.h"
#include "platform/IniFile.h"

namespace {
// The mask drops the file type and keeps the permission bits. If stat fails, the failure is
// recorded and the result is 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}
}  // namespace

TEST(SideFileDamaged, UnmatchedQuoteReadsBackTheSameAfterEverySave) {
  // A single quote with no partner is the awkward case, since quotes around a value can be taken
  // off on reading.
  const std::string text = "Jan \"Honza";
  std::string project = TestProject("unmatched_quote");
  TUserList users;
  users.push_back(std::make_unique<TUser>(text, 1));
  TMemIniFile projectIni(project);
  TGSMSetup gsm;
  // TelNumbers is optional and has to exist before a number can be added.
  gsm.TelNumbers.emplace();
  gsm.TelNumbers->push_back(std::make_unique<TTelNumber>(true));
  gsm.TelNumbers->back()->Caption = text;
  gsm.TelNumbers->back()->Number = "+420777";
  // Each round saves what the previous one loaded, so a text that gained or lost a quote per save
  // would drift and be caught.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(Save_Users(project, &users));
    TUserList back;
    Load_Users(project, &back);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->Name, text) << round;
    users = std::move(back);

    ASSERT_TRUE(SaveGSM(&projectIni, &gsm));
    TGSMSetup gsmBack;
    LoadGSM(&projectIni, &gsmBack);
    ASSERT_TRUE(gsmBack.TelNumbers && gsmBack.TelNumbers->size() == 1u);
    EXPECT_EQ(gsmBack.TelNumbers->front()->Caption, text) << round;
    EXPECT_EQ(gsmBack.TelNumbers->front()->Number, "+420777") << round;
    gsm = std::move(gsmBack);
  }
}

TEST(SideFileDamaged, AlarmZonesAreTheSectionValuesInFileOrder) {
  std::string project = TestProject("alarm_zone_order");
  // A0 appears twice and Z stands between the A keys, so looking zones up by key, or in key order,
  // would lose or reorder entries.
  PutFile(Alarm_FileName(project), "[AREA51]\r\nA0=1;100;1;\r\nA0=2;200;2;\r\nZ=3;300;4;\r\nA1=0;400;8;\r\n");
  TAlarmZoneList zones;
  Load_AlarmZona(project, &zones);
  ASSERT_EQ(zones.size(), 4u);
  const int32_t io[] = {100, 200, 300, 400};
  for (std::size_t i = 0; i < 4; ++i) {
    // Yields 1, 2, 3, 0, the first field of the four lines in turn.
    EXPECT_EQ(zones[i]->ZoneType, static_cast<int32_t>((i + 1) % 4)) << i;
    EXPECT_EQ(zones[i]->ZoneIO, io[i]) << i;
  }
}

TEST(SideFileDamaged, BytesTheCodePageLacksAreNamedOncePerFile) {
  std::string project = TestProject("undefined_bytes");
  PutFile(IRCodes_FileName(project), "[IRCodes]\r\nIR000__Caption=TV\x81 \x83\r\nSMS000__PAR1={A};1F2E3D;\r\n"
                                     "IR001__Caption=Radio\x98\r\nSMS001__PAR1={B};000001;\r\nIR002__Caption=Clean\r\n");
  // Has to exist before the load, because it collects the debug lines written during it.
  CapturedDebugLines log;
  TIRCodeList codes = LoadIRCodes(project);
  ASSERT_EQ(codes.size(), 3u);
  // Each undefined byte becomes one question mark, and the rest of the text is kept.
  EXPECT_EQ(codes[0]->Caption, "TV? ?");
  int lines = 0;
  // Other debug lines are allowed; just those with this phrase are counted, and two bad entries
  // must share one.
  for (const std::string& l : log.Lines)
    if (l.find("does not define") != std::string::npos) {
      ++lines;
      EXPECT_NE(l.find("IR000__Caption"), std::string::npos) << l;
      EXPECT_NE(l.find("IR001__Caption"), std::string::npos) << l;
      EXPECT_EQ(l.find("IR002__Caption"), std::string::npos) << l;
    }
  EXPECT_EQ(lines, 1);

  TMemIniFile projectIni(project);
  PutFile(GSM_FileName(project), "[SETUP]\r\nGATE=G\x90\r\nPIN=1234\r\n[TELNUMBERS]\r\nNUM000=1;Caption\x88;\r\n");
  CapturedDebugLines gsmLog;
  TGSMSetup gsm;
  LoadGSM(&projectIni, &gsm);
  // Entries are named with their section, in file order and separated by commas.
  EXPECT_TRUE(gsmLog.Contains("[SETUP] GATE, [TELNUMBERS] NUM000"));
}

TEST(SideFileDamaged, RepeatedEventSectionKeepsBothEvents) {
  std::string project = TestProject("repeated_event");
  // Both sections use the same name and the same keys, so a lookup by name would reach one event
  // and miss the other.
  PutFile(MasterEvent_FileName(project),
          "[EVENT0]\r\nEVENT0=1;0;{A};5;0;0;\r\nEVENT0_Caption=First\r\n"
          "[EVENT0]\r\nEVENT0=1;0;{B};6;0;0;\r\nEVENT0_Caption=Second\r\n");
  CapturedDebugLines log;
  TEventList events = MasterEvent_LoadAllFromFile(project, true);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]->Caption, "First");
  EXPECT_EQ(events[1]->Caption, "Second");
  EXPECT_EQ(events[1]->GUID, "{B}");
  EXPECT_TRUE(log.Contains("[EVENT0]"));
  // Saving numbers the sections afresh, which turns the repeated EVENT0 into EVENT0 and EVENT1.
  ASSERT_TRUE(MasterEvent_SaveAllToFile(&events, project, false));
  TEventList again = MasterEvent_LoadAllFromFile(project, true);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1]->Caption, "Second");
  TMemIniFile file(MasterEvent_FileName(project));
  EXPECT_EQ(file.ReadSections(), (std::vector<std::string>{"EVENT0", "EVENT1"}));
}

TEST(SideFileDamaged, EveryLoaderReportsTheSameWay) {
  using TLoader = std::function<TSideFileLoad(const std::string& project)>;
  // The loaders differ in signature, so each row wraps one in a function that takes the project
  // path and returns the filled report. The loop can then treat them alike.
  struct Loader {
    const char* name;
    std::function<std::string(const std::string&)> fileName;
    TLoader load;
    std::string damaged;       // a file with one entry the loader skips
    const char* skippedEntry;  // as named in SkippedKeys
  } loaders[] = {
      {"events", [](const std::string& p) { return MasterEvent_FileName(p); },
       [](const std::string& p) {
         // The second section has a caption but no EVENT1 key, so it is skipped.
         TSideFileLoad r;
         MasterEvent_LoadAllFromFile(p, true, nullptr, &r);
         return r;
       },
       "[EVENT0]\r\nEVENT0=1;0;{A};5;0;0;\r\n[EVENT1]\r\nEVENT1_Caption=no main key\r\n", "[EVENT1]"},
      {"alarm users", [](const std::string& p) { return Alarm_FileName(p); },
       [](const std::string& p) {
         // USER1 is absent, so USER2 stands behind a gap in the numbering and is reported. The
         // infrared and GSM rows use the same kind of gap.
         TSideFileLoad r;
         TUserList users;
         Load_Users(p, &users, &r);
         return r;
       },
       "[USERS]\r\nUSER0=1;0;;;A;\r\nUSER2=1;0;;;C;\r\n", "[USERS] USER2"},
      {"infrared codes", [](const std::string& p) { return IRCodes_FileName(p); },
       [](const std::string& p) {
         TSideFileLoad r;
         LoadIRCodes(p, &r);
         return r;
       },
       "[IRCodes]\r\nIR000__Caption=A\r\nIR005__Caption=F\r\n", "[IRCodes] IR005__Caption"},
      {"GSM", [](const std::string& p) { return GSM_FileName(p); },
       [](const std::string& p) {
         TSideFileLoad r;
         TMemIniFile projectIni(p);
         TGSMSetup gsm;
         LoadGSM(&projectIni, &gsm, &r);
         return r;
       },
       "[TELNUMBERS]\r\nNUM000=1;a;\r\nNUM003=4;d;\r\n", "[TELNUMBERS] NUM003"},
      {"time programs", [](const std::string& p) { return TimeProg_SideFileName(p); },
       [](const std::string& p) {
         // The list names TimeProg0, but no section of that name follows.
         TSideFileLoad r;
         TTimeProgList list;
         TimeProg_LoadAllCaption(p, &list, "", false, nullptr, &r);
         return r;
       },
       "[TimePrograms]\r\nTimeProg0=TimeProg0\r\n", "[TimeProg0]"},
      {"time actions", [](const std::string& p) { return TimeAction_SideFileName(p); },
       [](const std::string& p) {
         // The key before "=x" is two blanks. The report keeps them after the separating blank,
         // hence three blanks at the end of the expected name.
         TSideFileLoad r;
         TTimeActionList list;
         TimeAction_LoadAllCaption(p, &list, "", nullptr, &r);
         return r;
       },
       "[TimeActions]\r\n  =x\r\nTimeAct0=TimeAct0\r\n[TimeAct0]\r\nTimeAct0=1;0\r\n", "[TimeActions]   "},
      {"heating", [](const std::string& p) { return p; },
       [](const std::string& p) {
         // Heating lives in the project file itself, so its fileName returns the path unchanged.
         // The skipped entry is HT1, which has no value.
         TSideFileLoad r;
         TMemIniFile ini(p);
         TOkruhVytapeniList list;
         OkruhVytapeni_LoadAllCaption(&ini, &list, &r);
         return r;
       },
       "[Heating]\r\nHT0={Z0}\r\nHT1=\r\n", "[Heating] HT1"},
  };
  for (const Loader& l : loaders) {
    SCOPED_TRACE(l.name);
    const std::string dir = std::string("load_report_") + l.name;
    // The name is cut at the first blank, so "time programs" and "time actions" both give
    // load_report_time; the row index keeps their projects apart. Taking it from the address works
    // because l is a reference into the array.
    std::string project = TestProject(dir.substr(0, dir.find(' ')) + "_" + std::to_string(&l - loaders));
    const std::string file = l.fileName(project);
    // Runs before anything is written, so the file does not exist yet. The two writes below then
    // replace each other at the same path.
    EXPECT_EQ(l.load(project).State, TSideFileState::Missing);

    PutFile(file, "not an INI file at all");
    TSideFileLoad unreadable = l.load(project);
    EXPECT_EQ(unreadable.State, TSideFileState::Unreadable);
    EXPECT_FALSE(unreadable.Reason.empty());

    PutFile(file, l.damaged);
    TSideFileLoad damaged = l.load(project);
    EXPECT_EQ(damaged.State, TSideFileState::Damaged);
    // Exactly one entry is reported, so the sound entries beside it must not be listed.
    EXPECT_EQ(damaged.SkippedKeys, std::vector<std::string>{l.skippedEntry});
  }
}

TEST(SideFileDamaged, DefaultCodeFlagFollowsTheCode) {
  TUser u("U", 1);
  EXPECT_TRUE(u.DefaultPIN());
  u.PIN = "9876";
  EXPECT_FALSE(u.DefaultPIN());
  // The flag is worked out from the current code, so setting the default again brings it back
  // without a separate reset.
  u.PIN = DefaultUserPIN();
  EXPECT_TRUE(u.DefaultPIN());
}

TEST(SideFileDamaged, FilesWithSecretsAreOwnerOnlyWhateverTheUmask) {
  // With an empty umask nothing is masked out of the mode, so 0600 has to come from the save
  // itself.
  const mode_t old = ::umask(0);
  std::string project = TestProject("secret_modes");
  TUserList users;
  users.push_back(std::make_unique<TUser>("U", 1));
  ASSERT_TRUE(Save_Users(project, &users));
  EXPECT_EQ(ModeOf(Alarm_FileName(project)), 0600u);
  TMemIniFile projectIni(project);
  TGSMSetup gsm;
  gsm.PIN = "1234";
  ASSERT_TRUE(SaveGSM(&projectIni, &gsm));
  EXPECT_EQ(ModeOf(GSM_FileName(project)), 0600u);
  // Even over a file another tool left readable by all.
  ::chmod(GSM_FileName(project).c_str(), 0666);
  // The file now exists with mode 0666, so setting the mode just at creation would not be enough;
  // the save has to narrow it again.
  ASSERT_TRUE(SaveGSM(&projectIni, &gsm));
  EXPECT_EQ(ModeOf(GSM_FileName(project)), 0600u);
  ::umask(old);
}
