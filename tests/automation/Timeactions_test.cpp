/*
 * Exercises time actions from creation through storage to the byte block built for the controller.
 * The storage tests save a list into project.oxrte beside the project path, then either read the
 * raw keys with TMemIniFile or load the list back and compare it field by field. Reader tests skip
 * the disk and feed INI text straight to TimeAction_LoadFromFile. An action without a stored time
 * takes the current time of day, so those tests bracket the call between two clock readings. The
 * block tests need no file at all.
 */
#include "automation/Timeactions.h"

#include <gtest/gtest.h>

#include "platform/LocalTime.h"

#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {

// The tests pass this path on without writing a file there; the side file project.oxrte is found
// from it, in the same folder.
std::string ProjectIn(const std::string& dir) { return dir + "/project.oxrm"; }

// Milliseconds since midnight, the unit of TTimeAction::Time: 1:30:00.250 gives ((1 * 60 + 30) *
// 60 + 0) * 1000 + 250 = 5400250. The largest time of day, 86399999, fits an int before the cast.
uint32_t Ms(int h, int m, int s, int ms) { return static_cast<uint32_t>(((h * 60 + m) * 60 + s) * 1000 + ms); }

// The same clock the reader takes: time() runs on the coarse clock and can still show the previous
// second when the reader already has the next one.
uint32_t NowOfDayMs() {
  // The tm structure has no fraction of a second, so the result is a whole second, as the Time of
  // a new action is. That lets the lower bound hold even when both fall in the same second.
  const std::tm tm = LocalNow();
  return Ms(tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
}

// Uses EXPECT throughout, so one run lists all the fields that differ instead of stopping at the
// first.
void ExpectSame(const TTimeAction& a, const TTimeAction& b) {
  EXPECT_EQ(a.GUID, b.GUID);
  EXPECT_EQ(a.Caption, b.Caption);
  EXPECT_EQ(a.Kind, b.Kind);
  EXPECT_EQ(a.Active, b.Active);
  EXPECT_EQ(a.DayMask, b.DayMask);
  EXPECT_EQ(a.Time, b.Time);
  EXPECT_EQ(a.Spread, b.Spread);
  EXPECT_EQ(a.Event, b.Event);
  EXPECT_EQ(a.Address, b.Address);
  EXPECT_EQ(a.Scada, b.Scada);
  EXPECT_EQ(a.ScadaName, b.ScadaName);
}

}  // namespace

TEST(Timeactions, NewActionDefaults) {
  const uint32_t before = NowOfDayMs();
  TTimeAction a(true);
  const uint32_t after = NowOfDayMs();
  // 36 characters of GUID text plus the two braces.
  EXPECT_EQ(a.GUID.size(), 38u);
  EXPECT_EQ(a.Kind, takWeekly);
  EXPECT_TRUE(a.Active);
  EXPECT_EQ(a.DayMask, 0u);
  EXPECT_EQ(a.Spread, 600000u);
  EXPECT_EQ(a.Address, -1);
  EXPECT_EQ(a.Time % 1000, 0u);  // whole seconds
  // If midnight falls between the readings, before is near 86399000 and after near 0; no time
  // could satisfy both bounds, so they are left out.
  if (after >= before) {  // not across midnight
    EXPECT_GE(a.Time, before);
    EXPECT_LE(a.Time, after);
  }
  // "dd.mm.yyyy hh:nn:ss"
  ASSERT_EQ(a.Caption.size(), 19u);
  // The length is asserted first because these indexes would otherwise reach past the end of a
  // shorter caption.
  EXPECT_EQ(a.Caption[2], '.');
  EXPECT_EQ(a.Caption[5], '.');
  EXPECT_EQ(a.Caption[13], ':');
  EXPECT_TRUE(TTimeAction(false).GUID.empty());
}

TEST(Timeactions, NewActionRoundTrip) {
  const std::string dir = MakeTestDir("ta_roundtrip");
  TTimeActionList list;
  auto a = std::make_unique<TTimeAction>(true);
  a->Caption = "Zalévání zahrady";
  // Braced initialisers are evaluated left to right, so the caption is read before the pointer is
  // moved away. Swapping the two would dereference an empty pointer.
  list.push_back({a->Caption, std::move(a)});
  ASSERT_TRUE(TimeAction_SaveAllCaption(ProjectIn(dir), &list, true));

  TMemIniFile file(dir + "/project.oxrte");
  EXPECT_EQ(file.ReadString("TimeActions", "TimeAct0", ""), "TimeAct0");
  // The main key holds the active flag, the kind and the GUID, in that order; a new action is
  // active and weekly, hence 1 and 3.
  EXPECT_EQ(file.ReadString("TimeAct0", "TimeAct0", ""), "1;3;" + list[0].Object->GUID);
  EXPECT_EQ(file.ReadString("TimeAct0", "TimeAct0_POS", ""), "-1;");
  EXPECT_EQ(file.ReadString("TimeAct0", "TimeAct0_Events", ""), ";");
  EXPECT_EQ(file.ReadString("TimeAct0", "TimeAct0_SCADA", ""), "0;;");

  TTimeActionList back;
  bool clean = false;
  // The GUID is passed in lower case and still matches, so the search ignores case. The result is
  // the index of the match, here 0.
  EXPECT_EQ(TimeAction_LoadAllCaption(ProjectIn(dir), &back, LowerAscii(list[0].Object->GUID), &clean), 0);
  EXPECT_TRUE(clean);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Caption, "Zalévání zahrady");
  ExpectSame(*list[0].Object, *back[0].Object);
}

TEST(Timeactions, EveryFieldRoundTrips) {
  const std::string dir = MakeTestDir("ta_fields");
  auto a = std::make_unique<TTimeAction>(true);
  // Each field below gets a value other than the constructor's. A field lost on the way would come
  // back as its default and fail the comparison.
  a->Caption = "Měsíční";
  a->Kind = takMonthly;
  a->Active = false;
  // As a signed 32-bit number this mask is -2147483647.
  a->DayMask = 0x80000001u;  // the top bit survives the signed text
  a->Time = Ms(23, 59, 59, 999);
  a->Spread = 0;
  a->Event = "{E}";
  a->Address = 4096;
  a->Scada = true;
  a->ScadaName = "Zavlaha_1";
  TTimeActionList list;
  list.push_back({a->Caption, std::move(a)});
  ASSERT_TRUE(TimeAction_SaveAllCaption(ProjectIn(dir), &list, true));
  TTimeActionList back;
  TimeAction_LoadAllCaption(ProjectIn(dir), &back, "");
  ASSERT_EQ(back.size(), 1u);
  ExpectSame(*list[0].Object, *back[0].Object);
}

TEST(Timeactions, DateTextOfTheExample) {
  TMemIniFile ini;
  // The three pieces are time, spread and day mask, the first two in milliseconds. 31 is binary
  // 11111, the five lowest bits, with Monday as bit 0.
  ini.SetText("[A]\nA_DATE=5400250;90500;31\n");
  auto a = TimeAction_LoadFromFile(&ini, "A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Time, Ms(1, 30, 0, 250));
  EXPECT_EQ(a->Spread, 90500u);  // 90.5 s
  EXPECT_EQ(a->Kind, takWeekly);
  EXPECT_EQ(a->DayMask, 0x1Fu);  // Monday to Friday
}

TEST(Timeactions, ReaderDefaults) {
  struct Row {
    const char* text;
    bool active;
    int32_t kind;
    const char* guid;
  } rows[] = {
      {"A=0;4\n", false, takMonthly, ""},
      {"A=1;259;{X}\n", true, 3, "{X}"},  // low 8 bits of the kind
      {"A=x;y\n", true, takWeekly, ""},
      {"A_Caption=Jen název\n", true, takWeekly, ""},
  };
  // Unreadable numbers, as in "x;y", keep the default of their field, and a missing main key does
  // the same for the whole set. A kind of 259 is 0x103, whose low byte is 3.
  for (const Row& r : rows) {
    TMemIniFile ini;
    ini.SetText(std::string("[A]\n") + r.text);
    const uint32_t before = NowOfDayMs();
    // The name is padded with blanks on purpose: section [A] must still be found, and a name of
    // blanks alone is refused further down.
    auto a = TimeAction_LoadFromFile(&ini, " A ");
    ASSERT_TRUE(a) << r.text;
    EXPECT_EQ(a->Active, r.active) << r.text;
    EXPECT_EQ(a->Kind, r.kind) << r.text;
    EXPECT_EQ(a->GUID, r.guid) << r.text;
    EXPECT_EQ(a->Address, -1);
    EXPECT_EQ(a->Spread, 600000u);
    const uint32_t after = NowOfDayMs();
    if (after >= before) {  // the time of day of the reading, unless midnight passed
      EXPECT_GE(a->Time, before);
      EXPECT_LE(a->Time, after);
    }
  }
  TMemIniFile ini;
  ini.SetText("[A]\nA_Caption=Jen název\n");
  EXPECT_EQ(TimeAction_LoadFromFile(&ini, "A")->Caption, "Jen název");
  EXPECT_EQ(TimeAction_LoadFromFile(nullptr, "A"), nullptr);
  EXPECT_EQ(TimeAction_LoadFromFile(&ini, " "), nullptr);
  TTimeAction a(false);
  EXPECT_FALSE(TimeAction_SaveToFile(nullptr, &a, 0));
  EXPECT_FALSE(TimeAction_SaveToFile(&ini, nullptr, 0));
}

TEST(Timeactions, ListedActionWithoutSectionGetsDefaultsAndListIsReplaced) {
  const std::string dir = MakeTestDir("ta_nosection");
  WriteFileAtomic(dir + "/project.oxrte", "[TimeActions]\nGhost=Ghost\n");
  TTimeActionList list;
  list.push_back({"old", std::make_unique<TTimeAction>(true)});
  // The list names Ghost but has no [Ghost] section; an action with defaults is created all the
  // same. The entry "old" is gone, since a load replaces the list's contents. -1 means that no
  // GUID matched.
  EXPECT_EQ(TimeAction_LoadAllCaption(ProjectIn(dir), &list, "{none}"), -1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Caption, "");
  EXPECT_EQ(list[0].Object->Kind, takWeekly);
  EXPECT_EQ(TimeAction_LoadAllCaption(ProjectIn(dir), nullptr, ""), -1);
}

TEST(Timeactions, SaveWithClearingLeavesExactlyTheList) {
  const std::string dir = MakeTestDir("ta_clear");
  TTimeActionList list;
  for (int i = 0; i < 4; ++i) list.push_back({"x", std::make_unique<TTimeAction>(true)});
  ASSERT_TRUE(TimeAction_SaveAllCaption(ProjectIn(dir), &list, true));
  // Sections are numbered by list index, so the second save writes TimeAct0 and TimeAct1. Without
  // clearing, TimeAct2 and TimeAct3 of the first save would stay and be loaded again.
  list.resize(2);
  ASSERT_TRUE(TimeAction_SaveAllCaption(ProjectIn(dir), &list, true));
  TTimeActionList back;
  TimeAction_LoadAllCaption(ProjectIn(dir), &back, "");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].Object->GUID, list[1].Object->GUID);
  TMemIniFile file(dir + "/project.oxrte");
  EXPECT_FALSE(file.SectionExists("TimeAct2"));

  TMemIniFile project(ProjectIn(dir));
  auto all = TimeAct_LoadAllFromFile(project);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 2u);
}

TEST(Timeactions, WriteErrorsAreReported) {
  const std::string dir = MakeTestDir("ta_fail");
  TTimeActionList list;
  list.push_back({"x", std::make_unique<TTimeAction>(true)});
  std::string error;
  EXPECT_FALSE(TimeAction_SaveAllCaption(dir + "/missing/folder/project.oxrm", &list, true, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(TimeAction_SaveAllCaption(ProjectIn(dir), nullptr, true));
  // Neither refused save may leave a side file behind: the null list is turned down before
  // anything is written.
  EXPECT_FALSE(FileExists(dir + "/project.oxrte"));
}

TEST(Timeactions, EmptyListWritesAnEmptySideFile) {
  const std::string dir = MakeTestDir("ta_empty");
  TTimeActionList list;
  // An empty list is a valid save, unlike a null one, which returns false.
  ASSERT_TRUE(TimeAction_SaveAllCaption(ProjectIn(dir), &list, true));
  EXPECT_TRUE(FileExists(dir + "/project.oxrte"));
}

// The block is the time and the spread as four little-endian bytes each, one flags byte, then as
// much of the day mask as the kind needs: two bytes yearly, one weekly, four monthly. That gives
// 11, 10 and 13 bytes. A kind outside these three gives an empty block, and Size must agree with
// Build for each.
TEST(TimeActionBlock, BytesPerKind) {
  TTimeAction a(false);
  a.Time = 5400250;  // ba 66 52 00
  a.Spread = 90500;  // 84 61 01 00
  a.Active = true;
  a.DayMask = 0x80000ABCu;
  struct Row {
    int32_t kind;
    std::vector<uint8_t> bytes;
  } rows[] = {
      {takYearly, {0xBA, 0x66, 0x52, 0x00, 0x84, 0x61, 0x01, 0x00, 0x01, 0xBC, 0x0A}},
      {takWeekly, {0xBA, 0x66, 0x52, 0x00, 0x84, 0x61, 0x01, 0x00, 0x01, 0xBC}},
      {takMonthly, {0xBA, 0x66, 0x52, 0x00, 0x84, 0x61, 0x01, 0x00, 0x01, 0xBC, 0x0A, 0x00, 0x80}},
      {2, {}},
  };
  for (const Row& r : rows) {
    a.Kind = r.kind;
    EXPECT_EQ(TimeActionBlock::Build(a), r.bytes) << r.kind;
    EXPECT_EQ(TimeActionBlock::Size(r.kind), r.bytes.size()) << r.kind;
  }
}

TEST(TimeActionBlock, ActiveBitKeepsTheControllersFlags) {
  TTimeAction a(false);
  a.Active = false;
  // Bit 0 alone belongs to the active state; the other bits are passed through from the second
  // argument. 0xFF becomes 0xFE when inactive, and 0x40 becomes 0x41 when active.
  EXPECT_EQ(TimeActionBlock::Build(a, 0xFF)[TimeActionBlock::FlagsOffset], 0xFE);
  a.Active = true;
  EXPECT_EQ(TimeActionBlock::Build(a, 0x40)[TimeActionBlock::FlagsOffset], 0x41);
  EXPECT_EQ(TimeActionBlock::Flags(false, 0x01), 0x00);
}

TEST(Timeactions, UnreadableSideFileIsReportedAndNotSavedOver) {
  const std::string dir = MakeTestDir("ta_unreadable");
  // A folder in the file's place makes it exist but not readable. The flag starts as true, so
  // false afterwards shows that the loader set it.
  ASSERT_TRUE(ForceDirectories(dir + "/project.oxrte"));
  TTimeActionList list;
  bool clean = true;
  EXPECT_EQ(TimeAction_LoadAllCaption(ProjectIn(dir), &list, "", &clean), -1);
  EXPECT_FALSE(clean);
  list.push_back({"x", std::make_unique<TTimeAction>(true)});
  std::string error;
  EXPECT_FALSE(TimeAction_SaveAllCaption(ProjectIn(dir), &list, true, &error));
  EXPECT_FALSE(error.empty());
}
