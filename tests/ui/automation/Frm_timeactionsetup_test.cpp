/*
 * Tests the time action window over a project with one weekly and one monthly action. Open writes
 * the project, builds the window and sets it up, so it comes first in each test. Edits made in the
 * widgets are checked in the presenter's rows at once, while Saved reads the file to see what
 * closing kept. The events manager is replaced by a callback in Openers, and questions get
 * scripted answers.
 */
#include "BuiltInLanguage.h"
#include "ui/automation/Frm_timeactionsetup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "AutomationContext.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "lang/Fce_language.h"
#include "platform/IniFile.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "ui/forms/WindowOpeners.h"

namespace {

// A small project: a weekly and a monthly time action.
std::string SmallProject(const std::string& dir) {
  const std::string project = MakeTestDir(dir) + "/project.oxr";
  TTimeActionList list;
  // Two kinds, so that a change made to both rows at once also meets an action that is not weekly.
  for (auto [caption, kind] : {std::pair{"Morning", takWeekly}, std::pair{"Pay day", takMonthly}}) {
    auto a = std::make_unique<TTimeAction>(true);
    a->Caption = caption;
    a->Kind = kind;
    list.push_back({caption, std::move(a)});
  }
  EXPECT_TRUE(TimeAction_SaveAllCaption(project, &list, true));
  return project;
}


struct TimeActionForm : ::testing::Test {
  std::unique_ptr<TLanguage> Lang = BuiltInLanguage(1033);
  std::string Project;
  std::unique_ptr<TMemIniFile> Ini;
  TScriptedQuestions Questions;
  // The window gets its address, so a test can still fill in an opener after Open.
  TWindowOpeners Openers;
  std::unique_ptr<TfrmTimeActionSetup> Form;

  void Open(const std::string& dir, TLanguage* language = nullptr) {
    Project = SmallProject(dir);
    Ini = std::make_unique<TMemIniFile>(Project);
    Form = std::make_unique<TfrmTimeActionSetup>(nullptr,
                                                 AutomationContext(Questions, language ? language : Lang.get(), {}, &Openers));
    TWindowContext setup;
    setup.ProjectIni = Ini.get();
    setup.AccessLevel = alConfigurator;
    Form->Setup(setup);
  }
  // Loads the captions from the file, so actions that were only added in the window are not among
  // them.
  std::vector<std::string> Saved() const {
    TTimeActionList list;
    TimeAction_LoadAllCaption(Project, &list, "");
    std::vector<std::string> out;
    for (const auto& item : list) out.push_back(item.Caption);
    return out;
  }
  // The timer fires inside the modal loop; without an action that closes the window ShowModal
  // would not return.
  TModalResult Run(std::function<void()> action) {
    QTimer::singleShot(0, [action] { action(); });
    return Form->ShowModal();
  }
};

TEST_F(TimeActionForm, TickingADayGoesIntoBothSelectedRowsAndTheNameIntoTheFocused) {
  Open("fta_days");
  ASSERT_EQ(Form->lvSeznamAkci->count(), 2);
  // The form is not shown here, so visibility is asked relative to it; isVisible would be false.
  EXPECT_TRUE(Form->grpWeek->isVisibleTo(Form.get()));
  Form->lvSeznamAkci->selectAll();
  // Moves only the focus to row 0. A plain setCurrentRow would also drop the selection of row 1.
  Form->lvSeznamAkci->setCurrentRow(0, QItemSelectionModel::Current);
  Form->edtNazev->setText("Dawn");
  Form->chklstDayOfWeek->item(2)->setCheckState(Qt::Checked);
  // Item 2 of the day list is bit 2, 1 << 2 = 0x04, and it lands in the monthly action as well.
  EXPECT_EQ(Form->Presenter.Rows[0].Action->DayMask, 0x04u);
  EXPECT_EQ(Form->Presenter.Rows[1].Action->DayMask, 0x04u);
  // A name belongs to one action, so only the focused row takes it although both are selected.
  EXPECT_EQ(Form->lvSeznamAkci->item(0)->text(), "Dawn");
  EXPECT_EQ(Form->lvSeznamAkci->item(1)->text(), "Pay day");
}

TEST_F(TimeActionForm, EventButtonGivesTheManagerATimeEventNamedAfterTheAction) {
  Open("fta_event");
  std::optional<TNewEvent> given;
  std::string preselected;
  // Stands in for the manager: it records the request and answers as if the user had cancelled,
  // handing back the new event's GUID.
  Openers.OpenEventsManager = [&](QWidget*, const TEventsManagerRequest& request) {
    given = request.NewEvent;
    preselected = request.PreselectedGUID;
    return TEventsManagerResult{mrCancel, given ? given->GUID : std::string()};
  };
  Form->btnBinarAct_NoLang->click();
  ASSERT_TRUE(given);
  // The new event is also the preselected one, so the manager opens with it selected.
  EXPECT_EQ(preselected, given->GUID);
  EXPECT_EQ(given->GroupMask, 0x80u);
  EXPECT_EQ(given->Caption, "Morning");
  // The action takes the GUID from the result even though the result is mrCancel.
  EXPECT_EQ(Form->Presenter.Rows[0].Action->Event, given->GUID);
  // The callback saved no event, so the list has no caption for this GUID and shows the one for
  // unknown events.
  EXPECT_EQ(Form->cbbEventList->currentText(), kUnknownEventCaption);
}

// Each case adds a third action and closes twice: Cancel keeps the window open, then Yes leaves 3
// actions in the file and No leaves 2.
TEST_F(TimeActionForm, CloseBoxAnswers) {
  const struct {
    const char* answer;
    TModalResult result;
    std::size_t saved;
  } cases[] = {{"Yes", mrOk, 3}, {"No", mrCancel, 2}};
  int n = 0;
  for (const auto& c : cases) {
    Open("fta_close_" + std::to_string(n++));
    Form->btnAdd->click();
    Questions.Press(mrCancel).Press(c.result == mrOk ? mrYes : mrNo);
    const TModalResult result = Run([this] {
      Form->reject();
      EXPECT_TRUE(Form->isVisible());
      Form->reject();
    });
    EXPECT_EQ(result, c.result) << c.answer;
    EXPECT_EQ(Saved().size(), c.saved) << c.answer;
  }
}

// The time fields show their empty places as zeros; a typed zero is a digit like any other.
TEST_F(TimeActionForm, TypedTimesKeepTheirZerosAndReopenAsTyped) {
  Open("fta_zeros");
  // Shown because the keys below are typed into a field that has the focus.
  Form->show();
  Form->lvSeznamAkci->setCurrentRow(0);
  const struct {
    QLineEdit* edit;
    // Milliseconds: 7.5 h * 3600000 = 27000000, and 10 min 5.05 s = 600000 + 5050 = 605050.
    const char* typed;
    uint32_t ms;
  } cases[] = {{Form->medtTIME, "07:30:00.000", 27000000u}, {Form->medtRozptyl, "00:10:05.050", 605050u}};
  for (const auto& c : cases) {
    c.edit->setFocus();
    // Starts at the first place, so the typed characters fill the field from the left.
    QTest::keyClick(c.edit, Qt::Key_Home);
    QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(c.edit->displayText(), QString::fromLatin1(c.typed));
  }
  const TTimeAction* morning = Form->Presenter.Rows[0].Action.get();
  EXPECT_EQ(morning->Time, 27000000u);
  EXPECT_EQ(morning->Spread, 605050u);
  // Going to the other row and back makes the fields rebuild their text from the stored numbers,
  // so a lost zero would show.
  Form->lvSeznamAkci->setCurrentRow(1);
  Form->lvSeznamAkci->setCurrentRow(0);
  for (const auto& c : cases) EXPECT_EQ(c.edit->displayText(), QString::fromLatin1(c.typed));
  Form->hide();
}

TEST_F(TimeActionForm, PictureInCzechAtOneAndAHalfFont) {
  TFontScale scale(150);
  auto czech = BuiltInLanguage(1029);
  Open("fta_picture", czech.get());
  Form->show();
  // Lets the layout settle before the title and size are read.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(Form->grpStyl->title(), QString::fromUtf8("Typ události"));
  EXPECT_LE(Form->width(), 1024);
  EXPECT_LE(Form->height(), 768);
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmTimeActionSetup_cs_150").empty());
  Form->hide();
}

}  // namespace
