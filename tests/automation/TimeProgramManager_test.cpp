/*
 * Covers the time program manager from its text helpers up to full editing sessions on project
 * files. Open writes programs to a side file and Setup loads them; edits then work on the focused
 * program in memory until CloseQuery writes them back, and Saved reads the file afresh to see what
 * arrived. The later tests add an event file, from which Setup fills the activation and
 * deactivation choices. The user, the device reader and the event manager are all callbacks, so no
 * window or device is needed.
 */
#include "automation/TimeProgramManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "AutomationTestFiles.h"
#include "platform/IniFile.h"

#include "common/Functions.h"

namespace {

// Comma and point both work as decimal sign, and the result has one decimal. Text that is no
// number ends at the floor too, so "abc" and "" give 5.0 just as "3" does.
TEST(TimeProgramManager, SetPointEntryHasAFloorOfFive) {
  const std::pair<const char*, const char*> cases[] = {
      {"3", "5.0"}, {"abc", "5.0"}, {"", "5.0"}, {"21,5", "21.5"}, {"21.5", "21.5"}, {"5", "5.0"}, {"-40", "5.0"}, {"95", "95.0"}};
  for (auto [typed, shown] : cases) EXPECT_EQ(TimeProg_SetPointEntry(typed), shown) << typed;
}

TEST(TimeProgramManager, DefaultScadaNamesFollowTheNameAndKind) {
  TCasovyProgram heating(tpTeplota, true);
  // The name is turned into an identifier first, which drops the accents and makes the space an
  // underscore; the suffix is added after that.
  TimeProg_DefaultScadaNames(heating, "Předsíň 1", tpTeplota);
  EXPECT_EQ(heating.ScadaSetupName, MakeIdentifier("Předsíň 1") + "_SETUP");
  EXPECT_EQ(heating.ScadaSetupName, "Predsin_1_SETUP");
  EXPECT_EQ(heating.ScadaControlNames[1], "Predsin_1_VM");
  EXPECT_EQ(heating.ScadaStatusNames[4], "Predsin_1_StateM");

  TCasovyProgram onOff(tpOnOff, true);
  TimeProg_DefaultScadaNames(onOff, "Pump", tpOnOff);
  // The same slots get other suffixes for another kind: control name 1 ends in _VM for heating but
  // in _VON here.
  EXPECT_EQ(onOff.ScadaControlNames[1], "Pump_VON");
  EXPECT_EQ(onOff.ScadaControlNames[2], "Pump_VOFF");
  EXPECT_EQ(onOff.ScadaStatusNames[4], "Pump_ON");
  EXPECT_EQ(onOff.ScadaStatusNames[3], "Pump_OFF");
  EXPECT_EQ(onOff.ScadaStatusNames[0], "Pump_StateVMode");

  // a ticked group keeps the names the user gave it
  TCasovyProgram kept(tpTeplota, true);
  // The tick protects the control names only; the setup name is still derived from the new name,
  // as the last check shows.
  kept.ScadaControl = true;
  kept.ScadaControlNames[0] = "mine";
  TimeProg_DefaultScadaNames(kept, "Hall", tpTeplota);
  EXPECT_EQ(kept.ScadaControlNames[0], "mine");
  EXPECT_EQ(kept.ScadaSetupName, "Hall_SETUP");
}

// The state is a set of bits. 0x20 puts "v:" in front and 0x04 gives "NORM", so 0x24 reads
// "v:NORM" and 0x20 alone just "v:". 0x64 also has 0x40, which wins over both and gives "PRE".
TEST(TimeProgramManager, HeatingStateTexts) {
  const std::pair<uint8_t, const char*> cases[] = {{0x24, "v:NORM"}, {0x64, "PRE"}, {0x10, ""},      {0x01, "MIN"},
                                                   {0x03, "UTL"},    {0x08, "KOMF"}, {0x80, "KOM 1h"}, {0x20, "v:"}};
  for (auto [state, text] : cases) EXPECT_EQ(TimeProg_HeatingStateText(state), text) << int(state);
}

}  // namespace

namespace {

// The caption is stored twice, in the program and in its list entry, and both have to agree when a
// list is built by hand.
void WritePrograms(const std::string& project, const std::vector<std::pair<std::string, uint32_t>>& programs) {
  TTimeProgList list;
  for (const auto& [caption, kind] : programs) {
    auto p = std::make_unique<TCasovyProgram>(kind, true);
    p->Caption = caption;
    list.push_back({caption, std::move(p)});
  }
  ASSERT_TRUE(TimeProg_SaveAllCaption(project, &list, true));
}

struct ProgramManagerFixture : ::testing::Test {
  std::string Project;
  std::unique_ptr<TMemIniFile> Ini;
  TTimeProgramManager M;

  // The programs must be on disk before Setup reads them. A test may call this again: Setup then
  // starts over with the new project.
  void Open(const std::string& dir, const std::vector<std::pair<std::string, uint32_t>>& programs,
            uint32_t filter = TimeProgAllKinds, int level = 1, std::string_view preselected = "") {
    Project = TestProject(dir);
    if (!programs.empty()) WritePrograms(Project, programs);
    Ini = std::make_unique<TMemIniFile>(Project);
    M.Setup(Ini.get(), preselected, filter, level);
  }
  // Loads every kind, whatever filter M was opened with, so programs hidden from the rows can be
  // checked too.
  std::vector<std::pair<std::string, uint32_t>> Saved() const {
    TTimeProgList list;
    TimeProg_LoadAllCaption(Project, &list, "", false);
    std::vector<std::pair<std::string, uint32_t>> out;
    for (const auto& item : list) out.emplace_back(item.Caption, item.Object->Kind);
    return out;
  }
};

TEST_F(ProgramManagerFixture, AKindFilterListsOnlyThatKindAndWritesTheOthersBack) {
  Open("tpm_filter", {{"Hall", tpTeplota}, {"Pump", tpOnOff}, {"Winter", tpSector}, {"Bath", tpTeplota}}, tpTeplota);
  ASSERT_EQ(M.Rows.size(), 2u);
  EXPECT_FALSE(M.KindChoiceEnabled());
  ASSERT_TRUE(M.Add());
  EXPECT_EQ(M.FocusedProgram()->Kind, tpTeplota);
  bool ok = true;
  ASSERT_TRUE(M.CloseQuery(ok, {}, {}, nullptr));
  const auto saved = Saved();
  // Four programs plus the added one. The two that the filter hid keep their places 1 and 2, so
  // saving a filtered view neither loses nor reorders them.
  ASSERT_EQ(saved.size(), 5u);
  EXPECT_EQ(saved[1], (std::pair<std::string, uint32_t>{"Pump", tpOnOff}));
  EXPECT_EQ(saved[2], (std::pair<std::string, uint32_t>{"Winter", tpSector}));
  // Closing with OK hands the focused program to the caller, here the one just added.
  EXPECT_EQ(M.SelectedGUID, M.FocusedProgram()->GUID);
  EXPECT_EQ(M.SelectedKind, tpTeplota);
}

TEST_F(ProgramManagerFixture, ThirtyTwoListedAllowNoAddAndLevelZeroNoEdits) {
  std::vector<std::pair<std::string, uint32_t>> many;
  for (int i = 0; i < 32; ++i) many.emplace_back("p" + std::to_string(i), tpTeplota);
  Open("tpm_full", many);
  EXPECT_FALSE(M.Add());
  Open("tpm_level", {{"Hall", tpTeplota}}, TimeProgAllKinds, 0);
  // There is plenty of room with one program, so it is the access level that refuses.
  EXPECT_FALSE(M.CanAdd());
  EXPECT_FALSE(M.DeleteFocused([] { return true; }));
  // The call has no result to check; that it was ignored shows in the unchanged kind and the clear
  // Modified flag.
  M.SetKind(tpOnOff, true);
  EXPECT_EQ(M.FocusedProgram()->Kind, tpTeplota);
  EXPECT_FALSE(M.Modified);
}

TEST_F(ProgramManagerFixture, AnEmptyNameStoresTheGuid) {
  Open("tpm_name", {{"Hall", tpTeplota}});
  TTimeProgramEdits edits;
  // Only the set points are filled in. The name stays empty, and the GUID takes its place in both
  // the program and its list entry.
  edits.SetPoints = {"8", "10", "20", "21,5", "25", "28", "30", "32"};
  M.StoreProgram(edits, true);
  EXPECT_EQ(M.FocusedProgram()->Caption, M.FocusedProgram()->GUID);
  EXPECT_EQ(M.Programs[0].Caption, M.FocusedProgram()->GUID);
  EXPECT_FLOAT_EQ(M.FocusedProgram()->SetPoints[3], 21.5f);
  EXPECT_TRUE(M.Rows[0].Changed);
}

TEST_F(ProgramManagerFixture, SectorDaysFollowTheMonths) {
  Open("tpm_sector", {{"Winter", tpSector}});
  M.SetSector(TSectorField::StartMonth, 2);
  M.SetSector(TSectorField::EndMonth, 4);
  // Months count from 1, so 2 is February and always allows 28 days, and 4 is April with 30.
  EXPECT_EQ(M.StartDayMax(), 28);
  EXPECT_EQ(M.EndDayMax(), 30);
  M.SetSector(TSectorField::EndDay, 40);  // kept as given; the spin box limits what the user types
  EXPECT_EQ(M.FocusedProgram()->TimeSector[3], 40);
}

TEST_F(ProgramManagerFixture, StatesRefreshOneRowPerNoticeInTurn) {
  Open("tpm_state", {{"Hall", tpTeplota}, {"Pump", tpOnOff}, {"Bath", tpTeplota}});
  for (const auto& row : M.Rows) EXPECT_EQ(row.State, kProgramStateUnknown);
  // The first position is the address handed to the reader; different values let the list of reads
  // tell the programs apart.
  M.Programs[0].Object->Position[0] = 100;
  M.Programs[2].Object->Position[0] = 300;
  std::vector<int32_t> reads;
  auto reader = [&](int32_t address, int size) -> std::optional<std::vector<uint8_t>> {
    reads.push_back(address);
    EXPECT_EQ(size, 196);
    if (address == 300) return std::nullopt;
    std::vector<uint8_t> block(196, 0);
    // The state is the last byte of the 196 byte block; 0x24 is shown as "v:NORM".
    block[195] = 0x24;
    return block;
  };
  M.RefreshNextState(reader);
  EXPECT_EQ(M.Rows[0].State, "v:NORM");
  EXPECT_EQ(M.Rows[1].State, kProgramStateUnknown);
  M.RefreshNextState(reader);
  EXPECT_EQ(M.Rows[1].State, "");  // an on/off program has no state
  M.RefreshNextState(reader);
  EXPECT_EQ(M.Rows[2].State, "");  // the read failed
  M.RefreshNextState(reader);
  // Four refreshes made three reads: the on/off program used up its turn without one, and the
  // fourth call wrapped round to the first row.
  EXPECT_EQ(reads, (std::vector<int32_t>{100, 300, 100}));
}

TEST_F(ProgramManagerFixture, CancelAfterEditsAsksAndNoDropsAddsAndDeletes) {
  // One delete and one add leave two programs with either answer, so the count alone proves
  // nothing. The first name decides: still "Hall" after No, "Pump" after Yes.
  const std::pair<TSaveAnswer, std::size_t> cases[] = {{TSaveAnswer::No, 2}, {TSaveAnswer::Yes, 2}};
  int n = 0;
  for (auto [answer, count] : cases) {
    Open("tpm_close" + std::to_string(n++), {{"Hall", tpTeplota}, {"Pump", tpOnOff}});
    ASSERT_TRUE(M.DeleteFocused([] { return true; }));
    ASSERT_TRUE(M.Add());
    M.Programs.back().Object->Caption = M.Programs.back().Caption = "Added";
    bool ok = false;
    int asked = 0;
    EXPECT_TRUE(M.CloseQuery(ok, [&] { ++asked; return answer; }, {}, nullptr));
    EXPECT_EQ(asked, 1);
    const auto saved = Saved();
    ASSERT_EQ(saved.size(), count);
    EXPECT_EQ(saved[0].first, answer == TSaveAnswer::No ? "Hall" : "Pump");
  }
  // OK never asks
  bool ok = true;
  EXPECT_TRUE(M.CloseQuery(ok, [] { ADD_FAILURE(); return TSaveAnswer::Cancel; }, {}, nullptr));
}

TEST_F(ProgramManagerFixture, DeleteAsksFirst) {
  Open("tpm_delete", {{"Hall", tpTeplota}});
  EXPECT_FALSE(M.DeleteFocused([] { return false; }));
  EXPECT_EQ(M.Rows.size(), 1u);
  EXPECT_FALSE(M.Modified);
}

TEST_F(ProgramManagerFixture, AWriteThatFailsKeepsTheWindowAndNamesTheFile) {
  Open("tpm_fail", {{"Hall", tpTeplota}});
  M.Add();
  const std::string side = TimeProg_SideFileName(Project);
  // This succeeds only because Open has written the file; it has to go before a folder can take
  // its name and block the save.
  ASSERT_EQ(std::remove(side.c_str()), 0);
  ASSERT_EQ(mkdir(side.c_str(), 0755), 0);
  bool ok = true;
  std::string error;
  EXPECT_FALSE(M.CloseQuery(ok, {}, {}, &error));
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find(side), std::string::npos) << error;
  EXPECT_EQ(M.Rows.size(), 2u);
  // A program is handed to the caller only when closing worked, so after the failed write there is
  // no selection.
  EXPECT_TRUE(M.SelectedGUID.empty());
  rmdir(side.c_str());
}

}  // namespace

namespace {

// Appends the GUIDs in the order of the events, so guids[0] belongs to the first pair. Each is
// copied before its event is moved away.
void WriteEvents(const std::string& project, const std::vector<std::pair<std::string, uint32_t>>& events,
                 std::vector<std::string>* guids) {
  TEventList list;
  for (const auto& [caption, mask] : events) {
    auto e = std::make_unique<TMasterEventList>(true);
    e->Caption = caption;
    e->GroupMask = mask;
    guids->push_back(e->GUID);
    list.push_back(std::move(e));
  }
  ASSERT_TRUE(MasterEvent_SaveAllToFile(&list, project, false));
}

TEST_F(ProgramManagerFixture, EventChoicesListUserAndTimeEventsAndKeepAMissingGuid) {
  Project = TestProject("tpm_events");
  std::vector<std::string> guids;
  // "Alarm" is in neither of the two groups a program may choose from, so it must not appear among
  // the entries.
  WriteEvents(Project, {{"Lights", ehUser}, {"Alarm", 0x02}, {"Night", ehTime}}, &guids);
  {
    // Built by hand because WritePrograms can't set events. No event in the file has the second
    // GUID, as if it had been deleted since.
    TTimeProgList list;
    auto p = std::make_unique<TCasovyProgram>(tpOnOff, true);
    p->Caption = "Pump";
    p->Events.Activate = guids[2];
    p->Events.Deactivate = "{DELETED}";
    list.push_back({"Pump", std::move(p)});
    ASSERT_TRUE(TimeProg_SaveAllCaption(Project, &list, true));
  }
  Ini = std::make_unique<TMemIniFile>(Project);
  M.Setup(Ini.get(), "", TimeProgAllKinds, 1);
  EXPECT_TRUE(M.EventsLoaded);
  const TEventChoice& on = M.Choices[tpeActivate];
  // The empty entry at index 0, then "Lights" and "Night".
  ASSERT_EQ(on.Entries.size(), 3u);
  EXPECT_EQ(on.Entries[1].Caption, "Lights");
  EXPECT_EQ(on.Entries[on.Selected].Caption, "Night");
  const TEventChoice& off = M.Choices[tpeDeactivate];
  EXPECT_EQ(off.Entries[off.Selected].Caption, kUnknownEventCaption);

  // choosing on one side stores both, the missing GUID included
  M.ChooseEvent(tpeActivate, 1);
  EXPECT_EQ(M.FocusedProgram()->Events.Activate, guids[0]);
  EXPECT_EQ(M.FocusedProgram()->Events.Deactivate, "{DELETED}");
  EXPECT_TRUE(M.Modified);
  // Index 0 is the empty entry, so this is how the user gets rid of a missing event.
  M.ChooseEvent(tpeDeactivate, 0);
  EXPECT_EQ(M.FocusedProgram()->Events.Deactivate, "");

  // a new program fires nothing yet
  ASSERT_TRUE(M.Add());
  EXPECT_EQ(M.Choices[tpeActivate].Selected, 0);
  EXPECT_EQ(M.Choices[tpeDeactivate].Selected, 0);
}

TEST_F(ProgramManagerFixture, EventButtonWithoutAnEventMakesATimeEventNamedAfterSideAndProgram) {
  // With saved set, the manager stores the event and selects it; without, it drops the event and
  // answers with nothing.
  const struct {
    bool saved;
    const char* shown;  // caption of the deactivation choice afterwards
  } cases[] = {{true, "Off :: Pump"}, {false, kUnknownEventCaption}};
  int n = 0;
  for (const auto& c : cases) {
    Open("tpm_event_button_" + std::to_string(n++), {{"Pump", tpOnOff}});
    std::string newGuid;
    // The program has no event on this side, so a new one is passed in, named from the given label
    // and the program: "Off" and "Pump" give "Off :: Pump".
    M.RunEventButton(tpeDeactivate, "Off", [&](std::unique_ptr<TMasterEventList> event, const std::string& select) {
      EXPECT_TRUE(event);
      // EXPECT_TRUE goes on after a failure, so this keeps the lines below from using an empty
      // pointer.
      if (!event) return TEventButtonAnswer{};
      newGuid = event->GUID;
      EXPECT_EQ(select, newGuid);
      EXPECT_EQ(event->GroupMask, 0x80u);
      EXPECT_EQ(event->Caption, "Off :: Pump");
      if (!c.saved) return TEventButtonAnswer{};
      TEventList events;
      events.push_back(std::move(event));
      EXPECT_TRUE(MasterEvent_SaveAllToFile(&events, Project, false));
      return TEventButtonAnswer{true, newGuid};
    });
    // The program gets the new GUID whether or not the event was saved; only the caption in the
    // choice differs.
    EXPECT_EQ(M.FocusedProgram()->Events.Deactivate, newGuid) << c.saved;
    EXPECT_EQ(M.FocusedProgram()->Events.Activate, "") << c.saved;
    const TEventChoice& off = M.Choices[tpeDeactivate];
    EXPECT_EQ(off.Entries[off.Selected].Caption, c.shown);
    EXPECT_EQ(off.SelectedGUID(), newGuid);
    EXPECT_TRUE(M.Modified);
  }
}

TEST_F(ProgramManagerFixture, EventButtonOnAChosenEventSelectsWhatTheManagerSelected) {
  Project = TestProject("tpm_event_other");
  std::vector<std::string> guids;
  WriteEvents(Project, {{"Day", ehTime}, {"Night", ehTime}}, &guids);
  WritePrograms(Project, {{"Hall", tpOnOff}});
  Ini = std::make_unique<TMemIniFile>(Project);
  M.Setup(Ini.get(), "", TimeProgAllKinds, 1);
  // Entry 0 is the empty one, so 1 is "Day" with guids[0].
  M.ChooseEvent(tpeActivate, 1);
  // An event is already chosen, so nothing new is made: the callback gets an empty pointer and the
  // current GUID. It answers with the other event, and both the choice and the program must
  // follow.
  M.RunEventButton(tpeActivate, "On", [&](std::unique_ptr<TMasterEventList> event, const std::string& select) {
    EXPECT_FALSE(event);
    EXPECT_EQ(select, guids[0]);
    return TEventButtonAnswer{true, guids[1]};
  });
  // what the choice shows is what the program fires
  EXPECT_EQ(M.Choices[tpeActivate].SelectedGUID(), guids[1]);
  EXPECT_EQ(M.FocusedProgram()->Events.Activate, guids[1]);
}

}  // namespace
