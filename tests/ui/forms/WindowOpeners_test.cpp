/*
 * Exercises the table of functions through which windows are opened by callers that do not know
 * them. A filled entry must get the caller's arguments and have its result passed back; an empty
 * one must lead to a message and a result meaning that nothing was chosen. The table is shared by
 * the whole program, so the fixture clears it around each test, and a message is caught only if
 * CaptureMessage was called before it.
 */
#include "ui/forms/WindowOpeners.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <optional>
#include <string>
#include <vector>

#include "Frm_TestModal.h"
#include "common/TextProvider.h"
#include "ui/forms/Frm_Dialogs.h"

namespace {

// Each test starts and ends with the program's openers empty, as they are before app/ fills them.
class WindowOpenersTest : public ::testing::Test {
 protected:
  void SetUp() override { WindowOpeners() = {}; }
  // The openers set by a test capture its local variables by reference, so they must not outlive
  // it.
  void TearDown() override { WindowOpeners() = {}; }
  // The text of the next message dialog, closed with its OK button.
  void CaptureMessage() {
    // Serves one dialog per call, so a test that expects another message has to call
    // CaptureMessage again. Shown keeps counting over all of them.
    WhenModal([this](QWidget* w) {
      ++Shown;
      if (auto* message = Child<QLabel>(w, "Message")) Message = message->text().toStdString();
      Title = w->windowTitle().toStdString();
      if (auto* ok = Child<QPushButton>(w, "OK")) ok->click();
    });
  }
  int Shown = 0;
  std::string Message;
  std::string Title;
};

}  // namespace

TEST_F(WindowOpenersTest, FilledOpenersAreCalledWithTheCallersArgumentsAndShowNoMessage) {
  QWidget owner;
  std::vector<QWidget*> owners;
  std::string preselected;
  std::optional<uint32_t> filter;
  int timeActions = 0;
  std::optional<TNewEvent> handed;
  std::string preselectedEvent;
  WindowOpeners().OpenEventsManager = [&](QWidget* o, const TEventsManagerRequest& request) {
    owners.push_back(o);
    // Copied on each call, so a later request without a new event resets it to empty.
    handed = request.NewEvent;
    preselectedEvent = request.PreselectedGUID;
    return TEventsManagerResult{mrOk, "{EVENT}"};
  };
  WindowOpeners().OpenWeekPrograms = [&](QWidget* o, const std::string& guid, std::optional<uint32_t> kind) {
    owners.push_back(o);
    preselected = guid;
    filter = kind;
    return TWeekProgramChoice{"{PROGRAM}", 1};
  };
  WindowOpeners().OpenTimeActions = [&](QWidget* o, const TTimeActionsRequest&) {
    owners.push_back(o);
    ++timeActions;
  };
  CaptureMessage();
  const TEventsManagerResult chosen = OpenEventsManager(&owner, nullptr, {.NewEvent = TNewEvent{"{NEW}", "Morning", 0x80}, .PreselectedGUID = "{NEW}"});
  EXPECT_EQ(chosen.Result, mrOk);
  EXPECT_EQ(chosen.GUID, "{EVENT}");
  ASSERT_TRUE(handed.has_value());
  EXPECT_EQ(handed->GUID, "{NEW}");
  EXPECT_EQ(handed->Caption, "Morning");
  EXPECT_EQ(handed->GroupMask, 0x80u);
  EXPECT_EQ(preselectedEvent, "{NEW}");
  const TWeekProgramChoice program = OpenWeekPrograms(&owner, "{OLD}", 1u, nullptr);
  EXPECT_EQ(program.GUID, "{PROGRAM}");
  EXPECT_EQ(program.Kind, 1u);
  EXPECT_EQ(preselected, "{OLD}");
  EXPECT_EQ(filter, std::optional<uint32_t>(1u));
  // An absent filter has to arrive as nullopt, not as kind 0 or the 1 left from the call before.
  EXPECT_EQ(OpenWeekPrograms(&owner, "", std::nullopt, nullptr).GUID, "{PROGRAM}");
  EXPECT_EQ(filter, std::nullopt);
  OpenTimeActions(&owner, nullptr);
  EXPECT_EQ(timeActions, 1);
  EXPECT_EQ(OpenEventsManager(&owner, nullptr).GUID, "{EVENT}");
  EXPECT_FALSE(handed.has_value());
  // Five calls in all, two for events, two for week programs and one for time actions, each with
  // the same owner.
  EXPECT_EQ(owners, (std::vector<QWidget*>(5, &owner)));
  EXPECT_EQ(Shown, 0);
  // The capture still waits; a message of the test's own serves it, so that it cannot take a later
  // test's dialog.
  if (Shown == 0) ShowMessageBox(nullptr, "served", false, nullptr);
  EXPECT_EQ(Message, "served");
}

TEST_F(WindowOpenersTest, AnEmptyOpenerSaysTheWindowIsNotAvailableAndNothingIsChosen) {
  QWidget owner;
  owner.setWindowTitle("IO configuration");
  CaptureMessage();
  const TEventsManagerResult none = OpenEventsManager(&owner, nullptr);
  EXPECT_EQ(none.Result, mrCancel);
  EXPECT_EQ(none.GUID, "");
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(Message, "This window is not available in this version.");
  EXPECT_EQ(Title, "IO configuration");

  CaptureMessage();
  const TWeekProgramChoice none2 = OpenWeekPrograms(&owner, "{OLD}", 0u, nullptr);
  EXPECT_EQ(none2.GUID, "");
  // 255 stands for no kind; the filter 0 that was passed in must not come back as if it had been
  // chosen.
  EXPECT_EQ(none2.Kind, 255u);
  EXPECT_EQ(Shown, 2);

  // The text is the language's shared text.
  TKeyTextProvider keys;
  CaptureMessage();
  OpenTimeActions(&owner, &keys);
  EXPECT_EQ(Shown, 3);
  EXPECT_EQ(Message, "textMSG_WindowNotAvailable");
}

TEST_F(WindowOpenersTest, OneFilledOpenerLeavesTheOthersNotAvailable) {
  WindowOpeners().OpenTimeActions = [](QWidget*, const TTimeActionsRequest&) {};
  CaptureMessage();
  EXPECT_EQ(OpenEventsManager(nullptr, nullptr).GUID, "");
  EXPECT_EQ(Shown, 1);
  // The capture was used up by the call before, so a message here would find nobody to close it;
  // the count must stay at 1.
  OpenTimeActions(nullptr, nullptr);
  EXPECT_EQ(Shown, 1);
}
