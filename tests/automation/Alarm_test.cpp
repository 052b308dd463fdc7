/*
 * Checks the project's alarm file, where zones, timing and users each have a section, and the
 * stored form of user codes. The tests either save records and load them into fresh ones, or write
 * the file by hand to reach older, short or damaged lines. Each test names its own project, so no
 * test relies on another's file. The default PIN is a setting shared by the whole process, and the
 * test that changes it must put it back.
 */
#include "automation/Alarm.h"

#include <gtest/gtest.h>

#include "automation/AlarmCodes.h"
#include "model/IOTypes.h"
#include "AutomationTestFiles.h"
#include "platform/IniFile.h"
#include "platform/Tick.h"

namespace {
// A new TUser starts with the default PIN, so both codes are set here, also when they are to be
// empty.
std::unique_ptr<TUser> User(const std::string& name, uint8_t level, const std::string& pin, const std::string& card) {
  auto u = std::make_unique<TUser>(name, level);
  u->PIN = pin;
  u->CardNumber = card;
  return u;
}

// Returns once the tick count has moved on. It tests for a change and not for a larger value, so a
// counter that wraps does no harm.
void WaitForNextTick() {
  const uint32_t start = GetTickCount();
  while (GetTickCount() == start) SleepMs(1);
}
}  // namespace

TEST(AlarmZona_TypeKey, Table) {
  // Types outside 0 to 3, on either side, give an empty key.
  struct Row {
    int type;
    const char* key;
  } rows[] = {{0, "azt_AtOnce"}, {1, "azt_Delayed1"}, {2, "azt_Delayed2"}, {3, "azt_Internal"}, {4, ""}, {-1, ""}};
  for (const auto& r : rows) EXPECT_EQ(AlarmZona_TypeKey(r.type), r.key) << r.type;
}

TEST(AlarmZones, FileOrderNotKeyNumbers) {
  std::string project = TestProject("alarm_zones_order");
  // Zones load in the order of the lines, and a gap in the numbers does not end the list. The
  // second line has no groups and gets 0; the third has no input either and gets -1.
  PutFile(Alarm_FileName(project), "[AREA51]\r\nA0=1;100;3;\r\nA5=260;-1;\r\nA2=2;\r\n");
  TAlarmZoneList zones;
  zones.push_back(std::make_unique<TAlarm_Zona>());  // emptied first
  Load_AlarmZona(project, &zones);
  ASSERT_EQ(zones.size(), 3u);
  EXPECT_EQ(zones[0]->ZoneType, 1);
  EXPECT_EQ(zones[0]->ZoneIO, 100);
  EXPECT_EQ(zones[0]->AlarmGroups, 3u);
  EXPECT_EQ(zones[1]->ZoneType, 4);  // 260: its low eight bits
  EXPECT_EQ(zones[1]->AlarmGroups, 0u);
  EXPECT_EQ(zones[2]->ZoneType, 2);
  EXPECT_EQ(zones[2]->ZoneIO, -1);
}

TEST(AlarmZones, RoundTripLeavesOutEmptyEntries) {
  std::string project = TestProject("alarm_zones_round_trip");
  TAlarmZoneList zones;
  zones.push_back(std::make_unique<TAlarm_Zona>());
  // An empty entry is left out but keeps its number, so the keys are A0 and A2. Loading closes the
  // gap: the third zone comes back as the second.
  zones.push_back(nullptr);
  zones.push_back(std::make_unique<TAlarm_Zona>());
  zones[2]->ZoneType = 3;
  zones[2]->ZoneIO = static_cast<int32_t>(TIOAddress::Make(4, 0, 9).FullAddress);
  // The highest and the lowest bit, to show that all 32 group bits pass through the text,
  // including the one that would be a sign.
  zones[2]->AlarmGroups = 0x80000001u;
  ASSERT_TRUE(Save_AlarmZona(project, &zones));
  TMemIniFile file(Alarm_FileName(project));
  EXPECT_EQ(file.ReadSection("AREA51"), (std::vector<std::string>{"A0", "A2"}));
  EXPECT_EQ(file.ReadString("AREA51", "A0", ""), "0;-1;0;");
  TAlarmZoneList back;
  Load_AlarmZona(project, &back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1]->ZoneType, 3);
  EXPECT_EQ(back[1]->ZoneIO, zones[2]->ZoneIO);
  EXPECT_EQ(back[1]->AlarmGroups, 0x80000001u);
}

TEST(AlarmSetup, MissingKeyKeepsTheRecordAndToAlarmKeepsSixteenBits) {
  std::string project = TestProject("alarm_setup");
  TAlarm_Setup s;
  s.Length = 120;
  s.CountOfFalseLogin = -2;
  // Nothing has been saved yet, so the load finds no key: the 120 set above stays, and so does the
  // default of 5.
  Load_AlarmSetup(project, &s);
  EXPECT_EQ(s.Length, 120);
  EXPECT_EQ(s.ToAlarm, 5);
  // The largest 16-bit value must come back as 65535 and not as -1, while the count of false
  // logins keeps its sign.
  s.ToAlarm = 65535;
  ASSERT_TRUE(Save_AlarmSetup(project, &s));
  EXPECT_EQ(TMemIniFile(Alarm_FileName(project)).ReadString("ALARM", "ALARM", ""), "120;1;1;-2;1;65535;");
  TAlarm_Setup back;
  Load_AlarmSetup(project, &back);
  EXPECT_EQ(back.Length, 120);
  EXPECT_EQ(back.CountOfFalseLogin, -2);
  EXPECT_EQ(back.ToAlarm, 65535);
  // Fields are taken one by one: 7 is read, x is skipped, and the fields missing after it keep
  // their defaults.
  PutFile(Alarm_FileName(project), "[ALARM]\r\nALARM=7;x;\r\n");
  TAlarm_Setup partial;
  Load_AlarmSetup(project, &partial);
  EXPECT_EQ(partial.Length, 7);
  EXPECT_EQ(partial.Delay1, 1);  // unreadable: kept
  EXPECT_EQ(partial.ToAlarm, 5);
}

TEST(AlarmUsers, RoundTripOfCodesAndEvents) {
  std::string project = TestProject("alarm_users_round_trip");
  TUserList users;
  // The accented letters show that the name passes through the file unchanged.
  users.push_back(User("Jiří Dvořák", 1, "4711", "00A1B2C3"));
  users.back()->AlarmGroups = 0x05;
  users.back()->LoginEvent = "{L}";
  users.back()->SecondEvent = "{S}";
  // Empty codes must come back empty, and not as the default PIN of a new user.
  users.push_back(User("Empty", 2, "", ""));
  ASSERT_TRUE(Save_Users(project, &users));
  std::string text = FileText(Alarm_FileName(project));
  // The stored codes are hex, where four digits may turn up by chance: look for the clear codes as fields.
  EXPECT_EQ(text.find(";4711;"), std::string::npos);
  EXPECT_EQ(text.find(";00A1B2C3;"), std::string::npos);
  TUserList back;
  Load_Users(project, &back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0]->Name, "Jiří Dvořák");
  EXPECT_EQ(back[0]->Level, 1);
  EXPECT_EQ(back[0]->AlarmGroups, 0x05u);
  EXPECT_EQ(back[0]->PIN, "4711");
  EXPECT_EQ(back[0]->CardNumber, "00A1B2C3");
  EXPECT_EQ(back[0]->LoginEvent, "{L}");
  EXPECT_EQ(back[0]->SecondEvent, "{S}");
  EXPECT_EQ(back[1]->PIN, "");
  EXPECT_EQ(back[1]->CardNumber, "");
}

TEST(AlarmUsers, TwoSavesDifferButLoadToTheSameCode) {
  std::string project = TestProject("alarm_users_two_saves");
  TUserList users;
  users.push_back(User("A", 1, "2580", "CARD7"));
  ASSERT_TRUE(Save_Users(project, &users));
  const std::string first = TMemIniFile(Alarm_FileName(project)).ReadString("USERS", "USER0", "");
  // The second save must fall in a later tick, or its stored codes could equal those of the first.
  WaitForNextTick();
  ASSERT_TRUE(Save_Users(project, &users));
  const std::string second = TMemIniFile(Alarm_FileName(project)).ReadString("USERS", "USER0", "");
  EXPECT_NE(first, second);
  TUserList back;
  Load_Users(project, &back);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->PIN, "2580");
  EXPECT_EQ(back[0]->CardNumber, "CARD7");
}

TEST(AlarmUsers, GapOlderFormAndMissingFieldsTakeDefaults) {
  std::string project = TestProject("alarm_users_gap");
  // Fixed numbers make the stored codes the same in each run, so they can be put into the file
  // text and looked for in the log.
  const std::string pin = StoreUserCode("1111", TUserCodeKind::PIN, 0x1234);
  const std::string card = StoreUserCode("C9", TUserCodeKind::CardNumber, 0x2468);
  // USER0 has the older form without groups, USER1 the full form and USER2 only a level. USER3 is
  // missing, which ends the list: USER4 is not loaded, only named in the log.
  PutFile(Alarm_FileName(project), "[USERS]\r\nUSER0=3;" + pin + ";" + card +
                                       ";Old form;\r\nUSER0_Events={L0};\r\n"
                                       "USER1=2;7;" + pin + ";" + card + ";Full;\r\n"
                                       "USER2=1;\r\n"
                                       "USER4=9;9;;;Lost;\r\n");
  CapturedDebugLines log;
  TUserList users;
  Load_Users(project, &users);
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0]->Level, 3);
  EXPECT_EQ(users[0]->AlarmGroups, 0u);
  EXPECT_EQ(users[0]->PIN, "1111");
  EXPECT_EQ(users[0]->CardNumber, "C9");
  EXPECT_EQ(users[0]->Name, "Old form");
  EXPECT_EQ(users[0]->LoginEvent, "{L0}");
  EXPECT_EQ(users[0]->SecondEvent, "");
  EXPECT_EQ(users[1]->AlarmGroups, 7u);
  // a short line does not inherit the previous user's groups, codes or name
  EXPECT_EQ(users[2]->Level, 1);
  EXPECT_EQ(users[2]->AlarmGroups, 0u);
  EXPECT_EQ(users[2]->PIN, "");
  EXPECT_EQ(users[2]->CardNumber, "");
  EXPECT_EQ(users[2]->Name, "");
  EXPECT_TRUE(log.Contains("USER4"));
  // Neither the clear PIN nor its stored form may appear in the log.
  for (const auto& line : log.Lines) {
    EXPECT_EQ(line.find("1111"), std::string::npos) << line;
    EXPECT_EQ(line.find(pin), std::string::npos) << line;
  }
}

TEST(AlarmUsers, OlderFormFileLoadsWithoutGroups) {
  std::string project = TestProject("alarm_users_older");
  // In the older form the PIN stands where the newer one has the groups. Read as the newer form,
  // these lines would lose the PIN, even though the empty card field leaves them looking short.
  const std::string pin = StoreUserCode("9", TUserCodeKind::PIN, 1);
  PutFile(Alarm_FileName(project), "[USERS]\r\nUSER0=1;" + pin + ";;A;\r\nUSER1=2;" + pin + ";;B;\r\n");
  TUserList users;
  Load_Users(project, &users);
  ASSERT_EQ(users.size(), 2u);
  for (const auto& u : users) {
    EXPECT_EQ(u->AlarmGroups, 0u);
    EXPECT_EQ(u->PIN, "9");
  }
}

TEST(AlarmUsers, DefaultAccessCodeIsASettingAndFlagged) {
  EXPECT_EQ(DefaultUserPIN(), "0593");
  TUser fresh("New", 1);
  EXPECT_EQ(fresh.PIN, "0593");
  EXPECT_TRUE(fresh.DefaultPIN());
  EXPECT_EQ(fresh.Level, 1);
  EXPECT_EQ(fresh.AlarmGroups, 0u);
  EXPECT_EQ(fresh.CardNumber, "");

  TMemIniFile settings;
  // The setting changes the PIN of users created from now on.
  settings.SetText("[Alarm]\r\nDefaultUserPIN=7391\r\n");
  ReadDefaultUserPIN(settings);
  EXPECT_EQ(TUser("X", 1).PIN, "7391");
  // Settings without the key bring the built-in default back. Without this call the users created
  // below and in later tests would start with the changed PIN.
  ReadDefaultUserPIN(TMemIniFile());
  EXPECT_EQ(DefaultUserPIN(), "0593");

  std::string project = TestProject("alarm_users_default");
  TUserList users;
  // One user with the default and one with a changed PIN, to show that the flag is still right
  // after saving and loading.
  users.push_back(std::make_unique<TUser>("Default", 1));
  users.push_back(User("Changed", 1, "8642", ""));
  ASSERT_TRUE(Save_Users(project, &users));
  TUserList back;
  Load_Users(project, &back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0]->DefaultPIN());
  EXPECT_FALSE(back[1]->DefaultPIN());
}

TEST(AlarmFile, EachSaverChangesOnlyItsSection) {
  std::string project = TestProject("alarm_sections");
  // A section that no saver knows must survive all of them.
  PutFile(Alarm_FileName(project), "[Other]\r\nkeep=1\r\n");
  TAlarmZoneList zones;
  zones.push_back(std::make_unique<TAlarm_Zona>());
  TAlarm_Setup timing;
  TUserList users;
  users.push_back(std::make_unique<TUser>("U", 1));
  ASSERT_TRUE(Save_AlarmZona(project, &zones));
  ASSERT_TRUE(Save_AlarmSetup(project, &timing));
  ASSERT_TRUE(Save_Users(project, &users));
  // After the first three saves the order is Other, AREA51, ALARM, USERS. Saving the zones again
  // takes AREA51 out and adds it last.
  ASSERT_TRUE(Save_AlarmZona(project, &zones));
  TMemIniFile file(Alarm_FileName(project));
  // a rewritten section moves to the end of the file
  EXPECT_EQ(file.ReadSections(), (std::vector<std::string>{"Other", "ALARM", "USERS", "AREA51"}));
  EXPECT_EQ(file.ReadString("Other", "keep", ""), "1");
  // Without a list there is nothing to save, and the call reports failure.
  EXPECT_FALSE(Save_Users(project, nullptr));
}

TEST(AlarmFile, FailedWriteIsReported) {
  std::string project = TestProject("alarm_write_error");
  // A folder under the file's own name makes the write fail for any user, even one whom file
  // permissions would not stop.
  ASSERT_TRUE(ForceDirectories(Alarm_FileName(project)));
  TAlarm_Setup timing;
  EXPECT_FALSE(Save_AlarmSetup(project, &timing));
  EXPECT_TRUE(DirectoryExists(Alarm_FileName(project)));
}

TEST(UserCodes, StoredFormRoundTrips) {
  struct Row {
    const char* code;
    TUserCodeKind kind;
    uint32_t number;
  } rows[] = {{"0593", TUserCodeKind::PIN, 0},
              {"", TUserCodeKind::PIN, 0xFFFFFFFFu},
              {"12345678901234567890", TUserCodeKind::CardNumber, 77},
              {"\x01\xFF", TUserCodeKind::CardNumber, 5}};
  for (const auto& r : rows) {
    std::string stored = StoreUserCode(r.code, r.kind, r.number);
    // Two hex digits for each byte of the code and for 8 more: four characters give 2 * (4 + 8) =
    // 24 digits, and an empty code still gives 16.
    EXPECT_EQ(stored.size(), 2 * (std::string(r.code).size() + 8)) << r.code;
    EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos) << stored;
    EXPECT_EQ(RecoverUserCode(stored, r.kind), r.code);
    EXPECT_NE(StoreUserCode(r.code, r.kind, r.number + 1), stored);
  }
  // the stored form is fixed: files written by one build are read by the next
  EXPECT_EQ(StoreUserCode("0593", TUserCodeKind::PIN, 0), "1E491482F7BF903ACC1CAA5B");
  // The same code and number give another text for another kind, so the kind is part of the stored
  // form as well.
  EXPECT_EQ(StoreUserCode("0593", TUserCodeKind::CardNumber, 0), "AFA7B43EAF0ED7323D571DA9");
  // Text that cannot be a stored code gives an empty code.
  EXPECT_EQ(RecoverUserCode("", TUserCodeKind::PIN), "");
  EXPECT_EQ(RecoverUserCode("ABC", TUserCodeKind::PIN), "");  // odd length
}
