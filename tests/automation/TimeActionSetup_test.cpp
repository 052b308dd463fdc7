/*
 * Runs the time action setup against real project files: actions are written to a side file,
 * loaded by Setup, changed in memory through the rows, and written back by CloseQuery. The tests
 * read the file again to tell what was saved from what only changed in the window. Questions to
 * the user are passed in as callbacks, so each test gives the answer itself and can count how
 * often it was asked. CloseQuery takes ok by reference: true on entry stands for the OK button,
 * false for the close box, and a failed write turns it back to false.
 */
#include "automation/TimeActionSetup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "AutomationTestFiles.h"
#include "common/Functions.h"
#include "platform/IniFile.h"

namespace {

// Returns nothing because ASSERT_TRUE leaves the function with a plain return; a failed save is
// recorded but does not stop the caller.
void WriteActions(const std::string& project, std::vector<std::unique_ptr<TTimeAction>> actions) {
  TTimeActionList list;
  for (auto& a : actions) {
    std::string caption = a->Caption;
    list.push_back({caption, std::move(a)});
  }
  ASSERT_TRUE(TimeAction_SaveAllCaption(project, &list, true));
}

std::unique_ptr<TTimeAction> Action(const std::string& caption, int32_t kind, uint32_t mask = 0) {
  auto a = std::make_unique<TTimeAction>(true);
  a->Caption = caption;
  a->Kind = kind;
  a->DayMask = mask;
  return a;
}

struct SetupFixture : ::testing::Test {
  std::string Project;
  // Setup receives this as a raw pointer. Declared before S, it is destroyed after it.
  std::unique_ptr<TMemIniFile> Ini;
  TTimeActionSetup S;

  // The side file has to be written before Setup, which loads the rows from it. With no actions no
  // file is written at all, which the empty project test relies on.
  void Open(const std::string& dir, std::vector<std::unique_ptr<TTimeAction>> actions, int level = 1) {
    Project = TestProject(dir);
    if (!actions.empty()) WriteActions(Project, std::move(actions));
    Ini = std::make_unique<TMemIniFile>(Project);
    S.Setup(Ini.get(), level);
  }
  // Loads a separate list from disk, so edits still held in S.Rows don't show up here.
  std::vector<std::string> Saved() const {
    TTimeActionList list;
    TimeAction_LoadAllCaption(Project, &list, "");
    std::vector<std::string> out;
    for (const auto& item : list) out.push_back(item.Caption);
    return out;
  }
};

TEST_F(SetupFixture, ThirtyTwoActionsRefuseAnAddTillOneIsDeleted) {
  std::vector<std::unique_ptr<TTimeAction>> actions;
  for (int i = 0; i < 32; ++i) actions.push_back(Action("a" + std::to_string(i), takWeekly));
  Open("ta_full", std::move(actions));
  ASSERT_EQ(S.Rows.size(), 32u);
  EXPECT_FALSE(S.CanAdd());
  // A refused add must leave Modified clear, otherwise closing would ask about a change that never
  // happened.
  EXPECT_FALSE(S.Add());
  EXPECT_FALSE(S.Modified);
  // The callback is the user's answer to the delete question; true lets the row go and makes room
  // for one add, back to 32.
  EXPECT_TRUE(S.DeleteFocused([] { return true; }));
  EXPECT_TRUE(S.CanAdd());
  EXPECT_TRUE(S.Add());
  EXPECT_EQ(S.Rows.size(), 32u);
}

TEST_F(SetupFixture, DeleteAsksFirstAndLevelZeroMayNotDelete) {
  std::vector<std::unique_ptr<TTimeAction>> actions;
  actions.push_back(Action("one", takWeekly));
  Open("ta_delete", std::move(actions), 0);
  EXPECT_FALSE(S.CanDeleteAndStyle());
  // The answer is yes, but access level 0 refuses the delete anyway.
  EXPECT_FALSE(S.DeleteFocused([] { return true; }));
  S.AccessLevel = 2;
  EXPECT_FALSE(S.DeleteFocused([] { return false; }));
  EXPECT_EQ(S.Rows.size(), 1u);
  EXPECT_FALSE(S.Modified);
  EXPECT_TRUE(S.DeleteFocused([] { return true; }));
  // The last row is gone, so there is nothing left for the panel to show.
  EXPECT_FALSE(S.PanelVisible());
}

TEST_F(SetupFixture, EditsGoIntoEverySelectedRowAndTheNameIntoTheFocused) {
  std::vector<std::unique_ptr<TTimeAction>> actions;
  actions.push_back(Action("weekly", takWeekly, 0x01));
  actions.push_back(Action("monthly", takMonthly, 0x10));
  actions.push_back(Action("yearly", takYearly, 0));
  actions.push_back(Action("untouched", takWeekly, 0));
  Open("ta_multi", std::move(actions));
  // Row 0 is not selected here but still takes the edit below, as it is selected from opening; row
  // 3 is the one left out.
  S.SetSelected(1, true);
  S.SetSelected(2, true);
  S.Focus(1);
  // Day 2 is switched on as bit 1 << 2 = 0x04 and added to each row's own mask: 0x01 becomes 0x05,
  // 0x10 becomes 0x14 and 0 becomes 0x04. The masks are not replaced by that of the focused row.
  S.Store({TTimeActionField::DayOfWeek, "", 2, 1, "renamed"});
  EXPECT_EQ(S.Rows[0].Action->DayMask, 0x05u);
  EXPECT_EQ(S.Rows[1].Action->DayMask, 0x14u);
  EXPECT_EQ(S.Rows[2].Action->DayMask, 0x04u);
  EXPECT_EQ(S.Rows[3].Action->DayMask, 0x00u);
  EXPECT_EQ(S.Rows[0].Action->Caption, "weekly");
  EXPECT_EQ(S.Rows[1].Action->Caption, "renamed");
  EXPECT_EQ(S.Rows[2].Action->Caption, "yearly");
  EXPECT_TRUE(S.Rows[2].Changed);
  EXPECT_FALSE(S.Rows[3].Changed);
  EXPECT_TRUE(S.Modified);
  S.Store({TTimeActionField::ScadaName, "Ku-chyň 1", 0, 0, "renamed"});
  EXPECT_EQ(S.Rows[0].Action->ScadaName, MakeIdentifier("Ku-chyň 1"));
}

// One typed text with the text expected back and the milliseconds expected in the action.
struct TimeTextCase {
  const char* typed;
  const char* shown;
  bool clamped;
  int selectStart;
  uint32_t stored;
};

// Hours are held at 23, minutes and seconds at 59, each by itself: 25:10:10.000 becomes
// 23:10:10.000, or 82800 + 600 + 10 = 83410 s. A part that is no number stays in the text but
// counts as 0, so xx:30:00.000 stores 1800000 ms.
TEST_F(SetupFixture, TimeTextsAreClampedAndStored) {
  const TimeTextCase cases[] = {
      {"25:61:70.500", "23:59:59.500", true, 7, 86'399'500},
      {"25:10:10.000", "23:10:10.000", true, 1, 83'410'000},
      {"10:75:00.000", "10:59:00.000", true, 2, 39'540'000},
      {"07:30:00.250", "07:30:00.250", false, 0, 27'000'250},
      {"xx:30:00.000", "xx:30:00.000", false, 0, 1'800'000},
  };
  std::vector<std::unique_ptr<TTimeAction>> actions;
  actions.push_back(Action("one", takWeekly));
  Open("ta_time", std::move(actions));
  for (const TimeTextCase& c : cases) {
    const TTimeTextFix fix = S.OnTimeChange(false, c.typed, "one");
    EXPECT_EQ(fix.Text, c.shown) << c.typed;
    EXPECT_EQ(fix.Clamped, c.clamped) << c.typed;
    // The cursor position has a meaning only when the text was changed; the 0 in the unclamped
    // cases is a filler.
    if (c.clamped) {
      EXPECT_EQ(fix.SelectStart, c.selectStart) << c.typed;
    }
    EXPECT_EQ(S.Rows[0].Action->Time, c.stored) << c.typed;
  }
  // The first argument picks the target: true stores into Spread, false into Time. 20 minutes are
  // 1200000 ms.
  S.OnTimeChange(true, "00:20:00.000", "one");
  EXPECT_EQ(S.Rows[0].Action->Spread, 1'200'000u);
}

TEST(TimeActionSetupKeys, ScadaNameTakesIdentifierCharactersAndControlKeys) {
  for (char32_t ch : {U'a', U'Z', U'5', U'_', U'\b', U'\r'}) EXPECT_TRUE(ScadaNameKeyAccepted(ch)) << int(ch);
  // U'ě' is a letter but not an ASCII one, so it is refused like the punctuation.
  for (char32_t ch : {U'-', U' ', U'.', U'ě', U'~'}) EXPECT_FALSE(ScadaNameKeyAccepted(ch)) << int(ch);
}

TEST_F(SetupFixture, EventButtonOnTheFirstEntryMakesATimeEventNamedAfterTheAction) {
  std::vector<std::unique_ptr<TTimeAction>> actions;
  actions.push_back(Action("Morning", takWeekly));
  Open("ta_event", std::move(actions));
  ASSERT_EQ(S.Choice.Selected, 0);
  std::string newGuid;
  uint32_t mask = 0;
  std::string caption;
  // The callback plays the event manager. It owns the new event and has to save it to the
  // project's file, since the choice can name the event afterwards only if it is found there.
  S.RunEventButton([&](std::unique_ptr<TMasterEventList> event, const std::string& select) {
    EXPECT_TRUE(event);
    // The GUID is copied before the event is moved into the list, after which the pointer is
    // empty.
    newGuid = event->GUID;
    mask = event->GroupMask;
    caption = event->Caption;
    EXPECT_EQ(select, newGuid);
    TEventList events;
    events.push_back(std::move(event));
    EXPECT_TRUE(MasterEvent_SaveAllToFile(&events, Project, false));
    return TEventButtonAnswer{true, newGuid};
  });
  EXPECT_EQ(mask, 0x80u);
  EXPECT_EQ(caption, "Morning");
  EXPECT_EQ(S.Rows[0].Action->Event, newGuid);
  EXPECT_EQ(S.Choice.SelectedGUID(), newGuid);
  EXPECT_EQ(S.Choice.Entries[S.Choice.Selected].Caption, "Morning");
  EXPECT_TRUE(S.Modified);
}

TEST_F(SetupFixture, AnEventDroppedByACancelledManagerStaysAsAMarkedEntry) {
  std::vector<std::unique_ptr<TTimeAction>> actions;
  actions.push_back(Action("Evening", takWeekly));
  Open("ta_event_cancel", std::move(actions));
  std::string newGuid;
  // The event is destroyed when the callback returns without saving it, and the default answer
  // reports no selection. The action keeps the GUID all the same, and the choice shows it under
  // the caption for unknown events.
  S.RunEventButton([&](std::unique_ptr<TMasterEventList> event, const std::string&) {
    newGuid = event->GUID;
    return TEventButtonAnswer{};
  });
  EXPECT_EQ(S.Rows[0].Action->Event, newGuid);
  EXPECT_EQ(S.Choice.SelectedGUID(), newGuid);
  EXPECT_EQ(S.Choice.Entries[S.Choice.Selected].Caption, kUnknownEventCaption);
}

TEST_F(SetupFixture, NoSideFileOpensEmptyAndOkWritesAnEmptyFile) {
  Open("ta_empty", {});
  EXPECT_TRUE(S.Rows.empty());
  EXPECT_FALSE(S.PanelVisible());
  EXPECT_TRUE(S.CanAdd());
  bool ok = true;
  std::string error;
  // Both callbacks are empty, so this path must get by without asking anything.
  EXPECT_TRUE(S.CloseQuery(ok, {}, {}, &error));
  EXPECT_TRUE(ok);
  struct stat st {};
  // stat returning 0 proves the file was created even though there was no action to put in it.
  EXPECT_EQ(stat(TimeAction_SideFileName(Project).c_str(), &st), 0);
  EXPECT_TRUE(Saved().empty());
}

struct CloseCase {
  TSaveAnswer answer;
  bool closes;
  bool saved;
};

TEST_F(SetupFixture, CloseBoxAfterAChangeAsks) {
  const CloseCase cases[] = {{TSaveAnswer::Cancel, false, false},
                             {TSaveAnswer::No, true, false},
                             {TSaveAnswer::Yes, true, true}};
  int n = 0;
  for (const CloseCase& c : cases) {
    std::vector<std::unique_ptr<TTimeAction>> actions;
    actions.push_back(Action("kept", takWeekly));
    // Each case gets its own folder, so the action saved by one answer can't be counted in the
    // next.
    Open("ta_close" + std::to_string(n++), std::move(actions));
    S.Add();
    int asked = 0;
    // Starts as false, as when the window is closed by its box; only then is the question due.
    bool ok = false;
    std::string error;
    EXPECT_EQ(S.CloseQuery(
                  ok,
                  [&] {
                    ++asked;
                    return c.answer;
                  },
                  {}, &error),
              c.closes);
    EXPECT_EQ(asked, 1);
    // The file had one action and the window has two after Add, so the count tells whether the new
    // one was written.
    EXPECT_EQ(Saved().size(), c.saved ? 2u : 1u);
  }
}

TEST_F(SetupFixture, AWriteThatFailsKeepsTheWindowAndNamesTheFile) {
  std::vector<std::unique_ptr<TTimeAction>> actions;
  actions.push_back(Action("kept", takWeekly));
  Open("ta_fail", std::move(actions));
  S.Add();
  const std::string side = TimeAction_SideFileName(Project);
  // a folder where the file should be: the rename over it fails
  ASSERT_EQ(std::remove(side.c_str()), 0);
  ASSERT_EQ(mkdir(side.c_str(), 0755), 0);
  bool ok = true;
  std::string error;
  EXPECT_FALSE(S.CloseQuery(ok, {}, {}, &error));
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find(side), std::string::npos) << error;
  // The added row is still in the window, so the user can try again after a failed write.
  EXPECT_EQ(S.Rows.size(), 2u);
  rmdir(side.c_str());
}

TEST_F(SetupFixture, AnUncleanFileIsWrittenOverOnlyAfterAYes) {
  Project = TestProject("ta_unclean");
  // Written as raw text because WriteActions would go through the normal save and could not
  // produce a file that Setup flags as unclean.
  PutFile(TimeAction_SideFileName(Project), "[TimeActions]\r\n  =x\r\nTimeAct0=TimeAct0\r\n[TimeAct0]\r\nTimeAct0=1;0\r\n");
  Ini = std::make_unique<TMemIniFile>(Project);
  S.Setup(Ini.get(), 1);
  ASSERT_TRUE(S.FileUnclean);
  const std::string before = FileText(TimeAction_SideFileName(Project));
  bool ok = true;
  // The third argument answers the question about overwriting. A no has to leave the file byte for
  // byte as it was, even though OK was pressed.
  EXPECT_FALSE(S.CloseQuery(ok, {}, [] { return false; }, nullptr));
  EXPECT_EQ(FileText(TimeAction_SideFileName(Project)), before);
  // CloseQuery may have changed ok, so it is set again before the second try.
  ok = true;
  EXPECT_TRUE(S.CloseQuery(ok, {}, [] { return true; }, nullptr));
  EXPECT_NE(FileText(TimeAction_SideFileName(Project)), before);
}

}  // namespace
