/*
 * Drives an events manager through whole sessions: set-up, edits and closing. A test may first put
 * an events file beside its project. Open then gives the manager stub callbacks for counting
 * memory and for questions, and Setup loads the project. Edits change the manager's owning list,
 * Events, and the row pointers, Rows, which must stay in one order. CloseQuery decides whether to
 * save, and the tests read the file back to compare it with what the manager held.
 */
#include "automation/EventsManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "AutomationTestFiles.h"
#include "automation/Gsm.h"
#include "platform/IniFile.h"

namespace {
// Holds letters as well as digits, so that a lookup in lower case differs from the stored
// spelling.
const char* const kGuidA = "{0A0A0A0A-1111-2222-3333-444444444444}";

// Param1 and TargetIO get fixed, recognisable values, which the copy test looks for in the
// duplicate. A test that needs other values overwrites them.
std::unique_ptr<TEventAction> Action(int code, int delay) {
  auto a = std::make_unique<TEventAction>();
  a->Code = code;
  a->Delay = delay;
  a->Param1 = 77;
  a->TargetIO = 0x1234;
  return a;
}

// The constructor flag is true just when no GUID is passed. A given GUID is assigned afterwards,
// so a test can fix an identity to search for, or give two events the same one.
std::unique_ptr<TMasterEventList> Event(const std::string& caption, const std::string& guid = {}) {
  auto e = std::make_unique<TMasterEventList>(guid.empty());
  if (!guid.empty()) e->GUID = guid;
  e->Caption = caption;
  return e;
}

// Takes the list by value, so callers move theirs in. The ASSERT needs a void function, and a
// failure here returns from this helper without stopping the calling test.
void WriteEvents(const std::string& project, TEventList events) { ASSERT_TRUE(MasterEvent_SaveAllToFile(&events, project, false)); }

// Loads the events file again instead of asking the manager, so the result shows what a save
// really wrote. Null entries are skipped.
std::vector<std::string> SavedCaptions(const std::string& project) {
  std::vector<std::string> out;
  for (const auto& e : MasterEvent_LoadAllFromFile(project, true))
    if (e) out.push_back(e->Caption);
  return out;
}

// Rows holds plain pointers to events owned by Events, and they are followed here without a null
// check.
std::vector<std::string> RowCaptions(const TEventsManager& m) {
  std::vector<std::string> out;
  for (const TMasterEventList* e : m.Rows) out.push_back(e->Caption);
  return out;
}

// Walks the owning list, where null entries are allowed for. Comparing the result with RowCaptions
// shows whether both orders still agree.
std::vector<std::string> ListCaptions(const TEventsManager& m) {
  std::vector<std::string> out;
  for (const auto& e : m.Events)
    if (e) out.push_back(e->Caption);
  return out;
}

// A manager over a project in a fresh folder, with a stub count that reports one figure.
struct ManagerFixture : ::testing::Test {
  // Path of the project INI. A test that needs files in place before loading sets it first, and
  // Open then leaves it alone.
  std::string Project;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;
  // Declared after Ini and Hardware, whose addresses Open hands to Setup, so that it is destroyed
  // before them.
  TEventsManager M;
  // Calls of the count stub so far. Setup already makes one, so tests of later edits compare
  // differences.
  int Counts = 0;
  // What the count stub returns. False also makes it leave a message.
  bool CountResult = true;
  // Keys of the questions put through AskYesNo, in order, including those answered with no.
  std::vector<std::string> Asked;
  bool Answer = true;

  // Ownership of newEvent passes on to Setup. The ASSERT at the end returns from Open alone, so
  // the test body goes on after a failed set-up.
  void Open(const std::string& dir, std::unique_ptr<TMasterEventList> newEvent = nullptr) {
    if (Project.empty()) Project = TestProject(dir);
    Ini = std::make_unique<TMemIniFile>(Project);
    // Must be in place before Setup, which counts once itself. The figure is posted before success
    // or failure is decided, so a failing count has already reported 12000 when it returns false.
    M.Count = [this](TEventsManager&, TMessageTarget* progress, std::vector<std::string>* messages) {
      ++Counts;
      progress->Post(WM_GEN_NOREM_USAGE, 12000, 0);
      if (!CountResult) messages->push_back("the count failed here");
      return CountResult;
    };
    M.AskYesNo = [this](const char* key, const char*) {
      Asked.emplace_back(key);
      return Answer;
    };
    TEventsManagerSetup s;
    s.ProjectIni = Ini.get();
    s.NewEvent = std::move(newEvent);
    s.Hardware = &Hardware;
    s.TimeProgramsFile = Project;
    // These three numbers come back in order as Usage.RamTotal, RemTotal and FbTotal.
    s.Map = {30000, 16382, 3000};
    ASSERT_TRUE(M.Setup(std::move(s)));
  }
  // Closes as if OK was pressed. The question callback is empty, because that path has to close
  // without asking whether to save. True needs both a closing window and an ok that is still true
  // afterwards.
  bool CloseOk() {
    bool ok = true;
    return M.CloseQuery(ok, false, {}, nullptr, nullptr) && ok;
  }
};
}  // namespace

TEST_F(ManagerFixture, WithoutASideFileTheListIsEmptyAndOkWritesTheNewEvents) {
  Open("em_nofile");
  EXPECT_TRUE(M.Rows.empty());
  EXPECT_FALSE(M.EventsFileUnreadable);
  EXPECT_EQ(M.Usage.RamTotal, 30000u);
  EXPECT_EQ(M.Usage.RemTotal, 16382u);
  EXPECT_EQ(M.Usage.FbTotal, 3000u);
  EXPECT_EQ(Counts, 1);  // the first count closes the set-up
  // The 12000 posted by the stub has arrived in Usage by the time Setup returns, without the test
  // passing on a message.
  EXPECT_EQ(M.Usage.RamUsed, 12000u);
  M.AddEvent(false);
  M.SetCaptionAndFlags("Hall light", false, false, false, false);
  EXPECT_TRUE(CloseOk());
  EXPECT_EQ(SavedCaptions(Project), (std::vector<std::string>{"Hall light"}));
}

TEST_F(ManagerFixture, AnEmptyCaptionIsNamedByItsListIndexAndSavedSo) {
  // Set before Open, so the events file written below lies beside the same project that Open
  // loads.
  Project = TestProject("em_empty");
  const std::string project = Project;
  TEventList events;
  for (const char* c : {"a", "b", "c", ""}) events.push_back(Event(c));
  WriteEvents(project, std::move(events));
  Open("em_empty");
  // The index counts from zero: the fourth event has index 3 and so becomes "event3".
  EXPECT_EQ(RowCaptions(M), (std::vector<std::string>{"a", "b", "c", "event3"}));
  EXPECT_TRUE(CloseOk());
  EXPECT_EQ(SavedCaptions(Project).back(), "event3");
}

TEST_F(ManagerFixture, SelectEventFindsAGuidInAnyCase) {
  Project = TestProject("em_select");
  const std::string project = Project;
  TEventList events;
  events.push_back(Event("first"));
  events.push_back(Event("second", kGuidA));
  WriteEvents(project, std::move(events));
  Open("em_select");
  std::string lower = kGuidA;
  // The cast to unsigned char is needed because tolower is undefined for negative char values
  // other than EOF.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // A hit returns the GUID in its stored spelling, not in the one searched for, and selects row 1.
  // An empty or unknown GUID returns an empty string.
  const struct {
    std::string guid;
    std::string result;
    int selected;
  } cases[] = {{lower, kGuidA, 1}, {"", "", -1}, {"{00000000-0000-0000-0000-000000000000}", "", -1}};
  for (const auto& c : cases) {
    // Reset before each lookup, so a selection left by the previous case can't pass for a result.
    M.Selected = -1;
    EXPECT_EQ(M.SelectEvent(c.guid), c.result) << c.guid;
    EXPECT_EQ(M.Selected, c.selected) << c.guid;
  }
}

TEST_F(ManagerFixture, ANewEventHandedToSetupIsLastSelectableAndModified) {
  Project = TestProject("em_new");
  const std::string project = Project;
  TEventList events;
  events.push_back(Event("old"));
  WriteEvents(project, std::move(events));
  auto fresh = Event("fresh", kGuidA);
  // Taken before the move, which leaves fresh empty. Finding this very pointer in Rows shows that
  // the object itself was adopted, not a copy of it.
  TMasterEventList* raw = fresh.get();
  Open("em_new", std::move(fresh));
  EXPECT_EQ(M.Rows.back(), raw);
  // Set although nothing was edited yet, since the file does not hold the new event.
  EXPECT_TRUE(M.Modified);
  EXPECT_EQ(M.SelectEvent(kGuidA), kGuidA);
  EXPECT_EQ(M.SelectedEvent(), raw);
}

TEST_F(ManagerFixture, ACopyTakesTheActionsButNotTheGroupsOrFlags) {
  Open("em_copy");
  M.AddEvent(false);
  // Stays valid when the next AddEvent enlarges the list, because the list owns events through
  // pointers and growing it does not move the events themselves.
  TMasterEventList* source = M.SelectedEvent();
  source->Caption = "Stairs";
  source->GroupMask = ehTime | ehAlarm;
  source->LogEvent = source->CanUseOnWWW = source->UseForScada = true;
  source->Actions.push_back(Action(5, 2500));
  // A null entry between two actions. The copy leaves it out, so three entries become two and the
  // action with code 7 moves from index 2 to index 1.
  source->Actions.push_back(nullptr);
  source->Actions.push_back(Action(7, 0));
  M.AddEvent(true);
  const TMasterEventList* copy = M.SelectedEvent();
  ASSERT_NE(copy, source);
  EXPECT_EQ(copy->Caption, "copy of :: Stairs");
  EXPECT_NE(copy->GUID, source->GUID);
  EXPECT_FALSE(copy->GUID.empty());
  // The source had ehTime and ehAlarm, yet the copy starts with ehUser alone, and its three flags
  // are off.
  EXPECT_EQ(copy->GroupMask, static_cast<uint32_t>(ehUser));
  EXPECT_FALSE(copy->LogEvent || copy->CanUseOnWWW || copy->UseForScada);
  ASSERT_EQ(copy->Actions.size(), 2u);
  EXPECT_EQ(copy->Actions[0]->Delay, 2500);
  EXPECT_EQ(copy->Actions[0]->Param1, 77);
  EXPECT_EQ(copy->Actions[0]->TargetIO, 0x1234);
  EXPECT_EQ(copy->Actions[1]->Code, 7);
  // The actions are duplicated, not shared, so editing the copy can't change the source.
  EXPECT_NE(copy->Actions[0].get(), source->Actions[0].get());

  // With nothing selected there is no source to copy, and the same call gives a plain new event.
  M.Select(-1);
  M.AddEvent(true);
  EXPECT_EQ(M.SelectedEvent()->Caption, "new event");
  EXPECT_TRUE(M.SelectedEvent()->Actions.empty());
}

TEST_F(ManagerFixture, GroupBitsToggleByExclusiveOrOnlyWithAnEvent) {
  Open("em_groups");
  // No event exists yet, so the toggle has nothing to act on and must not mark the project as
  // modified.
  M.ToggleGroupBit(ehTime);
  EXPECT_FALSE(M.Modified);
  M.AddEvent(false);
  // Cleared after the add, so that the final check can be met by the toggles alone.
  M.Modified = false;
  for (const TEventGroupInfo& g : EventGroupTable()) {
    const uint32_t before = M.SelectedEvent()->GroupMask;
    M.ToggleGroupBit(g.Bit);
    EXPECT_EQ(M.SelectedEvent()->GroupMask, before ^ g.Bit) << g.Key;
  }
  // A new event starts with ehUser. Flipping every table bit once clears that bit and sets the
  // others within 0xFF.
  EXPECT_EQ(M.SelectedEvent()->GroupMask, 0xFFu ^ ehUser);
  EXPECT_TRUE(M.Modified);
}

TEST_F(ManagerFixture, MovesKeepTreeAndListInOneOrderAndOkWritesIt) {
  Project = TestProject("em_move");
  const std::string project = Project;
  TEventList events;
  for (const char* c : {"one", "two", "three"}) events.push_back(Event(c));
  WriteEvents(project, std::move(events));
  Open("em_move");
  // The cases build on one another. The first two try to leave the list at either end and change
  // nothing. Then "one" swaps with "two", and from that order row 2 moves up, giving two, three,
  // one.
  const struct {
    int row, step;
    bool moved;
    std::vector<std::string> order;
  } cases[] = {
      {0, -1, false, {"one", "two", "three"}},
      {2, +1, false, {"one", "two", "three"}},
      {0, +1, true, {"two", "one", "three"}},
      {2, -1, true, {"two", "three", "one"}},
  };
  for (const auto& c : cases) {
    M.Select(c.row);
    EXPECT_EQ(M.MoveSelected(c.step), c.moved);
    EXPECT_EQ(RowCaptions(M), c.order);
    EXPECT_EQ(ListCaptions(M), c.order);
    if (c.moved) {
      // The selection goes with the moved event: row 2 moved by -1 ends selected at row 1.
      EXPECT_EQ(M.Selected, c.row + c.step);
    }
  }
  EXPECT_TRUE(M.Modified);
  EXPECT_TRUE(CloseOk());
  EXPECT_EQ(SavedCaptions(Project), (std::vector<std::string>{"two", "three", "one"}));
}

TEST_F(ManagerFixture, TwoEventsWithOneGuidMoveAsTheVeryEntries) {
  Open("em_twin");
  for (const char* c : {"x", "twin 1", "twin 2"}) M.Events.push_back(Event(c, kGuidA));
  // All three were made with kGuidA. The first gets another GUID, which leaves two twins at
  // indexes 1 and 2.
  M.Events[0]->GUID = "{11111111-1111-1111-1111-111111111111}";
  // The events were pushed straight into the list, past the manager, so the rows have to be
  // rebuilt to point at them.
  M.Rows.clear();
  for (auto& e : M.Events) M.Rows.push_back(e.get());
  M.Select(2);
  // The move has to identify the event by its pointer. A search by GUID for "twin 2" would stop at
  // "twin 1", and list and rows would fall out of step.
  ASSERT_TRUE(M.MoveSelected(-1));
  EXPECT_EQ(RowCaptions(M), (std::vector<std::string>{"x", "twin 2", "twin 1"}));
  EXPECT_EQ(ListCaptions(M), RowCaptions(M));
  ASSERT_TRUE(CloseOk());
  EXPECT_EQ(SavedCaptions(Project), (std::vector<std::string>{"x", "twin 2", "twin 1"}));
}

TEST_F(ManagerFixture, SortIgnoresLetterCase) {
  Open("em_sort");
  // A plain byte comparison would put "Beta" first, since capital letters come before small ones
  // in ASCII. The last event added, "alpha", is the selected one.
  for (const char* c : {"gamma", "Beta", "alpha"}) {
    M.AddEvent(false);
    M.SelectedEvent()->Caption = c;
  }
  M.Modified = false;
  M.Sort();
  EXPECT_EQ(RowCaptions(M), (std::vector<std::string>{"alpha", "Beta", "gamma"}));
  EXPECT_EQ(ListCaptions(M), RowCaptions(M));
  EXPECT_EQ(M.SelectedEvent()->Caption, "alpha");  // the selection follows its event
  EXPECT_TRUE(M.Modified);
}

TEST_F(ManagerFixture, DeleteOneAsksAndOnlyYesRemovesEventAndRow) {
  Open("em_delete");
  for (const char* c : {"keep", "drop"}) {
    M.AddEvent(false);
    M.SelectedEvent()->Caption = c;
  }
  // The selected event is the one added last, "drop". Refusing leaves both the row and the event
  // in place.
  Answer = false;
  EXPECT_FALSE(M.DeleteSelected());
  EXPECT_EQ(RowCaptions(M), (std::vector<std::string>{"keep", "drop"}));
  EXPECT_EQ(M.Events.size(), 2u);
  Answer = true;
  EXPECT_TRUE(M.DeleteSelected());
  EXPECT_EQ(RowCaptions(M), (std::vector<std::string>{"keep"}));
  EXPECT_EQ(ListCaptions(M), (std::vector<std::string>{"keep"}));
  // The deleted row 1 was the last, so the selection falls back to the remaining row 0.
  EXPECT_EQ(M.Selected, 0);
  EXPECT_EQ(Asked, (std::vector<std::string>{"textMSG_DeleteEventsConfirm", "textMSG_DeleteEventsConfirm"}));
}

TEST_F(ManagerFixture, DeleteAllAsksFirst) {
  Open("em_delete_all");
  M.AddEvent(false);
  M.AddEvent(false);
  Answer = false;
  EXPECT_FALSE(M.DeleteAll());
  EXPECT_EQ(M.Rows.size(), 2u);
  Answer = true;
  EXPECT_TRUE(M.DeleteAll());
  EXPECT_TRUE(M.Rows.empty());
  EXPECT_TRUE(M.Events.empty());
  // No row is left to select, which is shown by -1.
  EXPECT_EQ(M.Selected, -1);
  EXPECT_EQ(Asked, (std::vector<std::string>{"textMSG_DeleteAllEventsConfirm", "textMSG_DeleteAllEventsConfirm"}));
}

TEST_F(ManagerFixture, OnlyEditsThatChangeTheProgramRecount) {
  // The recounting call of SetCaptionAndFlags passes true as its last argument, while the caption
  // case passes false. Adding, copying, moving and sorting must not cost a count.
  const struct {
    const char* command;
    std::function<void(TEventsManager&)> run;
    bool recounts;
  } cases[] = {
      {"check box", [](TEventsManager& m) { m.SetCaptionAndFlags("e", true, false, false, true); }, true},
      {"delete one", [](TEventsManager& m) { m.DeleteSelected(); }, true},
      {"delete all", [](TEventsManager& m) { m.DeleteAll(); }, true},
      {"hidden logging", [](TEventsManager& m) { m.SetLogging(true); }, true},
      {"hidden clear", [](TEventsManager& m) { m.ClearSelectedActions(); }, true},
      {"caption", [](TEventsManager& m) { m.SetCaptionAndFlags("renamed", false, false, false, false); }, false},
      {"group bit", [](TEventsManager& m) { m.ToggleGroupBit(ehTime); }, false},
      {"add", [](TEventsManager& m) { m.AddEvent(false); }, false},
      {"copy", [](TEventsManager& m) { m.AddEvent(true); }, false},
      {"move", [](TEventsManager& m) { m.MoveSelected(-1); }, false},
      {"sort", [](TEventsManager& m) { m.Sort(); }, false},
  };
  Open("em_recount");
  for (const auto& c : cases) {
    // Two new events per case give the deletes a target and the move a row above the selected one.
    // Events left by earlier cases do no harm, because the count is compared with a figure read
    // after these adds.
    M.AddEvent(false);
    M.AddEvent(false);
    const int before = Counts;
    c.run(M);
    EXPECT_EQ(Counts - before, c.recounts ? 1 : 0) << c.command;
  }
}

TEST_F(ManagerFixture, AFailedCountDropsItsFiguresAndTheNextEditCountsAgain) {
  Open("em_count_failed");
  TDirectMessageTarget window;
  // With a target set, usage figures travel as posted messages, and Usage changes when the test
  // hands them to HandleUsageMessage.
  M.UsageTarget = &window;
  // A marker that differs from the stub's 12000, so the last check proves that the posted message
  // was applied.
  M.Usage.RamUsed = 5;
  M.AddEvent(false);
  CountResult = false;
  M.SetCaptionAndFlags("e", true, false, false, true);
  EXPECT_TRUE(M.Usage.CountFailed());
  EXPECT_EQ(M.Usage.FailReason(), "the count failed here");
  // The stub did post 12000 before it failed, but that figure must not get through to the window.
  EXPECT_TRUE(window.TakePosted().empty());
  CountResult = true;
  M.SetCaptionAndFlags("e", false, false, false, true);
  EXPECT_FALSE(M.Usage.CountFailed());
  auto posted = window.TakePosted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_TRUE(M.HandleUsageMessage(posted.front()));
  EXPECT_EQ(M.Usage.RamUsed, 12000u);
}

TEST_F(ManagerFixture, CloseQueryAnswersAndModes) {
  // For the cases that must not ask, the answer is chosen to spoil the result if it were used:
  // Cancel would keep the window open, and Yes at a trade fair would save.
  const struct {
    const char* name;
    bool ok, modified, tradeFair;
    TEventsManagerAnswer answer;
    bool closes, saved, asked;
  } cases[] = {
      {"OK never asks", true, true, false, TEventsManagerAnswer::Cancel, true, true, false},
      {"unmodified closes unasked", false, false, false, TEventsManagerAnswer::Cancel, true, false, false},
      {"trade fair closes unasked", false, true, true, TEventsManagerAnswer::Yes, true, false, false},
      {"Yes saves", false, true, false, TEventsManagerAnswer::Yes, true, true, true},
      {"No discards", false, true, false, TEventsManagerAnswer::No, true, false, true},
      {"Cancel keeps", false, true, false, TEventsManagerAnswer::Cancel, false, false, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    TEventsManager m;
    // A folder of its own for each case, because the presence of the events file tells whether
    // that case saved.
    const std::string project = TestProject("em_close_" + std::to_string(n++));
    TMemIniFile ini(project);
    TEventsManagerSetup s;
    s.ProjectIni = &ini;
    ASSERT_TRUE(m.Setup(std::move(s)));
    m.AddEvent(false);
    // Overrides whatever AddEvent left there, so the case alone decides whether there are changes.
    m.Modified = c.modified;
    bool asked = false;
    bool ok = c.ok;
    const bool closes = m.CloseQuery(
        ok, c.tradeFair,
        [&] {
          asked = true;
          return c.answer;
        },
        nullptr, nullptr);
    EXPECT_EQ(closes, c.closes) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
    // ok works in both directions: it enters as the button pressed and leaves as whether the
    // project was saved, so answering Yes turns false into true.
    EXPECT_EQ(ok, c.saved) << c.name;
    EXPECT_EQ(FileExists(MasterEvent_FileName(project)), c.saved) << c.name;
    if (!c.closes) {
      EXPECT_EQ(m.Rows.size(), 1u) << c.name;
    }
  }
}

TEST_F(ManagerFixture, AFailedSaveNamesTheFileAndKeepsTheWindowWithItsEdits) {
  Open("em_save_fails");
  M.AddEvent(false);
  // A folder where the events file should be: the rename over it fails.
  ASSERT_EQ(mkdir(MasterEvent_FileName(Project).c_str(), 0755), 0);
  bool ok = true;
  std::string error;
  // The failure clears ok, keeps the window open and puts the file's path into the error text.
  EXPECT_FALSE(M.CloseQuery(ok, false, {}, nullptr, &error));
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find(MasterEvent_FileName(Project)), std::string::npos) << error;
  EXPECT_EQ(M.Rows.size(), 1u);
}

TEST_F(ManagerFixture, AnUnreadableEventsFileIsOnlyWrittenOverWhenTheUserSaysYes) {
  Project = TestProject("em_unreadable");
  const std::string project = Project;
  const std::string file = MasterEvent_FileName(project);
  // The length is given because the text contains a zero byte, where a string built from the bare
  // literal would end.
  const std::string damaged("[EVENT0\x01\x00 broken", 16);
  PutFile(file, damaged);
  Open("em_unreadable");
  // The damaged file does not make Setup fail. It raises this flag, which later leads to the
  // overwrite question.
  ASSERT_TRUE(M.EventsFileUnreadable);
  M.AddEvent(false);
  Answer = false;
  bool ok = true;
  EXPECT_FALSE(M.CloseQuery(ok, false, {}, nullptr, nullptr));
  // Refusing must leave the damaged file as it was, byte for byte.
  EXPECT_EQ(FileText(file), damaged);
  EXPECT_EQ(Asked.back(), "textMSG_EventsFileOverwriteConfirm");
  Answer = true;
  // Set again, so the second attempt starts as an OK whatever the first one left in the variable.
  ok = true;
  EXPECT_TRUE(M.CloseQuery(ok, false, {}, nullptr, nullptr));
  EXPECT_EQ(SavedCaptions(Project), (std::vector<std::string>{"new event"}));
}

TEST_F(ManagerFixture, CallerTimeProgramsReplaceTheLoadedOnes) {
  Open("em_timeprograms");
  TTimeProgList mine;
  mine.push_back({"mine", nullptr});
  M.SetTimePrograms(&mine);
  // The manager takes the pointer, not a copy, so the caller's list must live as long as it is
  // used.
  EXPECT_EQ(M.TimePrograms, &mine);
}

TEST_F(ManagerFixture, RowMarksFollowTheFlags) {
  Open("em_marks");
  M.AddEvent(false);
  EXPECT_FALSE(M.HasLoggedEvent(0));
  EXPECT_FALSE(M.HasWebEvent(0));
  M.SetCaptionAndFlags("e", true, true, false, true);
  EXPECT_TRUE(M.HasLoggedEvent(0));
  EXPECT_TRUE(M.HasWebEvent(0));
  // Row 5 does not exist, and the answer is false rather than an access outside the list.
  EXPECT_FALSE(M.HasLoggedEvent(5));
}

TEST(EventsManagerGroupItems, MenuOrderAndBits) {
  // Menu order, which is not the order of the bits. Together the eight bits fill 0xFF without
  // overlap. Names are compared as spelled here.
  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {"mniSystem", 0x08}, {"mniTime", 0x80},    {"mniUser", 0x01},  {"mniAlarm", 0x04},
      {"mniImputs", 0x10}, {"mniOutputs", 0x20}, {"mniTamik", 0x02}, {"mniHeats", 0x40},
  };
  std::vector<std::pair<std::string, uint32_t>> items;
  for (const TEventGroupItem& i : EventsManagerGroupItems()) items.emplace_back(i.Name, i.Bit);
  EXPECT_EQ(items, expected);
}

TEST_F(ManagerFixture, DamagedGsmAndIrFilesOpenWithTheirReferencesKept) {
  Project = TestProject("em_damaged_side_files");
  TEventList events;
  events.push_back(Event("sms"));
  auto sms = Action(et_SMS_SEND, 0);
  // Replaces the 77 set by Action, which could be taken for an old list index. With -1 the two
  // text references alone name the phone number and the message.
  sms->Param1 = -1;
  sms->TelNumberID = "{PHONE}";
  sms->SMSID = "{TEXT}";
  events[0]->Actions.push_back(std::move(sms));
  WriteEvents(Project, std::move(events));
  // The explicit length keeps the leading zero bytes. Without it the string would be empty and the
  // file not damaged at all.
  PutFile(GSM_FileName(Project), std::string("\0\0garbage", 9));
  PutFile(IRCodes_FileName(Project), std::string("[IR\x01\x00", 5));
  Open("em_damaged_side_files");
  ASSERT_EQ(M.Rows.size(), 1u);
  const TEventAction& a = *M.Rows[0]->Actions[0];
  EXPECT_EQ(a.TelNumberID, "{PHONE}");
  EXPECT_EQ(a.SMSID, "{TEXT}");
  EXPECT_TRUE(M.IRCodeList.empty());
}

TEST_F(ManagerFixture, EachCountIsFramedByTheProfilerLinesAlsoWhenItFails) {
  // Created before Open, so that the count made during set-up is captured too.
  CapturedDebugLines debug;
  Open("em_profiler");
  CountResult = false;
  M.RecountMemoryUsed();
  std::vector<std::string> lines;
  for (const std::string& l : debug.Lines)
    if (l.find("TEventsManager::RecountMemoryUsed") != std::string::npos) lines.push_back(l);
  // Two counts with two lines each: the successful one in Setup and the failed one here. The loop
  // below reads lines in pairs and relies on this size.
  ASSERT_EQ(lines.size(), 4u);
  for (int i = 0; i < 4; i += 2) {
    EXPECT_EQ(lines[i], "{OXR} [PROFILER] START     TEventsManager::RecountMemoryUsed");
    // Compares just the beginning, since the rest of the line varies with the measured time.
    EXPECT_EQ(lines[i + 1].rfind("{OXR} [PROFILER] endtime   TEventsManager::RecountMemoryUsed   ", 0), 0u)
        << lines[i + 1];
  }
}
