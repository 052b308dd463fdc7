/*
 * Drives the events manager window over real project files in test directories and checks its
 * rows, questions, saved files and painted pixels. The fixture's Open writes two events, puts a
 * counting stub and scripted answers in place and selects nothing, so it has to run before
 * anything touches Form. Edits then go through the window's own widgets or handlers, and the file
 * is read back to see what was saved. Count figures travel as posted messages and reach the usage
 * data only once the queue is pumped. The tests outside the fixture use the generator's own count,
 * the caller's request and the prepared first open.
 */
#include "AutomationContext.h"
#include "BuiltInLanguage.h"
#include "ui/automation/Frm_eventsmanager.h"
#include "ui/automation/EventsManagerFirstOpen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <cctype>
#include <cstdlib>

#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "automation/EventCommands.h"
#include "common/Globals.h"
#include "generator/run/GeneratorRun.h"
#include "lang/Fce_language.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tests/ui/forms/Frm_TestModal.h"

namespace {

// A small project: two events, one logged and on the web pages.
std::string SmallProject(const std::string& dir) {
  const std::string project = MakeTestDir(dir) + "/project.oxr";
  TEventList events;
  for (const char* caption : {"Hall light", "Stairs"}) {
    auto e = std::make_unique<TMasterEventList>(true);
    e->Caption = caption;
    events.push_back(std::move(e));
  }
  // Only the first event gets these flags, so the list test can expect a mark in row 0 and none in
  // row 1.
  events[0]->LogEvent = events[0]->CanUseOnWWW = true;
  EXPECT_TRUE(MasterEvent_SaveAllToFile(&events, project, false));
  return project;
}

// Lets posted messages and layout requests take effect before a test reads figures or sizes; the
// repeat gives events posted by the handlers a turn too.
void Pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The window over a small project, with a count that posts a scripted figure and records its runs.
struct FormFixture : ::testing::Test {
  // Declared before Form because members are destroyed in reverse order: the window goes before
  // the language it was given.
  std::unique_ptr<TLanguage> Lang = BuiltInLanguage(1033);
  std::string Project;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;
  TScriptedQuestions Questions;
  std::unique_ptr<TfrmEventsManager> Form;
  // Runs of the stub so far. Opening the window already makes one, and Open does not reset the
  // number.
  int Counts = 0;
  // Set to false before an edit to make the next count fail with a message.
  bool CountResult = true;
  uintptr_t RamFigure = 12000;

  // A null language means the fixture's English one. The stub must be in place before Setup, since
  // opening already counts once.
  void Open(const std::string& dir, TLanguage* language = nullptr, TProgramSwitches switches = {}) {
    Project = SmallProject(dir);
    Ini = std::make_unique<TMemIniFile>(Project);
    Form = std::make_unique<TfrmEventsManager>(nullptr, TEventsManagerMain{&Hardware, Project, nullptr},
                                               AutomationContext(Questions, language ? language : Lang.get(), switches));
    // The figures are posted, not returned, so Manager.Usage shows them only after Pump, while
    // Counts goes up at once.
    Form->Manager.Count = [this](TEventsManager&, TMessageTarget* progress, std::vector<std::string>* messages) {
      ++Counts;
      progress->Post(WM_GEN_NOREM_USAGE, RamFigure, 0);
      progress->Post(WM_GEN_CODE_USAGE, 0x1C40 + 0x100, 0x3000);
      if (!CountResult) messages->push_back("module list empty");
      return CountResult;
    };
    ASSERT_TRUE(Form->Setup(Ini.get()));
    // An empty GUID leaves no event selected, so the settings group stays hidden until a test
    // picks a row.
    Form->SelectEvent("");
  }
  // Reads the file again instead of asking the window, so unsaved edits do not show here.
  std::vector<std::string> SavedCaptions() {
    std::vector<std::string> out;
    for (const auto& e : MasterEvent_LoadAllFromFile(Project, false)) out.push_back(e->Caption);
    return out;
  }
  QString Row(int row) { return Form->tvSeznamUdalosti->model()->index(row, 0).data().toString(); }
  int Rows() { return Form->tvSeznamUdalosti->model()->rowCount(); }
  // Moves the current index instead of sending a mouse event; the window follows the change of the
  // current row.
  void ClickRow(int row) {
    Form->tvSeznamUdalosti->setCurrentIndex(Form->tvSeznamUdalosti->model()->index(row, 0));
  }
  // Shows the window modally and lets the action close it; the result.
  TModalResult Run(std::function<void()> action) {
    // Queued before ShowModal blocks, so the action runs inside the modal loop. It has to close
    // the window, or ShowModal does not return.
    QTimer::singleShot(0, [action] { action(); });
    return Form->ShowModal();
  }
};

}  // namespace

TEST_F(FormFixture, ListsTheEventsWithTheirMarksAndShowsTheSelected) {
  Open("fem_list");
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(Row(0), "Hall light");
  // Column 1 carries the mark as an icon, so it is read through the decoration role and not as
  // text.
  EXPECT_FALSE(Form->tvSeznamUdalosti->model()->index(0, 1).data(Qt::DecorationRole).isNull());
  EXPECT_TRUE(Form->tvSeznamUdalosti->model()->index(1, 1).data(Qt::DecorationRole).isNull());
  // The window is never shown in this test, so isVisible would be false either way; isHidden tells
  // whether the group itself was hidden.
  EXPECT_TRUE(Form->grpNastaveniUdalosti->isHidden());
  ClickRow(1);
  EXPECT_FALSE(Form->grpNastaveniUdalosti->isHidden());
  EXPECT_EQ(Form->edtEventName->text(), "Stairs");
  const std::string guid = Form->Manager.Rows[0]->GUID;
  // SelectEvent returns the GUID it selected, which lets a caller tell a hit from a miss.
  EXPECT_EQ(Form->SelectEvent(guid), guid);
  EXPECT_EQ(Form->tvSeznamUdalosti->currentIndex().row(), 0);
  EXPECT_TRUE(Form->chkUdalostLogovat->isChecked());
  EXPECT_FALSE(Form->Manager.Modified);  // showing an event is no edit
}

// The running total of counts is the thread of this test: 1 after opening, 2 after the SCADA tick,
// 3 after one deletion and 4 after deleting all.
TEST_F(FormFixture, CommandsRecountOnlyWhereTheProgramChanges) {
  Open("fem_commands");
  ASSERT_EQ(Counts, 1);
  ClickRow(0);
  Form->edtEventName->setText("Hall");
  // QLineEdit emits textEdited only for typing by the user, not for setText, so the signal is sent
  // by hand to reach the edit handler.
  emit Form->edtEventName->textEdited("Hall");
  EXPECT_EQ(Row(0), "Hall");
  EXPECT_EQ(Counts, 1);
  Form->chkUseEventForScada->click();
  EXPECT_EQ(Counts, 2);
  EXPECT_TRUE(Form->Manager.Rows[0]->UseForScada);
  Form->btnAddNewEvent->click();
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Row(2), "new event");
  EXPECT_EQ(Form->edtEventName->text(), "new event");
  // Moves the selected new event up one place, from row 2 to row 1, above Stairs.
  Form->OnMoveClick(-1);
  EXPECT_EQ(Row(1), "new event");
  // The order Hall, new event, Stairs has to survive the sort. A case-sensitive one would put
  // Stairs before the lower-case new event.
  Form->mniSortClick();
  EXPECT_EQ(Row(0), "Hall");
  EXPECT_EQ(Row(1), "new event");
  // Adding, moving and sorting have left the total at 2.
  EXPECT_EQ(Counts, 2);
  // The group submenu: checked from the mask, disabled without an event.
  Form->pmEventListMenu_NoLangPopup();
  EXPECT_TRUE(Form->mniEnlistment->isEnabled());
  EXPECT_TRUE(Form->GroupItems[2]->isChecked());  // mniUser
  EXPECT_FALSE(Form->GroupItems[1]->isChecked());
  Form->GroupItems[1]->trigger();  // mniTime
  // The trigger adds its bit to the mask and keeps the one already set, so an event can belong to
  // several groups.
  EXPECT_EQ(Form->Manager.SelectedEvent()->GroupMask, static_cast<uint32_t>(ehUser | ehTime));
  // Answers are queued before the command that asks. After No the row must still be there, and the
  // same command with Yes removes it.
  Questions.No();
  Form->mniDeleteEventsClick();
  EXPECT_EQ(Rows(), 3);
  Questions.Yes();
  Form->mniDeleteEventsClick();
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Counts, 3);
  Questions.Yes();
  Form->mniDeleteAllEventsClick();
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Counts, 4);
  EXPECT_TRUE(Form->grpNastaveniUdalosti->isHidden());
  // The submenu's state is worked out when the menu opens, so the handler has to run again after
  // the list was emptied.
  Form->pmEventListMenu_NoLangPopup();
  EXPECT_FALSE(Form->mniEnlistment->isEnabled());
  // A queued answer left over would mean that one of the deletions never asked.
  EXPECT_TRUE(Questions.AllAnswered());
}

TEST_F(FormFixture, OkWritesTheEventsInTheShownOrder) {
  Open("fem_ok");
  ClickRow(1);
  // Stairs goes from row 1 to row 0; the file must then list it first, which shows that OK saves
  // the order of the rows and not that of loading.
  Form->OnMoveClick(-1);
  EXPECT_EQ(Run([this] { Form->btnOK_GlobalLang->click(); }), mrOk);
  EXPECT_EQ(SavedCaptions(), (std::vector<std::string>{"Stairs", "Hall light"}));
}

// Both cases add a third event and close twice. After Yes the file holds 3 events, after No still
// the 2 it began with.
TEST_F(FormFixture, CloseAnswers) {
  const struct {
    const char* answer;
    TModalResult result;
    bool saved;
  } cases[] = {{"Yes", mrOk, true}, {"No", mrCancel, false}};
  int n = 0;
  for (const auto& c : cases) {
    // A directory of its own for each case, so that the first case's saved third event cannot
    // disturb the second one's numbers.
    Open("fem_close_" + std::to_string(n++));
    Form->btnAddNewEvent->click();
    // Cancel first: the window stays with its edits; then the answer of the case.
    Questions.Press(mrCancel).Press(c.result == mrOk ? mrYes : mrNo);
    const TModalResult result = Run([this] {
      Form->reject();
      // Still visible with three rows: Cancel stopped the closing and threw nothing away.
      EXPECT_TRUE(Form->isVisible());
      EXPECT_EQ(Rows(), 3);
      Form->reject();
    });
    EXPECT_EQ(result, c.result) << c.answer;
    EXPECT_EQ(SavedCaptions().size(), c.saved ? 3u : 2u) << c.answer;
  }
}

TEST_F(FormFixture, TradeFairModeClosesUnaskedAndUnsaved) {
  TProgramSwitches fair;
  fair.TradeFair = true;
  Open("fem_fair", nullptr, fair);
  // An unsaved event, which would bring up the question in normal mode, as in CloseAnswers.
  Form->btnAddNewEvent->click();
  const TModalResult result = Run([this] { Form->reject(); });
  EXPECT_EQ(result, mrCancel);
  // No answer was scripted, and none was needed: the edit is dropped and the file keeps its two
  // events.
  EXPECT_TRUE(Questions.Asked.empty());
  EXPECT_EQ(SavedCaptions().size(), 2u);
}

TEST_F(FormFixture, TheBarPaintsTheLevelAndAFailedCount) {
  Open("fem_bar");
  Pump();  // the first count's figures arrive through the queue
  EXPECT_EQ(Form->Manager.Usage.RamUsed, 12000u);
  // Rendered at a fixed size, so the pixel positions below do not depend on the window's layout or
  // font.
  const QImage bar = Form->pbMemory_NoLang->Render(QSize(489, 25));
  // 40 % of 489 is 195 px of blue; the text sits in the middle, away from these pixels.
  EXPECT_EQ(bar.pixelColor(0, 1), QColor(Qt::blue));
  // 12000 of 30000 on 489 px gives 195.6, cut to 195: columns 0 to 194 are blue and column 195 is
  // the first white one.
  EXPECT_EQ(bar.pixelColor(194, 1), QColor(Qt::blue));
  EXPECT_EQ(bar.pixelColor(195, 1), QColor(Qt::white));
  EXPECT_EQ(bar.pixelColor(488, 1), QColor(Qt::white));
  // Somewhere on the white part the letters show dark.
  bool letters = false;
  // The scan starts well to the right of the blue part, so a pixel that is not white can only come
  // from the text.
  for (int x = 245; x < 330 && !letters; ++x)
    for (int y = 0; y < 25 && !letters; ++y) letters = bar.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_TRUE(letters);

  // Changed before the click below, because the stub reads it at the moment of the recount.
  CountResult = false;
  Form->chkUdalostLogovat->setChecked(false);
  ClickRow(0);
  // Selecting row 0 has loaded the event's own setting, which is on, so this click turns logging
  // off and starts the count that fails.
  Form->chkUdalostLogovat->click();
  Pump();
  EXPECT_TRUE(Form->Manager.Usage.CountFailed());
  // The text the stub added to its messages is the reason shown to the user.
  EXPECT_EQ(Form->pbMemory_NoLang->toolTip(), "module list empty");
  const QImage failed = Form->pbMemory_NoLang->Render(QSize(489, 25));
  // After a failed count the far right end, white before, is light red.
  EXPECT_EQ(failed.pixelColor(488, 1), QColor(0xFF, 0x80, 0x80));
}

// At a 150 % font the window is never narrower than the action's settings need, which show only
// once an action is chosen, so that the right panel is not cut at the window's edge however
// narrow the user makes it. (The offscreen screen is narrower than 1024: the window is given the
// smallest size it may have on a 1024 x 768 screen.)
TEST_F(FormFixture, AtOneAndAHalfFontOnTheSmallestScreenTheRightPanelIsWhole) {
  // Set before Open, so that the window is built and laid out with the larger font.
  TFontScale scale(150);
  auto czech = BuiltInLanguage(1029);
  Open("fem_right_panel", czech.get());
  Form->show();
  Pump();
  // The larger of the layout's own minimum and 790 x 650, in each direction; the width has to fit
  // the 1024 px screen.
  const QSize smallest = Form->layout()->totalMinimumSize().expandedTo(QSize(790, 650));
  EXPECT_LE(smallest.width(), 1024);
  Form->resize(smallest.boundedTo(QSize(1024, 768)));
  Pump();
  // Selected only after the resize, so the settings must fit into a width fixed while they were
  // still hidden.
  ClickRow(0);
  Pump();
  ASSERT_TRUE(Form->grpNastaveniUdalosti->isVisible());
  EXPECT_LE(Form->pnlRight_NoLang->geometry().right(), Form->splSplitter_NoLang->width());
  EXPECT_GE(Form->grpNastaveniUdalosti->width(), Form->grpNastaveniUdalosti->minimumSizeHint().width());
  for (QWidget* w : Form->grpNastaveniUdalosti->findChildren<QWidget*>())
    if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w))) {
      // The smaller of the two hints is the limit, since a widget may accept less than its
      // preferred width. The object name tells which one failed.
      EXPECT_GE(w->width(), std::min(w->sizeHint().width(), w->minimumSizeHint().width())) << w->objectName().toStdString();
      // The right edge is mapped into window coordinates, because the widgets lie in nested
      // panels.
      EXPECT_LE(w->mapTo(Form.get(), QPoint(w->width(), 0)).x(), Form->width()) << w->objectName().toStdString();
    }
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmEventsManager_cs_150_1024").empty());
  Form->hide();
}

TEST_F(FormFixture, PicturesInCzechAtOneAndAHalfFont) {
  TFontScale scale(150);
  auto czech = BuiltInLanguage(1029);
  Open("fem_pictures", czech.get());
  Form->show();
  Pump();
  ClickRow(0);
  Pump();
  EXPECT_EQ(Form->grpNastaveniUdalosti->title(), QString::fromUtf8("Nastavení akce"));
  EXPECT_LE(Form->width(), 1024);
  EXPECT_LE(Form->height(), 768);
  // Here the full preferred width is asked for, so the Czech captions must fit without being
  // shortened.
  for (QWidget* w : std::initializer_list<QWidget*>{Form->chkUseEventForScada, Form->btnAddNewEvent, Form->btnAddCopyEvent})
    EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmEventsManager_cs_150").empty());
  Form->pbMemory_NoLang->Debug = true;
  // Paints at once instead of waiting for the queue, so the second picture has the debug form of
  // the bar.
  Form->pbMemory_NoLang->repaint();
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmEventsManager_cs_150_debug").empty());
  Form->hide();
}

// The only test here that compares the bar with figures from the generator itself; no stub
// replaces Manager.Count.
TEST(FrmEventsManager, TheGeneratorsCountingRunFillsTheBar) {
  auto lang = BuiltInLanguage(1033);
  const std::string project = SmallProject("fem_real_count");
  TMemIniFile ini(project);
  THardwareList hardware;
  // The system module's alarm groups take retentive bytes, so that both figures are counted.
  hardware.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, 0));
  hardware.push_back(std::make_unique<THardware_Module>(3119, 5, 1));
  TScriptedQuestions questions;
  TfrmEventsManager form(nullptr, TEventsManagerMain{&hardware, project, nullptr}, AutomationContext(questions, lang.get()));
  ASSERT_TRUE(form.Setup(&ini));
  Pump();
  const TMemoryUsage& usage = form.Manager.Usage;
  EXPECT_FALSE(usage.CountFailed()) << usage.FailReason();
  EXPECT_EQ(usage.RamTotal, 30000u);
  EXPECT_EQ(usage.RemTotal, 16382u);
  EXPECT_GE(usage.CodeEnd, kMemoryCodeBase);

  // The same counting run on its own: its non-retentive figure is the bar's RAM, its retentive one REM.
  TDirectMessageTarget wnd;
  TGeneratorOptions options;
  // Runs over the same ini, hardware and event list as the window's count, otherwise the figures
  // could not be compared.
  ASSERT_TRUE(GenerujSouborProNahraniDoPLC(&ini, nullptr, &wnd, &hardware, &form.Manager.Events, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, options));
  uintptr_t noRem = 0, rem = 0;
  for (const TMessage& m : wnd.TakePosted()) {
    if (m.Msg == WM_GEN_NOREM_USAGE) noRem = m.WParam;
    if (m.Msg == WM_GEN_REM_USAGE) rem = m.WParam;
  }
  // The two figures must differ and neither may be zero, or the comparisons below could pass with
  // RAM and REM swapped or never filled.
  ASSERT_GT(noRem, rem);
  ASSERT_GT(rem, 0u);
  EXPECT_EQ(usage.RamUsed, noRem);
  EXPECT_EQ(usage.RemUsed, rem);
  // A result of 0 from rfind with position 0 means that the text begins with the RAM figure; the
  // REM figure may stand anywhere after it.
  EXPECT_EQ(usage.Text(true).rfind("RAM = " + std::to_string(noRem) + " (", 0), 0u) << usage.Text(true);
  EXPECT_NE(usage.Text(true).find("REM = " + std::to_string(rem) + " ("), std::string::npos) << usage.Text(true);
}

// A caller's display: its group names and GSM numbers name the action targets, its set-ups are the
// manager's while it is shown, and its preselection is selected whatever its letter case.
TEST(FrmEventsManager, ADisplayTakesTheCallersListsSetUpsAndPreselection) {
  auto lang = BuiltInLanguage(1033);
  const std::string project = SmallProject("fem_request");
  TEventList events = MasterEvent_LoadAllFromFile(project, true);
  ASSERT_EQ(events.size(), 2u);
  auto group = std::make_unique<TEventAction>();
  group->Code = 514 | EventGroupFormBit;
  // Matches the number of the Kitchen group in the request below, from which column 1 gets its
  // name.
  group->TargetIO = 7;
  auto dial = std::make_unique<TEventAction>();
  dial->Code = et_GSM_DIAL;
  dial->Param1 = -1;
  // Points to the telephone number with the same GUID in the caller's GSM set-up, shown there as
  // Janitor.
  dial->TelNumberID = "{TEL}";
  events[1]->Actions.push_back(std::move(group));
  events[1]->Actions.push_back(std::move(dial));
  ASSERT_TRUE(MasterEvent_SaveAllToFile(&events, project, false));
  const std::string stairs = events[1]->GUID;
  std::string lower = stairs;
  // The cast keeps tolower within its valid range, as a negative char would be undefined
  // behaviour.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  TMemIniFile ini(project);
  THardwareList hardware;
  const TGroupList lighting = {{"Kitchen", 7}};
  TGSMSetup gsm;
  gsm.TelNumbers.emplace();
  auto number = std::make_unique<TTelNumber>(false);
  number->GUID = "{TEL}";
  number->Caption = "Janitor";
  gsm.TelNumbers->push_back(std::move(number));
  TAlarm_Setup alarm;
  TEventsManagerRequest request;
  request.PreselectedGUID = lower;
  request.ProjectIni = &ini;
  request.AlarmSetup = &alarm;
  request.GsmSetup = &gsm;
  request.LightingGroups = &lighting;

  bool seen = false;
  // Registered before ShowEventsManager blocks; it runs while the window is up and ends by
  // cancelling it. The seen flag proves that it ran.
  WhenModal([&](QWidget* w) {
    auto* form = qobject_cast<TfrmEventsManager*>(w);
    ASSERT_NE(form, nullptr);
    seen = true;
    // Addresses are compared, so the manager has to work on the caller's own objects and not on
    // copies.
    EXPECT_EQ(form->Manager.AlarmSetup, &alarm);
    EXPECT_EQ(form->Manager.GsmSetup, &gsm);
    EXPECT_EQ(form->Manager.LightingGroups, &lighting);
    EXPECT_EQ(form->edtEventName->text().toStdString(), "Stairs");
    QAbstractItemModel* rows = form->lvUdalostiSeznamPovelu->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, 1).data().toString().toStdString(), "Kitchen");
    EXPECT_EQ(rows->index(1, 1).data().toString().toStdString(), "Janitor");
    form->btnCancel_GlobalLang->click();
  });
  TScriptedQuestions questions;
  const TEventsManagerResult result =
      ShowEventsManager(nullptr, TEventsManagerMain{&hardware, project, nullptr}, request, AutomationContext(questions, lang.get()));
  EXPECT_TRUE(seen);
  EXPECT_EQ(result.Result, mrCancel);
  // The GUID comes back even after Cancel, in the spelling of the file and not in the lower case
  // that was asked for.
  EXPECT_EQ(result.GUID, stairs) << "the listed GUID, as the file has it";

  // An unknown preselection selects nothing and gives nothing back.
  request.PreselectedGUID = "{NOT-LISTED}";
  WhenModal([](QWidget* w) { Child<QPushButton>(w, "btnCancel_GlobalLang")->click(); });
  EXPECT_EQ(ShowEventsManager(nullptr, TEventsManagerMain{&hardware, project, nullptr}, request,
                              AutomationContext(questions, lang.get()))
                .GUID,
            "");
}

namespace {

// The main window prepares the manager's first open where nobody sees it: the message about an
// unreadable events file is told only by a manager the user sees.
TEST(EventsManagerFirstOpen, APreparedOpenTellsNothingOfAnUnreadableEventsFileAndAShownOneTellsIt) {
  const std::string project = MakeTestDir("events_prepared_unreadable") + "/project.oxr";
  ASSERT_TRUE(WriteFileAtomic(project, "[SETUP]\r\nNAME=prepared\r\n"));
  // A directory under the events file's name makes the file unreadable, while the project file
  // itself stays readable.
  ASSERT_TRUE(ForceDirectories(MasterEvent_FileName(project)));
  std::unique_ptr<TLanguage> lang = BuiltInLanguage(1033);
  TMemIniFile ini(project);
  THardwareList hardware;
  TScriptedQuestions questions;
  TWindowContext context = AutomationContext(questions, lang.get());
  // The preparing call takes no ini of its own, so the project's ini travels in the context.
  context.ProjectIni = &ini;
  PrepareEventsManagerFirstOpen({&hardware, project, nullptr}, context);
  Pump();
  EXPECT_TRUE(questions.Texts(TScriptedQuestions::TKind::Tell).empty());

  TfrmEventsManager form(nullptr, {&hardware, project, nullptr}, context);
  form.Setup(&ini);
  form.show();
  Pump();
  // Both managers share the same scripted questions, so exactly one message means that the shown
  // one told it and the prepared one added none.
  EXPECT_EQ(questions.Texts(TScriptedQuestions::TKind::Tell).size(), 1u);
  form.hide();
}

}  // namespace
