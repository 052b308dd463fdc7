// The IO editor window offscreen: its pages and the lists a page change fills, the unit filter,
// the shortcuts, the close question, the subscription on the virtual controller, and a picture of
// every main page in Czech at 150 % font.
#include "ui/iosetup/Frm_iosetup.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "BuiltInLanguage.h"
#include "ConnectedWindowFixture.h"
#include "FileTestUtil.h"
#include "FormScreenshot.h"
#include "IOSetupContext.h"
#include "TestEnvironment.h"
#include "automation/Alarm.h"
#include "automation/Gsm.h"
#include "common/Globals.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "ui/iosetup/IOSetupFirstOpen.h"

namespace {
// Owns the INI file and the hardware whose raw pointers Setup receives, so a test declares it
// before the window. Hardware starts empty, and each test adds just the modules it needs.
struct TestProject {
  std::string File;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;

  explicit TestProject(const std::string& dir) {
    File = MakeTestDir(dir) + "/project.oxr";
    EXPECT_TRUE(WriteFileAtomic(File, "[SETUP]\r\nNAME=x\r\n"));
    Ini = std::make_unique<TMemIniFile>(File);
  }
  THardware_Module* Add(int type, uint16_t id, const char* caption, int master = 0, int line = 0) {
    auto m = std::make_unique<THardware_Module>(type, 5, id);
    m->Caption = caption;
    m->MasterIndex = uint8_t(master);
    m->Line = uint8_t(line);
    Hardware.push_back(std::move(m));
    return Hardware.back().get();
  }
  // The alarm groups depend on this module: with it the alarm page lists 16 groups, without it
  // none.
  void AddSystem() {
    auto s = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    s->Caption = "System";
    Hardware.push_back(std::move(s));
  }
};

// Answers the first modal dialog other than the window with the button.
void AnswerOther(QWidget* window, const char* button, bool* asked, int tries = 300) {
  // Polls every 10 ms, up to 300 more times, so it gives up silently after about three seconds. It
  // returns at once and works from the event loop; the caller's flag must therefore outlive the
  // wait.
  QTimer::singleShot(10, [=] {
    QWidget* w = QApplication::activeModalWidget();
    // The editor itself runs modally in these tests, so it has to be told apart from a question
    // lying over it.
    if (w && w != window) {
      *asked = true;
      // The flag is set before the button is looked up, so it reports that a dialog came even if
      // the dialog has no such button.
      if (auto* b = Child<QPushButton>(w, button)) b->click();
    } else if (tries > 0) {
      AnswerOther(window, button, asked, tries - 1);
    }
  });
}

// Delivers the press synchronously and straight to the widget, so the window needs neither focus
// nor to be shown, and the result can be checked on the next line.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &press);
}

// Counts the rows of the list's model, so it also works for a page that is not shown.
int Rows(TfrmIOSetup& f, TPointList list) { return f.PointListModel(list)->RowCount(); }

// The fixture offers a connection to the virtual controller, but a test is on line only after
// ConnectAndStart. The tests that pass a null thread to Setup run off line.
class IOSetup : public ConnectedWindowTest {};
}  // namespace

TEST_F(IOSetup, PagesNamesAndFixedLists) {
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  ASSERT_EQ(f.pgcMainSetup->count(), 9);
  // The order matters beyond this test: shortcuts, hidden tabs and the picture names below address
  // the main pages by index.
  const char* mains[] = {"tsInputs", "tsOutputs", "tsVytapeni", "tsTamik", "tsAlarm", "tsSystem", "tsGSM", "tsZum2", "tsPTV"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f.pgcMainSetup->widget(i)->objectName(), mains[i]);
  EXPECT_EQ(f.pgcInputs->widget(2)->objectName(), "tsTeplomery");
  EXPECT_EQ(f.pgcGSM->count(), 6);
  EXPECT_EQ(f.cbbVoice->count(), 41);
  // In the low entries the code is the index plus one: entry 9 is labelled 0A, which is 10, and
  // entry 19 holds 0x14, which is 20. Entry 20 then jumps to 0x80, and the last of the 41 entries
  // holds 0xFF, so a code must be read from the item data and not worked out from the index.
  EXPECT_EQ(f.cbbVoice->itemData(19).toInt(), 0x14);
  EXPECT_EQ(f.cbbVoice->itemData(20).toInt(), 0x80);
  EXPECT_EQ(f.cbbVoice->itemData(40).toInt(), 0xFF);
  EXPECT_EQ(f.cbbVoice->itemText(9), "voiceCode_0A");
  EXPECT_FALSE(f.btnHelp_GlobalLang->isEnabled());
  // Only the names are used. Event boxes are looked up by name through EventCombo, which gives
  // null for an unknown one.
  for (const auto& [name, unused] : std::map<std::string, int>{{"cbbHiTermAct", 0}, {"cbbPSM2_Deact", 0}, {"cbbAlarmUsersLogin", 0}})
    EXPECT_NE(f.EventCombo(name), nullptr) << name;
  TestProject p("iosetup_fixed");
  p.AddSystem();
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  EXPECT_GE(f.width(), 776);
  EXPECT_GE(f.height(), 673);
  // These lists are checked after Setup, the ones above straight after construction.
  ASSERT_EQ(f.cbbAI_Type->count(), 15);
  EXPECT_EQ(f.cbbAI_Type->itemData(0).toInt(), 0x20);
  EXPECT_EQ(f.cbbAI_Type->itemData(14).toInt(), 0x84);
  EXPECT_EQ(f.cbbCardLevelCondition->count(), 3);
  EXPECT_EQ(f.cbbAICond12->itemData(0).toInt(), ifNone);
  // Setup was given no thread, and this button needs a connection; the subscription test sees it
  // enabled with one.
  EXPECT_FALSE(f.btnGeneruj->isEnabled()) << "off line";
  f.hide();
}

TEST_F(IOSetup, KeypadLanguagesFromTheLanguageFolder) {
  auto lang = BuiltInLanguage(1033);
  // The files have to exist before the window is built, since its constructor fills the list; this
  // test never calls Setup.
  const std::string dir = lang->ProgramFolder() + "/lang";
  ASSERT_TRUE(ForceDirectories(dir));
  // Two names begin with a numeric language id and must be listed. The other two, one with letters
  // before the underscore and one without an underscore, must be skipped, which leaves a count of
  // 2.
  for (const char* name : {"1029_CSY.keyb_lng", "1033_ENU.keyb_lng", "abc_X.keyb_lng", "X.keyb_lng"})
    ASSERT_TRUE(WriteFileAtomic(dir + "/" + name, "[x]\r\n"));
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  EXPECT_EQ(f.cbbKeyLangList->count(), 2);
  EXPECT_EQ(f.cbbKeyLangList->currentIndex(), 0);
  EXPECT_TRUE(FileExists(dir + "/X.keyb_lng")) << "nothing is deleted";
}

TEST_F(IOSetup, TabsOfAbsentModuleKindsAreHidden) {
  TestProject p("iosetup_tabs");
  // This module belongs to none of the three kinds that have a page of their own, so all three
  // tabs have to be hidden.
  p.Add(3119, 1, "Plain");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  for (QWidget* t : {f.tsZum2, f.tsTamik, f.tsPTV}) EXPECT_FALSE(f.pgcMainSetup->isTabVisible(f.pgcMainSetup->indexOf(t)));
  // The same window is set up again with the wider project: Setup must bring hidden tabs back as
  // well as hide them.
  p.Add(3112, 2, "Keypad");
  p.Add(3123, 3, "Room");
  p.Add(3157, 4, "Control");
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  for (QWidget* t : {f.tsZum2, f.tsTamik, f.tsPTV}) EXPECT_TRUE(f.pgcMainSetup->isTabVisible(f.pgcMainSetup->indexOf(t)));
  EXPECT_EQ(f.lvKEYList->topLevelItemCount(), 1);
}

TEST_F(IOSetup, AProjectWithoutModulesOrSystemModuleOpensWithEmptyLists) {
  TestProject p("iosetup_empty");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  // Set before Setup, as if left from an earlier project. No module here has these ids, so nothing
  // of them may show in the filter's text.
  f.State.SelectedUnits = {77, 78};  // another project's units
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  EXPECT_EQ(Rows(f, TPointList::Inputs), 0);
  EXPECT_EQ(f.edtSelect->text(), "");
  f.pgcMainSetup->setCurrentWidget(f.tsSystem);
  f.pgcSystem->setCurrentIndex(tsSystemEvents);
  // Without a system module there is no stored event to show, and the box falls back to its first
  // entry.
  EXPECT_EQ(f.EventCombo("cbbSystemStart")->currentIndex(), 0);
  f.pgcMainSetup->setCurrentWidget(f.tsAlarm);
  EXPECT_EQ(f.lvAlarmGroup->topLevelItemCount(), 0);
  // With no card reader in the project there is nothing to read a card from.
  EXPECT_FALSE(f.cbbReadCardCode->isEnabled());
  f.pgcMainSetup->setCurrentWidget(f.tsVytapeni);
  EXPECT_EQ(f.cbbVytapeniTeplomer->count(), 1) << "the not-used entry";
  // The not-used entry holds the None address as its data, so choosing it can be stored like any
  // thermometer.
  EXPECT_EQ(f.cbbVytapeniTeplomer->itemData(0).toUInt(), TIOAddress::None);
}

TEST_F(IOSetup, APageChangeRebuildsOnlyTheShownList) {
  TestProject p("iosetup_switch");
  p.Add(3127, 1, "Hall");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  // Setup fills the list of the page that is shown, the inputs, and leaves the outputs empty until
  // their page is opened.
  EXPECT_EQ(Rows(f, TPointList::Inputs), 8 + 4);
  EXPECT_EQ(Rows(f, TPointList::Outputs), 0) << "not shown yet";
  f.pgcMainSetup->setCurrentWidget(f.tsOutputs);
  EXPECT_EQ(Rows(f, TPointList::Outputs), 8);
  p.Add(3119, 2, "Extra");  // the model changes; the next page change shows it
  // DetailCalls counts the runs of a list's detail handler. It is noted before the page change, so
  // equality afterwards proves that leaving the outputs page did not run their handler again.
  const int outputDetails = f.DetailCalls[int(TPointList::Outputs)];
  f.pgcMainSetup->setCurrentWidget(f.tsInputs);
  EXPECT_EQ(Rows(f, TPointList::Outputs), 8) << "the outputs list keeps its rows";
  EXPECT_EQ(f.DetailCalls[int(TPointList::Outputs)], outputDetails);
  // The rows follow the unit tree that Setup built. A module put into the hardware afterwards has
  // no node there, so the count stays at 12.
  EXPECT_EQ(Rows(f, TPointList::Inputs), 8 + 4) << "the new unit is not in the tree until the next loading";
  // The window was never shown, so isVisible would be false for every child; isVisibleTo asks
  // whether the panel would show if the window did.
  EXPECT_TRUE(f.pnlFiltrJednotek->isVisibleTo(&f));
  f.pgcMainSetup->setCurrentWidget(f.tsSystem);
  EXPECT_FALSE(f.pnlFiltrJednotek->isVisibleTo(&f));
  EXPECT_EQ(Rows(f, TPointList::Counters), 0) << "no counter in use";
}

TEST_F(IOSetup, TheFilterNarrowsTheListAndTheSelectionIsKeptByIndex) {
  TestProject p("iosetup_filter");
  p.Add(3127, 1, "Hall");
  p.Add(3107, 2, "Kitchen", 1, 0);
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  // The kitchen gives 2 of the 14 rows, as the filtered count below confirms; the other 12 come
  // from Hall and the system module.
  ASSERT_EQ(Rows(f, TPointList::Inputs), 8 + 2 + 4);
  TTableView* v = f.lvSeznamVstupy;
  // Row 5 is chosen because it exists among 14 rows and not among 2. The selection is restored by
  // index, so after filtering there must be none.
  v->selectionModel()->setCurrentIndex(v->model()->index(5, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Only the kitchen unit: two rows.
  f.State.Units.SetAll(false);
  // Everything is unchecked first, so this toggle leaves a single unit checked: child 0 of root 1,
  // the second master. The text check makes sure it is the kitchen.
  f.State.Units.Toggle(1, 0);
  ASSERT_EQ(f.State.Units.Roots[1].Children[0].Text, "Kitchen");
  const int before = f.DetailCalls[int(TPointList::Inputs)];
  // Opening the tree and leaving it is what applies the filter; changing the units' states alone
  // does not refill the list.
  f.btnShowUnits_NoLangClick();
  f.tvUnitSelect_NoLangExit();
  EXPECT_EQ(Rows(f, TPointList::Inputs), 2);
  // Each checked unit's caption is followed by a comma and a space, the last one included.
  EXPECT_EQ(f.edtSelect->text(), "Kitchen, ");
  EXPECT_FALSE(v->selectionModel()->hasSelection());
  // Refilling the rows, dropping the selection and showing the details must together cause one run
  // of the handler, not one for each step.
  EXPECT_EQ(f.DetailCalls[int(TPointList::Inputs)], before + 1) << "the detail handler runs once";
  f.pgcMainSetup->setCurrentWidget(f.tsSystem);
  EXPECT_EQ(Rows(f, TPointList::Counters), 0) << "no counter in use";
  // Deselect all, then closing the tree.
  f.pgcMainSetup->setCurrentWidget(f.tsInputs);
  // No checked unit means an empty list, not an unfiltered one.
  f.mniDeSelectAll_NoLang->trigger();
  f.btnShowUnits_NoLangClick();
  f.tvUnitSelect_NoLangExit();
  EXPECT_EQ(Rows(f, TPointList::Inputs), 0);
  EXPECT_EQ(f.edtSelect->text(), "");
}

TEST_F(IOSetup, AClickTogglesTheNodeWhoseCheckIndicatorWasHit) {
  TestProject p("iosetup_click");
  p.Add(3127, 1, "Alpha");
  p.Add(3127, 2, "Beta");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  // The window has to be shown and the tree opened before item rectangles can be asked for;
  // without a layout the click would have no real position.
  f.show();
  f.btnShowUnits_NoLangClick();
  QTreeWidget* t = f.tvUnitSelect_NoLang;
  QTreeWidgetItem* beta = t->topLevelItem(0)->child(1);
  // Alpha is current while Beta is clicked, so a handler that toggled the current node would
  // change the wrong one.
  t->setCurrentItem(t->topLevelItem(0)->child(0));  // another node selected
  const QRect r = t->visualItemRect(beta);
  // Three pixels from the item's left edge falls on the check indicator. The event goes to the
  // viewport, since that is the widget that receives mouse events in a scrolling view.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(r.left() + 3, r.center().y()), t->viewport()->mapToGlobal(QPointF(r.left() + 3, r.center().y())),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(t->viewport(), &press);
  // Units start checked, so the click clears Beta. Alpha stays checked, which makes their common
  // parent partly checked.
  EXPECT_EQ(f.State.Units.Roots[0].Children[1].State, ucUnchecked);
  EXPECT_EQ(f.State.Units.Roots[0].Children[0].State, ucChecked);
  EXPECT_EQ(f.State.Units.Roots[0].State, ucPartly);
  // On the caption: selected, not toggled.
  EXPECT_FALSE(f.tvUnitSelectClickAt(QPoint(r.right() - 2, r.center().y())));
  f.hide();
}

TEST_F(IOSetup, ShortcutsNeedCtrlAndShiftAndBackspaceReturns) {
  TestProject p("iosetup_keys");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.pgcMainSetup->setCurrentWidget(f.tsOutputs);
  // A sub page is chosen as well, because the way back must restore both the main page and the
  // page inside it.
  f.pgcOutputs->setCurrentIndex(tsOsvetleni);
  // Ctrl alone must do nothing, so the page is still the outputs.
  Key(&f, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(f.pgcMainSetup->currentWidget(), f.tsOutputs);
  Key(&f, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.pgcMainSetup->currentWidget(), f.tsVytapeni);
  Key(&f, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.pgcMainSetup->currentWidget(), f.tsOutputs);
  EXPECT_EQ(f.pgcOutputs->currentIndex(), int(tsOsvetleni));
  // Tab 0 is tsInputs. A shortcut to a hidden page must leave the current page alone; once the tab
  // is visible again the same key works.
  f.pgcMainSetup->setTabVisible(0, false);
  // With Shift held, many keyboard layouts report the 1 key as an exclamation mark, so the
  // shortcut has to accept that key code too.
  Key(&f, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.pgcMainSetup->currentWidget(), f.tsOutputs) << "tsInputs hidden";
  f.pgcMainSetup->setTabVisible(0, true);
  Key(&f, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.pgcMainSetup->currentWidget(), f.tsInputs);
  // The shortcut picks the sub page too: it lands on the thermometers, not merely on the inputs.
  EXPECT_EQ(f.pgcInputs->currentIndex(), int(tsTeplomery));
}

TEST_F(IOSetup, CardReadersOnTheAlarmPage) {
  TestProject p("iosetup_cards");
  p.Add(3133, 1, "Door");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.pgcMainSetup->setCurrentWidget(f.tsAlarm);
  EXPECT_EQ(f.cbbReadCardCode->count(), 1);
  EXPECT_TRUE(f.cbbReadCardCode->isEnabled());
  // The one reader is offered but not chosen, so the user has to pick it before a card can be
  // read.
  EXPECT_EQ(f.cbbReadCardCode->currentIndex(), -1);
  EXPECT_EQ(f.lvAlarmGroup->topLevelItemCount(), 16);
  EXPECT_EQ(f.EventCombo("cbbAlarmGroupLockEvent")->currentIndex(), 0);
}

TEST_F(IOSetup, OkNeverAsksCancelAfterAnEditAsks) {
  TestProject p("iosetup_close");
  p.AddSystem();
  TQtQuestions questions(nullptr);  // the test answers the dialogs themselves
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  // An edit closed with OK and no edit closed with Cancel both pass silently; an edit closed with
  // Cancel is the one case that asks.
  struct Case {
    bool Edit;
    bool Ok;
    bool Asks;
  } cases[] = {{true, true, false}, {false, false, false}, {true, false, true}};
  for (const Case& c : cases) {
    f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
    // Set after Setup, because loading the project puts the flag back to unmodified and would undo
    // it.
    f.State.Modified = c.Edit;
    bool asked = false;
    WhenModal([&](QWidget*) {
      // Arranged before the click: Cancel waits inside the question it opens, so an answer
      // arranged afterwards would never be reached.
      if (c.Asks) AnswerOther(&f, "No", &asked);
      (c.Ok ? f.btnOK_GlobalLang : f.btnCancel_GlobalLang)->click();
    });
    const TModalResult r = f.ShowModal();
    // In the asking case the answer is No, and the window still closes with the cancel result.
    EXPECT_EQ(r, c.Ok ? mrOk : mrCancel);
    EXPECT_EQ(asked, c.Asks);
  }
  // A failed write keeps the window open.
  TestProject q("iosetup_close_failed");
  q.AddSystem();
  f.Setup(SetupContext(q.Ini.get(), &q.Hardware, nullptr, alAdmin));
  // A directory is put where the alarm file should be written, so writing that file fails on any
  // platform.
  ASSERT_TRUE(ForceDirectories(Alarm_FileName(q.File)));
  bool reported = false, stillOpen = false;
  WhenModal([&](QWidget*) {
    AnswerOther(&f, "OK", &reported);
    f.btnOK_GlobalLang->click();
    // The click returns once the failure message has been answered, so this reads whether OK left
    // the window open.
    stillOpen = f.isVisible();
    // Modified is still set at this point, and Cancel would ask. This global mode makes it close
    // without a question, so ShowModal can return.
    TradeFairMode = 1;  // closes without asking
    f.btnCancel_GlobalLang->click();
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  // The mode is global and would otherwise carry over into the following tests, where Cancel would
  // no longer ask.
  TradeFairMode = 0;
  EXPECT_TRUE(reported);
  EXPECT_TRUE(stillOpen);
}

TEST_F(IOSetup, ADamagedSideFileIsNamedInOneMessageWhenTheWindowOpens) {
  TestProject p("iosetup_damaged");
  p.AddSystem();
  const std::string gsm = GSM_FileName(p.File);
  ASSERT_TRUE(WriteFileAtomic(gsm, "not an INI file at all"));
  TQtQuestions questions(nullptr);  // the test answers the dialogs themselves
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  QString message;
  int messages = 0;
  WhenModal([&](QWidget*) {
    // The callback runs while the window is opening; the zero timer lets it return so that the
    // message can come up first.
    QTimer::singleShot(0, [&] {
      // The message comes once the window stands; answer it, then close the window.
      QWidget* box = QApplication::activeModalWidget();
      if (box && box != &f) {
        ++messages;
        for (QLabel* l : box->findChildren<QLabel*>()) message += l->text();
        if (auto* ok = Child<QPushButton>(box, "OK")) ok->click();
      }
      // Started whether or not a message came, so the window is cancelled and ShowModal returns
      // even when the test is going to fail.
      QTimer::singleShot(20, [&] { f.btnCancel_GlobalLang->click(); });
    });
  });
  (void)f.ShowModal();
  EXPECT_EQ(messages, 1);
  message.remove(QChar(0x200B));  // the break chances the message box puts into paths
  EXPECT_TRUE(message.contains(QString::fromStdString(gsm))) << message.toStdString();
  EXPECT_EQ(f.State.GSMSetup, nullptr) << "closed";
}

// The main window prepares the editor's first open where nobody sees it: the message about a damaged
// file waits for the open the user sees, which names it once.
TEST_F(IOSetup, APreparedFirstOpenTellsNothingAndTheOpenNamesADamagedFileOnce) {
  TestProject p("iosetup_prepared");
  p.AddSystem();
  const std::string gsm = GSM_FileName(p.File);
  ASSERT_TRUE(WriteFileAtomic(gsm, "not an INI file at all"));
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  PrepareIOSetupFirstOpen(f, SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  // Runs whatever the preparation left queued, so a message that was merely delayed would be
  // caught by the next checks.
  QApplication::processEvents();
  EXPECT_FALSE(f.isVisible());
  // The scripted questions record each text instead of opening a dialog, so an empty list proves
  // that nothing was told.
  EXPECT_TRUE(questions.Texts(TScriptedQuestions::TKind::Tell).empty());

  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  QApplication::processEvents();
  const std::vector<std::string> told = questions.Texts(TScriptedQuestions::TKind::Tell);
  // Asserted, not just expected, because front() on an empty vector is undefined. Exactly one also
  // rules out a second report of the file that the preparation already met.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told.front().find(gsm), std::string::npos) << told.front();
  f.hide();
}

// Declining to write over a damaged file keeps it, and with it the window and its edits.
TEST_F(IOSetup, AKeptDamagedFileKeepsTheWindowOpenAndNamesTheFile) {
  TestProject p("iosetup_kept");
  p.AddSystem();
  const std::string gsm = GSM_FileName(p.File);
  ASSERT_TRUE(WriteFileAtomic(gsm, "not an INI file at all"));
  TQtQuestions questions(nullptr);  // the test answers the dialogs themselves
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  // Each dialog over the window in turn: its text is kept and the button clicked; after the first
  // the PIN is typed and OK clicked, after the third the window is looked at and cancelled.
  const char* answers[] = {"OK", "No", "OK", "No"};
  std::vector<QString> texts;
  bool openAfterOk = false, modifiedAfterOk = false;
  QString pinAfterOk;
  // Declared empty first because onTop and next call each other. Both capture by reference, which
  // holds because ShowModal keeps this function's frame alive until the window has closed.
  std::function<void(int)> next;
  std::function<void(int)> onTop = [&](int tries) {
    // Waits until the third message is gone and the editor is the top modal window again, so the
    // state read below is the one the user would come back to.
    if (QApplication::activeModalWidget() != &f && tries > 0) {
      QTimer::singleShot(10, [&, tries] { onTop(tries - 1); });
      return;
    }
    openAfterOk = f.isVisible();
    modifiedAfterOk = f.State.Modified;
    pinAfterOk = f.edtPIN->text();
    // Queued before Cancel is clicked, since Cancel waits in the closing question and next has to
    // answer it from within that wait.
    QTimer::singleShot(0, [&] { next(300); });
    f.btnCancel_GlobalLang->click();
  };
  next = [&](int tries) {
    QWidget* box = QApplication::activeModalWidget();
    // No dialog yet, or just the editor: tries again in 10 ms and stops quietly when the tries run
    // out, in which case the count of texts fails at the end.
    if (!box || box == &f) {
      if (tries > 0) QTimer::singleShot(10, [&, tries] { next(tries - 1); });
      return;
    }
    QString text;
    for (QLabel* l : box->findChildren<QLabel*>()) text += l->text();
    text.remove(QChar(0x200B));
    texts.push_back(text);
    const std::size_t n = texts.size();
    // The text is stored first, so n is 1 for the first dialog and the index n - 1 gives
    // answers[0].
    if (auto* b = Child<QPushButton>(box, answers[n - 1])) b->click();
    if (n == 1) {
      // Deferred so that the first message can finish closing before keys are typed into the
      // window beneath it.
      QTimer::singleShot(0, [&] {
        // The search for the next dialog is queued ahead of the OK click for the same reason as
        // with Cancel: OK does not return while its dialogs are open.
        QTimer::singleShot(0, [&] { next(300); });
        QTest::keyClicks(f.edtPIN, "4321");
        f.btnOK_GlobalLang->click();
      });
    } else if (n == 2) {
      QTimer::singleShot(0, [&] { next(300); });
    } else if (n == 3) {
      QTimer::singleShot(0, [&] { onTop(300); });
    }
  };
  WhenModal([&](QWidget*) { QTimer::singleShot(0, [&] { next(300); }); });
  (void)f.ShowModal();
  // The order of the texts is fixed by the answers, so a dialog too few or too many would shift
  // the checks below; the test stops here instead.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_TRUE(texts[1].contains(QString::fromStdString(gsm))) << texts[1].toStdString();
  // The file not written is named, and OK did not close the window.
  EXPECT_TRUE(texts[2].contains(QString::fromStdString(gsm))) << texts[2].toStdString();
  EXPECT_TRUE(openAfterOk);
  EXPECT_TRUE(modifiedAfterOk);
  EXPECT_EQ(pinAfterOk, "4321");
  // The file must still hold its old content after both the declined write and the close.
  EXPECT_EQ(GetFile(gsm), "not an INI file at all");
}

TEST_F(IOSetup, TheSubscriptionLivesWhileTheWindowIsOpen) {
  ConnectAndStart();
  TestProject p("iosetup_link");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, Thread.get(), alAdmin));
  EXPECT_TRUE(f.btnGeneruj->isEnabled());
  // Setup with a running thread is not enough to subscribe; the subscription begins when the
  // window is shown.
  EXPECT_EQ(f.Subscription(), nullptr);
  f.show();
  ASSERT_NE(f.Subscription(), nullptr);
  // At least one notice has to arrive first, or the unchanged count at the end would prove
  // nothing.
  ASSERT_TRUE(PumpUntil([&] { return f.Notices() > 0; }));
  WhenModal([&](QWidget* w) {
    if (w == &f) f.btnCancel_GlobalLang->click();
  });
  // The window was opened without being modal, so it is hidden before ShowModal opens it again;
  // the callback then cancels that modal run.
  f.hide();
  (void)f.ShowModal();
  EXPECT_EQ(f.Subscription(), nullptr);
  const int notices = f.Notices();
  // Three more polls of the live connection would raise the count if the closed window were still
  // being notified.
  PumpPolls(3);
  EXPECT_EQ(f.Notices(), notices);
}

// At 150 % font in Czech the window fits a 1024 x 768 screen inside a window manager's frame on
// every page.
TEST_F(IOSetup, FitsA1024x768ScreenInCzechAt150PercentFont) {
  auto lang = BuiltInLanguage(1029);
  // Created before the window, so that its fonts and layouts are built at the larger size from the
  // start.
  TFontScale scale(150);
  TestProject p("iosetup_fit");
  p.Add(3127, 1, "Hala");
  p.Add(3104, 2, "Stmívač", 0, 1);
  p.Add(3112, 3, "Klávesnice");
  p.Add(3123, 4, "Pokoj");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  // A heating circuit, so that its settings show.
  f.btnAddOkruhVytapeni->click();
  // The space left for the window's contents once a frame is taken off the screen, which is what
  // the minimum sizes below are compared with.
  const QSize room = ClientRoomOf1024x768();
  f.resize(room);
  // Each page of each page control in turn, the main pages outermost.
  for (QTabWidget* pages : f.findChildren<QTabWidget*>())
    for (int i = 0; i < pages->count(); ++i) {
      QWidget* page = pages->widget(i);
      // Climbs from the page to the window. The parent of a QTabWidget's page is an inner stack
      // whose own parent is the tab widget, hence the two parentWidget steps; on each level found,
      // the page containing the target is made current.
      for (QWidget* w = page; w && w != &f; w = w->parentWidget())
        if (auto* host = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
          host->setCurrentWidget(w);
      QApplication::processEvents();
      const std::string where = page->objectName().toStdString();
      // Compares the minimum the layouts ask for, not the actual size, so contents squeezed into
      // the resized window are still detected.
      const QSize need = LayoutMinimum(&f);
      EXPECT_LE(need.width(), room.width()) << where;
      EXPECT_LE(need.height(), room.height()) << where;
      EXPECT_EQ(ScrollingOutsideLists(&f), std::vector<std::string>()) << where;
      // Pages whose tab is hidden for want of a matching module are still measured, but no picture
      // of them is saved.
      if (page->isVisibleTo(&f)) {
        EXPECT_FALSE(SaveScreenshot(&f, "iosetup_cs_150_1024x768_" + where).empty());
      }
    }
  f.hide();
}

TEST_F(IOSetup, EveryMainPageInCzechAt150PercentFont) {
  auto lang = BuiltInLanguage(1029);
  TFontScale scale(150);
  TestProject p("iosetup_pictures");
  THardware_Module* hall = p.Add(3127, 1, "Hala");
  // Marks one input as changed so that the pictures include a changed point.
  hall->Groups[0]->Points[0].Changed = true;
  p.Add(3104, 2, "Stmívač", 0, 1);
  p.Add(3112, 3, "Klávesnice");
  p.Add(3123, 4, "Pokoj");
  // The last modules get other masters, so the unit tree has several roots; together the module
  // kinds make all nine main pages visible.
  p.Add(3157, 5, "Ovladač", 1, 0);
  p.Add(3133, 6, "Dveře", 2, 0);
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  EXPECT_EQ(f.tsInputs->windowTitle(), QString());
  EXPECT_EQ(f.pgcMainSetup->tabText(0), QString::fromUtf8("Vstupy"));
  // One file name per main page, in the tab order that the first test pins down. A page inserted
  // or moved there needs the same change here, or pictures get the wrong names.
  const char* names[] = {"inputs", "outputs", "heating", "room_modules", "alarm", "system", "gsm", "keypads", "room_control"};
  for (int i = 0; i < 9; ++i) {
    f.pgcMainSetup->setCurrentIndex(i);
    QApplication::processEvents();
    // The returned text is empty when the picture could not be saved, so a failed write fails the
    // test.
    EXPECT_FALSE(SaveScreenshot(&f, std::string("iosetup_") + names[i]).empty());
  }
  f.hide();
}
