/*
 * Drives the main window and its project picker through the life of a project: creating, opening,
 * saving, closing, backing up, restoring and deleting it, and editing its parts in the other
 * dialogs. Modal steps are answered in one of three ways: callbacks such as RunPicker replace a
 * whole dialog, scripted questions supply answers in order, and WhenModal acts on a real dialog
 * while it blocks. Each of these has to be set up before the command that needs it. Results are
 * mostly read back from the project files, since the window's memory alone would not prove that
 * something was stored. The tests share the projects folder and GlobalIni, which the fixture
 * clears around each one.
 */
#include "app/Frm_main.h"
#include "tests/app/OffLineConnect.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QMouseEvent>
#include <QtTest/QTest>

#include "FormScreenshot.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "app/Frm_openproject.h"
#include "app/Frm_splashscreen.h"
#include "app/OpenProjectList.h"
#include "common/FileOperations.h"
#include "common/Globals.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/WindowOpeners.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/plans/Frm_planssetup.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "automation/Timeactions.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "common/SpecialFolders.h"
#include "deploy/Projectbackup.h"
#include "TestEnvironment.h"
#include "tests/support/ScriptedQuestions.h"


namespace {

// A picker on its own: its boxes and file dialogs are the program's, answered as they are shown.
TWindowContext PickerContext() {
  // Static because the context keeps only its address, which has to stay valid after the function
  // returns.
  static TQtQuestions questions(nullptr);
  TWindowContext c;
  c.Questions = &questions;
  return c;
}
// A picker on its own asking the test's questions.
TWindowContext PickerContext(TQuestions& questions) {
  // The context points to the caller's object, so the test must keep its questions alive as long
  // as the picker.
  TWindowContext c;
  c.Questions = &questions;
  return c;
}
// Returns the file's bytes as a string, so a plain == compares the plan's picture as well as the
// text files.
std::string Read(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

// Starts each test with an empty projects folder and fresh global settings. Its Questions object
// is declared here, outside the windows, because a window made with it must not outlive it.
class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Projects left by an aborted run would take the names these tests type, and an existing name
    // is refused. The tear-down clears the folder again for tests elsewhere.
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    OpenGlobalIni();
  }
  void TearDown() override {
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    GlobalIni.reset();
  }
  // Made with Questions: messages are collected instead of shown, questions answered No.
  void Quiet(TfrmMain& main) {
    // Sets only the standing answer. A test that needs Yes, usually to close its window at the
    // end, calls PressAlways again later.
    Questions.PressAlways(mrNo);
    // A new project opens the plan setup dialog; these tests leave it with Cancel.
    main.RunPlansSetupDialog = [](TfrmPlansSetup&) { return mrCancel; };
  }
  TScriptedQuestions Questions;
  // Counts plain messages only; questions, name boxes and file choices are read through Texts with
  // their own kind.
  std::vector<std::string> Messages() const { return Questions.Texts(TScriptedQuestions::TKind::Tell); }
};

// Projects/<name>/project.oxrm with that NAME.
std::string MakeNamedProject(const std::string& name) {
  // Writes the least the picker needs to list a project: a folder with a project file that carries
  // the name and one plan entry. The plan's own files are not made, so these projects are listed
  // here but not opened.
  const std::string dir = ProjectsFolder() + name;
  ForceDirectories(dir);
  WriteFileAtomic(dir + "/project.oxrm", "[SETUP]\r\nNAME=" + name + "\r\n[PLANS]\r\nPLAN1=plan1\r\n");
  return dir + "/project.oxrm";
}
}  // namespace

// A project that is only opened, saved and closed must come back unchanged. The first picker makes
// the project, the second reopens it, and the files are compared between the two rounds.
TEST_F(MainWindow, NewProjectFromTheFirstPickerThenReopenLeavesTheFilesByteForByte) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  // Starts as true so that the later check fails if the picker callback never ran.
  bool firstHadCloseBox = true;
  int pickers = 0;
  main.RunPicker = [&](TfrmOpenProject& picker) {
    ++pickers;
    if (pickers == 1) {
      firstHadCloseBox = picker.windowFlags().testFlag(Qt::WindowCloseButtonHint);
      // In the first picker mrAbort stands for "New project", and the window goes on to ask for a
      // name.
      return mrAbort;  // "New project"
    }
    EXPECT_TRUE(picker.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(picker.List().SelectedCaption(), "Hall");  // LastProject preselected
    return mrOk;
  };
  Questions.Type("Hall");
  // Called directly instead of waiting for the window system to activate the window, which is not
  // even shown here.
  main.FirstActivation();
  ASSERT_EQ(Questions.Texts(TScriptedQuestions::TKind::AskText).size(), 1u);
  EXPECT_EQ(Questions.Asked.back().Proposal, "projekt");  // in the window's language
  EXPECT_FALSE(firstHadCloseBox);
  ASSERT_TRUE(main.Ws.ProjectOpen());
  EXPECT_EQ(main.windowTitle().toStdString(), "Hall");
  EXPECT_EQ(main.StatusPanels[2]->text().toStdString(), " {HDD}");
  const std::string dir = ProjectsFolder() + "Hall/";
  EXPECT_EQ(GlobalIni->ReadString("MainSetup", "LastProject", ""), dir + "project.oxrm");
  ASSERT_TRUE(main.actProjectSaveExecute());
  ASSERT_TRUE(main.actProjectCloseExecute());
  // The comparison base is taken after a save and a close, so everything that closing writes is
  // already in it.
  const std::string project = Read(dir + "project.oxrm"), plan = Read(dir + "PLAN1.oxrp"), jpg = Read(dir + "PLAN1.jpg");

  main.actProjectOpenExecute(true);
  EXPECT_EQ(pickers, 2);
  ASSERT_TRUE(main.Ws.ProjectOpen());
  EXPECT_EQ(main.windowTitle().toStdString(), "Hall");
  ASSERT_TRUE(main.actProjectSaveExecute());
  ASSERT_TRUE(main.actProjectCloseExecute());
  EXPECT_EQ(Read(dir + "project.oxrm"), project);
  EXPECT_EQ(Read(dir + "PLAN1.oxrp"), plan);
  EXPECT_EQ(Read(dir + "PLAN1.jpg"), jpg);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(MainWindow, CancelledNameBoxShowsThePickerAgainAndCancelledPickerKeepsTheProject) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  int pickers = 0;
  // The counter decides the answer: the first call gives 1 and asks for a new project, the second
  // gives 2 and cancels.
  main.RunPicker = [&](TfrmOpenProject&) { return ++pickers == 1 ? mrAbort : mrCancel; };
  // The name box is cancelled, which must lead back to the picker and not out of the command.
  // Hence two pickers and no project.
  Questions.CancelText();
  main.actProjectOpenExecute(true);
  EXPECT_EQ(pickers, 2);
  EXPECT_FALSE(main.Ws.ProjectOpen());

  Questions.Type("Kept");
  main.actProjectNewExecute();
  ASSERT_TRUE(main.Ws.ProjectOpen());
  main.RunPicker = [](TfrmOpenProject&) { return mrCancel; };
  main.actProjectOpenExecute(true);
  // Cancelling the picker while a project is open leaves that project as it was; it is not closed
  // in advance.
  EXPECT_EQ(main.Ws.Caption, "Kept");
}

TEST_F(MainWindow, ANameOfAnExistingProjectIsAskedAgain) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  Questions.Type("Twice");
  main.actProjectNewExecute();
  const std::string first = main.Ws.ProjectFile;
  Questions.Asked.clear();
  // Two answers in a row: the first name is taken and brings one message, then the box is shown
  // again and receives the second.
  Questions.Type("Twice").Type("Other");
  main.actProjectNewExecute();
  EXPECT_EQ(Questions.Texts(TScriptedQuestions::TKind::AskText).size(), 2u);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find(": tento projekt už existuje"), std::string::npos) << Messages()[0];
  // The existing project must not be opened or overwritten in place of a new one.
  EXPECT_NE(main.Ws.ProjectFile, first);
}

TEST_F(MainWindow, CommandsKeepTheirShortcutsAndPlainHintsThroughTranslations) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  main.RunPicker = [](TfrmOpenProject&) { return mrCancel; };
  main.FirstActivation();
  main.show();
  // Goes to English and back to Czech, so a loss that shows only on the way back is caught too.
  for (int lcid : {1029, 1033, 1029}) {
    main.actLangExecute(lcid);
    // Every command is wired: none carries a hint that it waits for something.
    for (const char* name : {"actSaveConfigToSYS", "actShowMonitor", "actImageManager"}) {
      QAction* a = main.Command(name);
      ASSERT_NE(a, nullptr) << name;
      // " - " separates a command's text from the reason why it is disabled, so its absence means
      // that the hint is plain.
      EXPECT_FALSE(a->toolTip().contains(" - ")) << name << " " << a->toolTip().toStdString();
    }
  }
  EXPECT_TRUE(main.Command("actProjectNew")->isEnabled());
  EXPECT_TRUE(main.Command("actProjectOpen")->isEnabled());
  // The shortcuts are compared after three switches, since a translation sets new texts on the
  // same actions.
  EXPECT_EQ(main.Command("actProjectNew")->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_EQ(main.Command("actIOSetup")->shortcut(), QKeySequence("F11"));
}

TEST_F(MainWindow, DesignModeShowsThePaletteAndForcesThePlansUploadAgain) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  main.show();
  // Set by hand as if the plans were already in the controller. Entering design mode has to
  // withdraw that, because the plans may be changed there.
  main.Ws.PlansUploaded = true;
  main.btnSetModeDesign->setChecked(true);
  EXPECT_FALSE(main.Ws.PlansUploaded);
  EXPECT_TRUE(main.pnlLeftPanel_NoLang->isVisible());
  EXPECT_TRUE(main.tlbDesignMode->isVisible());
  main.btnSetModeManager->setChecked(true);
  EXPECT_FALSE(main.tlbDesignMode->isVisible());
  // Hidden and not closed: hide() sends no close event, so the window's closing steps do not run
  // here.
  main.hide();
}

// Escape must not close the main window as it does a dialog. The second half closes a project that
// cannot be saved, first answered No and then Yes.
TEST_F(MainWindow, EscapeLeavesTheMainWindowOpenAndACloseThatCannotSaveAsks) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  Questions.Type("Closing");
  main.actProjectNewExecute();
  main.show();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers the key at once, so the result can be checked on the next line without
  // pumping.
  QApplication::sendEvent(&main, &esc);
  EXPECT_TRUE(main.isVisible());
  // The project folder vanishes: the save fails, the question is answered No, both stay open.
  mini_DeleteFile(ProjectsFolder() + "Closing", false);
  // close() returns false when the window refuses the close event, which is what No to the
  // question must lead to.
  EXPECT_FALSE(main.close());
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(main.Ws.ProjectOpen());
  Questions.PressAlways(mrYes);
  EXPECT_TRUE(main.close());
  EXPECT_FALSE(main.Ws.ProjectOpen());
  // Closing also stores how the program was connected: 0 is written for off line. The default of
  // -1 would show that nothing was written.
  EXPECT_EQ(GlobalIni->ReadInteger("MainSetup", "LastConnection", -1), 0);
}

// The first picker has no close box, yet Escape and a close request still reach it. Both must ask
// whether to quit: No keeps the picker open, Yes closes it with mrCancel.
TEST_F(MainWindow, ClosingTheFirstPickerAsksWhetherToQuit) {
  struct TCloseCase {
    const char* Name;
    std::function<void(TfrmOpenProject&)> Close;
    TModalResult Answer;
    bool StaysOpen;
  } const cases[] = {
      {"Escape, No", [](TfrmOpenProject& p) { QTest::keyClick(&p, Qt::Key_Escape); }, mrNo, true},
      {"Escape, Yes", [](TfrmOpenProject& p) { QTest::keyClick(&p, Qt::Key_Escape); }, mrYes, false},
      {"close box, No", [](TfrmOpenProject& p) { p.close(); }, mrNo, true},
      {"close box, Yes", [](TfrmOpenProject& p) { p.close(); }, mrYes, false},
  };
  for (const TCloseCase& c : cases) {
    TScriptedQuestions questions;
    questions.PressAlways(c.Answer);
    TfrmMain main({}, &questions);
    WorkOffLine(main);
    TfrmOpenProject picker(&main, main.WindowContext(TContextLink::LeftOut));
    picker.Setup("");
    // The value false marks this picker as the first one; besides hiding the box it makes closing
    // ask the question.
    picker.SetCloseBox(false);
    EXPECT_FALSE(picker.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    picker.show();
    c.Close(picker);
    const auto asked = questions.Texts(TScriptedQuestions::TKind::Ask);
    // An assertion and not an expectation, because the lines below use the first question's text.
    ASSERT_EQ(asked.size(), 1u) << c.Name;
    EXPECT_EQ(questions.Asked.back().Buttons, mbYesNo);
    EXPECT_NE(asked[0].find("Ukončit program?"), std::string::npos) << asked[0];
    EXPECT_EQ(picker.isVisible(), c.StaysOpen) << c.Name;
    if (!c.StaysOpen) {
      EXPECT_EQ(picker.ModalResult(), mrCancel) << c.Name;
    }
  }
  // Later pickers have the close box and close without a question (none is scripted).
  TScriptedQuestions none;
  // A later picker is only one step of a command, so Escape just cancels it and the program goes
  // on.
  TfrmOpenProject later(nullptr, PickerContext(none));
  later.Setup("");
  later.SetCloseBox(true);
  later.show();
  QTest::keyClick(&later, Qt::Key_Escape);
  EXPECT_FALSE(later.isVisible());
  EXPECT_EQ(later.ModalResult(), mrCancel);
}

// A cancelled first picker means that the user has agreed to quit, so the window closes itself
// without asking again.
TEST_F(MainWindow, QuittingFromTheFirstPickerClosesTheProgramsWindow) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  main.RunPicker = [](TfrmOpenProject&) { return mrCancel; };  // the user said Yes to quitting
  main.show();
  main.FirstActivation();
  EXPECT_FALSE(main.isVisible());
}

TEST_F(MainWindow, EnterOnAFocusedPickerButtonPressesIt) {
  // A project has to be listed, or "Open project" would have nothing to open.
  MakeNamedProject("Hall");
  struct TEnterCase {
    const char* Button;
    TModalResult Expected;
  } const cases[] = {{"btnNewProject", mrAbort}, {"btnOpenProject", mrOk}};
  // mrAbort for the first button shows that Enter presses the focused button and not the default
  // one, whose result is mrOk.
  for (const TEnterCase& c : cases) {
    TfrmOpenProject picker(nullptr, PickerContext());
    picker.Setup("");
    picker.show();
    auto* button = picker.findChild<QPushButton*>(c.Button);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_FALSE(picker.isVisible()) << c.Button;
    EXPECT_EQ(picker.ModalResult(), c.Expected) << c.Button;
  }
}

// After a button had the focus, Enter in the project list opens the highlighted project.
TEST_F(MainWindow, EnterInThePickersListOpensTheHighlightedProject) {
  MakeNamedProject("Hall");
  TfrmOpenProject picker(nullptr, PickerContext());
  picker.Setup("");
  picker.show();
  QApplication::setActiveWindow(&picker);
  // The focus visits a button before it enters the list. Enter must then act for the list, not for
  // the button just left.
  picker.btnRestoreBackupProject->setFocus();
  picker.btngrpProjekty->setFocus();
  ASSERT_TRUE(picker.btngrpProjekty->hasFocus());
  QTest::keyClick(picker.btngrpProjekty, Qt::Key_Return);
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(picker.ModalResult(), mrOk);
}

// Enter with the focus in the list opens the project highlighted there, whatever the user did with
// the buttons before: the restore's file dialog cancelled, a click or the arrow keys in the list.
TEST_F(MainWindow, EnterInThePickersListOpensTheHighlightedProjectAfterAnyButton) {
  MakeNamedProject("Alpha");
  MakeNamedProject("Beta");
  MakeNamedProject("Gamma");
  enum class TBefore { RestoreCancelled, RestoreFocusedByTab, BackupFocused };
  // Each way has to end on the second row. The last one goes down twice and up once, so three
  // projects are needed.
  enum class TInList { ClickSecond, ArrowDown, ArrowDownUp };
  struct TCase {
    TBefore Before;
    TInList InList;
    Qt::Key Key;
  } const cases[] = {
      {TBefore::RestoreCancelled, TInList::ClickSecond, Qt::Key_Return},
      {TBefore::RestoreCancelled, TInList::ArrowDown, Qt::Key_Return},
      {TBefore::RestoreCancelled, TInList::ArrowDownUp, Qt::Key_Enter},
      {TBefore::RestoreFocusedByTab, TInList::ClickSecond, Qt::Key_Enter},
      {TBefore::BackupFocused, TInList::ArrowDown, Qt::Key_Return},
  };
  for (const TCase& c : cases) {
    // The loop variable is a reference into the array, so the pointer difference is the index of
    // the case.
    const std::string where = "case " + std::to_string(&c - cases);
    TfrmOpenProject picker(nullptr, PickerContext());
    // Alpha is preselected in row 0, the starting point from which the arrow keys are counted.
    picker.Setup(ProjectsFolder() + "Alpha/project.oxrm");
    picker.show();
    QApplication::setActiveWindow(&picker);
    ASSERT_EQ(picker.btngrpProjekty->count(), 3) << where;
    bool dialogSeen = false;
    switch (c.Before) {
      case TBefore::RestoreCancelled:
        // The real file dialog, cancelled.
        WhenModal([&](QWidget* dialog) {
          // Proves that it was really the file dialog that Escape closed, and not some message
          // box.
          dialogSeen = qobject_cast<QFileDialog*>(dialog) != nullptr;
          QTest::keyClick(dialog, Qt::Key_Escape);
        });
        picker.btnRestoreBackupProject->setFocus();
        // This click blocks until the file dialog is gone, so the handler that closes it had to be
        // arranged beforehand.
        QTest::mouseClick(picker.btnRestoreBackupProject, Qt::LeftButton);
        EXPECT_TRUE(dialogSeen) << where;
        ASSERT_TRUE(picker.isVisible()) << where;
        // The window manager gives the picker back its activation once the dialog has gone.
        QApplication::setActiveWindow(&picker);
        break;
      case TBefore::RestoreFocusedByTab:
        // Walks the tab order as a user would. The limit of ten steps makes a button that cannot
        // be reached fail the next check instead of looping forever.
        for (int i = 0; i < 10 && FocusIn(&picker) != picker.btnRestoreBackupProject; ++i)
          QTest::keyClick(&picker, Qt::Key_Tab);
        ASSERT_EQ(FocusIn(&picker), picker.btnRestoreBackupProject) << where;
        break;
      case TBefore::BackupFocused: picker.btnBackupProject->setFocus(); break;
    }
    // No button but "Open project" answers Enter by itself.
    for (QPushButton* b : picker.findChildren<QPushButton*>()) {
      // Qt makes a focused autoDefault button answer Enter. With the property off everywhere,
      // "Open project" stays the one default button wherever the focus has been.
      EXPECT_FALSE(b->autoDefault()) << where << " " << b->objectName().toStdString();
      EXPECT_EQ(b->isDefault(), b == picker.btnOpenProject) << where << " " << b->objectName().toStdString();
    }
    int expected = 0;
    switch (c.InList) {
      case TInList::ClickSecond: {
        QListWidget* list = picker.btngrpProjekty;
        // visualItemRect gives coordinates within the viewport, so the click is sent to the
        // viewport and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        expected = 1;
        break;
      }
      case TInList::ArrowDown:
        picker.btngrpProjekty->setFocus();
        QTest::keyClick(picker.btngrpProjekty, Qt::Key_Down);
        expected = 1;
        break;
      case TInList::ArrowDownUp:
        picker.btngrpProjekty->setFocus();
        QTest::keyClick(picker.btngrpProjekty, Qt::Key_Down);
        // The current row goes from 0 to 1 and 2, then back to 1 with the up key.
        QTest::keyClick(picker.btngrpProjekty, Qt::Key_Down);
        QTest::keyClick(picker.btngrpProjekty, Qt::Key_Up);
        expected = 1;
        break;
    }
    ASSERT_TRUE(picker.btngrpProjekty->hasFocus()) << where;
    ASSERT_EQ(picker.btngrpProjekty->currentRow(), expected) << where;
    // Qt tells the two Enter keys apart: Key_Return is the main one, and Key_Enter is the one on
    // the keypad, which carries the keypad modifier.
    QTest::keyClick(picker.btngrpProjekty, c.Key, c.Key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_FALSE(picker.isVisible()) << where;
    EXPECT_EQ(picker.ModalResult(), mrOk) << where;
    // mrOk alone does not say which project was chosen, so the picker's selection is compared with
    // the highlighted row.
    EXPECT_EQ(picker.List().SelectedCaption(), picker.btngrpProjekty->item(expected)->text().toStdString()) << where;
  }
}

// From the keyboard alone: Tab to "Smazat projekt", Space, Tab to "Ne", Enter keeps the project.
TEST_F(MainWindow, DeleteAnsweredNoFromTheKeyboardKeepsTheProject) {
  const std::string hall = MakeNamedProject("Hall");
  TfrmMain main;
  WorkOffLine(main);
  // The picker gets the main window's context, so the question it asks is a real box in the
  // window's language that the keyboard can answer.
  TfrmOpenProject picker(&main, main.WindowContext(TContextLink::LeftOut));
  picker.Setup(hall);
  picker.show();
  for (int i = 0; i < 10 && FocusIn(&picker) != picker.btnDeleteProject; ++i) QTest::keyClick(&picker, Qt::Key_Tab);
  ASSERT_EQ(FocusIn(&picker), picker.btnDeleteProject);
  // Set inside the handler. Without it the test would pass even if no question came and the key
  // did nothing.
  bool asked = false;
  WhenModal([&](QWidget* box) {
    asked = true;
    auto* no = box->findChild<QPushButton*>("No");
    // The box does not open with the focus on No, or may not, so Tab is pressed until it gets
    // there, four times at most.
    for (int i = 0; i < 4 && FocusIn(box) != no; ++i) QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(FocusIn(box), no);
    EXPECT_EQ(no->text(), "&Ne");
    QTest::keyClick(FocusIn(box), Qt::Key_Return);
  });
  // Space presses the button and the call returns only after the box has been answered.
  QTest::keyClick(picker.btnDeleteProject, Qt::Key_Space);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(FileExists(hall));
  EXPECT_EQ(picker.List().Entries().size(), 1u);
}

TEST_F(MainWindow, ThePickersFileDialogsStartInTheDocumentsThenWhereTheUserWas) {
  const std::string hall = MakeNamedProject("Hall");
  TfrmOpenProject picker(nullptr, PickerContext());
  picker.Setup(hall);
  // Arranges for the next modal dialog to report its folder and proposed file and then be
  // rejected. It serves one dialog, so it is called again before each choice. The handler runs
  // later, which is why both strings belong to the test and are passed by reference.
  auto dialogFolder = [](std::string& folder, std::string& file) {
    WhenModal([&folder, &file](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(d, nullptr);
      folder = d->directory().absolutePath().toStdString() + "/";
      file = d->selectedFiles().value(0).toStdString();
      d->reject();
    });
  };
  std::string folder, file;
  dialogFolder(folder, file);
  // A rejected dialog gives an empty path. What is examined is where the dialog started.
  EXPECT_EQ(picker.ChooseBackupTarget("Hall.piz"), "");
  EXPECT_EQ(folder, GetSpecialDir(CSIDL_PERSONAL) + "/");
  // The proposed name appears inside the documents folder, already filled in for saving.
  EXPECT_EQ(file, folder + "Hall.piz");
  dialogFolder(folder, file);
  EXPECT_EQ(picker.ChooseBackupSource(), "");
  EXPECT_EQ(folder, GetSpecialDir(CSIDL_PERSONAL) + "/");

  // Where the user last chose a backup file, the next dialog starts.
  const std::string stick = MakeTestDir("stick");
  // Written directly in place of a completed backup. The folder exists, so the dialog can start in
  // it.
  GlobalIni->WriteString("MainSetup", "BackupFolder", stick + "/");
  dialogFolder(folder, file);
  EXPECT_EQ(picker.ChooseBackupSource(), "");
  EXPECT_EQ(folder, stick + "/");
}

TEST_F(MainWindow, ClosingAProjectHidesTheToolBarAndTheSetupCommands) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  Questions.Type("Hall");
  // Administrator rights are given first, so the commands that end up disabled are so because no
  // project is open and not because of the level.
  main.Ws.AccessLevel = alAdmin;
  main.show();
  main.actProjectNewExecute();
  ASSERT_TRUE(main.tlbToolBar->isVisible());
  ASSERT_TRUE(main.actProjectCloseExecute());
  EXPECT_FALSE(main.tlbToolBar->isVisible());
  for (const char* n : {"actIOSetup", "actSpravceZarizeni", "actSystemSetup", "actShowWebBrowser"})
    EXPECT_FALSE(main.Command(n)->isEnabled()) << n;
}

TEST_F(MainWindow, AMissingDocumentGivesAMessageNamingIt) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  std::vector<std::string> opened;
  // Takes the place of the system's opening of documents and records each target, so that the test
  // can show that nothing was opened.
  SetShellOpenHandler([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  const std::string doc = JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\doc\\");
  // Empties the shared documents folder, since another test leaves a catalogue there that would be
  // found.
  mini_DeleteFile(doc + "*.*", false);
  for (const char* item : {"mniKatalog", "mniReliance"}) {
    Questions.Asked.clear();
    main.Command(item)->trigger();
    ASSERT_EQ(Messages().size(), 1u) << item;
    EXPECT_NE(Messages()[0].find("není nainstalován"), std::string::npos) << Messages()[0];
    // The message has to name the full path that was looked for, including the prefix of the Czech
    // documents.
    EXPECT_NE(Messages()[0].find(doc + "CSY_"), std::string::npos) << Messages()[0];
    EXPECT_TRUE(main.Command(item)->isEnabled()) << item;
  }
  // The handler refers to a local variable, so it is taken out before the test returns.
  SetShellOpenHandler({});
  EXPECT_TRUE(opened.empty());
}

TEST_F(MainWindow, ANewProjectWhoseFolderCannotBeMadeSaysWhyInTheWindowsLanguage) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  // A folder name of 300 characters is beyond the 255 bytes usual file systems allow, so creating
  // it fails whatever the permissions are.
  Questions.Type(std::string(300, 'h'));
  main.actProjectNewExecute();
  ASSERT_EQ(Messages().size(), 1u);
  // The expected reason is built from the error number through the standard library, so it matches
  // the system's own wording and is not fixed here.
  EXPECT_NE(Messages()[0].find(": složku nelze vytvořit: " + std::error_code(ENAMETOOLONG, std::generic_category()).message()),
            std::string::npos)
      << Messages()[0];
  EXPECT_FALSE(main.Ws.ProjectOpen());
}

TEST_F(MainWindow, ALanguageSwitchNeverGrowsTheWindowPastItsScreen) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  main.RunPicker = [](TfrmOpenProject&) { return mrAbort; };
  Questions.Type("Hall");
  main.show();
  QApplication::processEvents();  // the first activation: the picker's new project
  ASSERT_TRUE(main.Ws.ProjectOpen());
  const QSize room = AvailableClientSize(main);
  // Taken after the new project is open and the window has its final tool bars. Each language
  // switch is compared with this width.
  const int width = main.width();
  EXPECT_LE(width, room.width());
  for (int lcid : {1033, 1029, 1033}) {
    main.actLangExecute(lcid);
    QApplication::processEvents();
    // The widths of the translated texts differ, and the window must neither grow for the longer
    // ones nor shrink for the shorter ones.
    EXPECT_EQ(main.width(), width) << lcid;
    EXPECT_LE(main.height(), room.height()) << lcid;
    // The command tool bar folds to its icons rather than into its overflow.
    EXPECT_GE(main.tlbToolBar->width(), main.tlbToolBar->sizeHint().width()) << lcid;
  }
}

// Each window has to fit a screen of 1024 by 768, so its minimum size may not ask for more. The
// main window is held to its own limits as well.
TEST_F(MainWindow, NoWindowsMinimumExceeds1024x768) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  main.RunPicker = [](TfrmOpenProject&) { return mrCancel; };
  main.show();
  TfrmOpenProject picker(&main, main.WindowContext(TContextLink::LeftOut));
  picker.Setup("");
  picker.show();
  TfrmSplashScreen splash(nullptr, {"oxr"});
  splash.show();
  TfrmSplashScreen about(nullptr, {"oxr"}, main.Ws.Language.get());
  about.AboutPanel(OXR_PROGRAM);
  about.show();
  // The element type is spelled out because the four pointers have different types and none could
  // be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{&main, &picker, &splash, &about}) {
    EXPECT_LE(w->minimumSize().width(), 1024) << w->objectName().toStdString();
    EXPECT_LE(w->minimumSize().height(), 768) << w->objectName().toStdString();
  }
  EXPECT_LE(main.minimumSize().width(), kMainMinWidth);
  EXPECT_LE(main.minimumSize().height(), kMainMinHeight);
}

TEST_F(MainWindow, AClickClosesTheAboutBoxButNotTheSplash) {
  TfrmSplashScreen splash(nullptr, {"oxr"});
  splash.show();
  // One release event in the picture's coordinates serves both windows, so the difference in
  // outcome comes from the windows themselves.
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(splash.Image1, &click);
  EXPECT_TRUE(splash.isVisible());
  // The splash is a disabled window, and Qt does not act on mouse events for disabled widgets.
  EXPECT_FALSE(splash.isEnabled());

  TfrmSplashScreen about(nullptr, {"oxr"});
  // The same class becomes the about box through this call, which fills in the information text
  // and makes a click close it.
  about.AboutPanel(OXR_PROGRAM);
  about.show();
  EXPECT_TRUE(about.mmoInfo_NoLang->toPlainText().startsWith("Halvex\nver   : "));
  QApplication::sendEvent(about.Image1, &click);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.ModalResult(), mrOk);
}

// The connection state starts silver behind its text, as its state sheets colour it later, and not
// in the menu bar's colour it stands in.
TEST_F(MainWindow, TheConnectionStateStartsSilver) {
  TfrmMain main({}, &Questions);
  // grab() renders the label without showing the window, so what is seen is the state right after
  // construction.
  const QImage picture = main.lblCommunation_NoLang->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  // Two opposite corners, one pixel in from the edge, lie outside the centred text and show the
  // background. Silver is 192 in all three channels.
  EXPECT_EQ(picture.pixelColor(1, 1), QColor(192, 192, 192));
  EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() - 2), QColor(192, 192, 192));
}

TEST_F(MainWindow, ScreenshotsInCzechAtTwoFontSizes) {
  for (int scale : {100, 150}) {
    // Created before the windows of its round so that they are built with this font size, and
    // undone at the end of the round.
    TFontScale font(scale);
    const std::string suffix = "_cs_" + std::to_string(scale);
    TfrmMain main({}, &Questions);
    WorkOffLine(main);
    Quiet(main);
    Questions.Type("Hala " + std::to_string(scale));
    main.actProjectNewExecute();
    main.Ws.AccessLevel = alAdmin;  // what the program has off line
    main.ApplyAccessLevelToUi();
    main.show();
    EXPECT_FALSE(SaveScreenshot(&main, "main" + suffix).empty());
    // At 1024 x 768 every menu title shows whole and the command tool bars show all their commands.
    main.resize(1024, 768);
    // Only the layouts: the first activation's picker stays away.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_FALSE(SaveScreenshot(&main, "main_1024x768" + suffix).empty());
    for (QAction* m : main.menuBar()->actions()) {
      // The menu bar gives each title its rectangle. One that ends beyond the bar's width, or has
      // no valid rectangle, is not fully shown.
      const QRect at = main.menuBar()->actionGeometry(m);
      EXPECT_TRUE(at.isValid() && at.right() < main.menuBar()->width()) << m->text().toStdString() << suffix;
    }
    for (QToolBar* bar : {main.tlbToolBar, main.tlbSwitchMD})
      for (QAction* a : bar->actions())
        if (!a->isSeparator() && a->isVisible()) {
          // A tool bar hides the buttons it moves to its overflow, so a visible button means that
          // the command is on the bar itself.
          QWidget* button = bar->widgetForAction(a);
          EXPECT_TRUE(button && button->isVisible()) << a->objectName().toStdString() << suffix;
        }

    TfrmOpenProject picker(&main, main.WindowContext(TContextLink::LeftOut));
    picker.Setup(main.Ws.ProjectFile);
    picker.show();
    EXPECT_FALSE(SaveScreenshot(&picker, "openproject" + suffix).empty());
    // A button narrower than its hint would clip its text, which happens first with the larger
    // font.
    for (QPushButton* b : picker.findChildren<QPushButton*>())
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString() << suffix;
    picker.hide();

    TfrmSplashScreen about(nullptr, {"oxr"}, main.Ws.Language.get());
    about.AboutPanel(OXR_PROGRAM);
    about.show();
    EXPECT_FALSE(SaveScreenshot(&about, "about" + suffix).empty());
    about.hide();
    Questions.PressAlways(mrYes);
    main.close();
  }
}

TEST_F(MainWindow, LanguageSwitchKeepsThePaletteKindAndTranslatesTheWindow) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  main.show();
  // Picks an entry other than the first, so a combo box that is refilled during translation and
  // falls back to index 0 would be noticed.
  main.cbbSelectObjectType->setCurrentIndex(2);
  main.actLangExecute(1033);
  EXPECT_EQ(main.cbbSelectObjectType->currentIndex(), 2);
  EXPECT_EQ(main.Command("actProjectNew")->iconText().toStdString(), "New project");
  main.actLangExecute(1029);
  EXPECT_EQ(main.Command("actProjectNew")->iconText().toStdString(), "Nový projekt");
  EXPECT_EQ(main.cbbSelectObjectType->currentIndex(), 2);
  Questions.PressAlways(mrYes);
  main.close();
}

// Before any picker, the start checks whether the documents folder can be written to. A failure
// gives one message and closes the window.
TEST_F(MainWindow, ADocumentsFolderThatCannotBeWrittenEndsTheProgram) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  // Must not be reached. It records a failure and still returns a value, so the test can run to
  // its end.
  main.RunPicker = [](TfrmOpenProject&) -> TModalResult {
    ADD_FAILURE() << "no picker without the write probe";
    return mrCancel;
  };
  // A plain file stands where a parent folder is needed. That blocks the creation even for root,
  // which missing permissions would not.
  const std::string blocker = MakeTestDir("docs-blocked") + "/file";
  ASSERT_TRUE(WriteFileAtomic(blocker, "a file where the folder should be"));
  main.DocumentsDir = blocker + "/OXR/";
  main.show();
  main.FirstActivation();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("práva"), std::string::npos) << Messages()[0];
  EXPECT_FALSE(main.isVisible());
}

// In English the catalogue is looked for in that language first. Only the Czech file is provided
// here, so it has to be the one opened.
TEST_F(MainWindow, CatalogueFallsBackToTheCzechOneInEnglish) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  std::string opened;
  SetShellOpenHandler([&](const std::string& target) {
    opened = target;
    return true;
  });
  const std::string doc = JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\doc\\");
  ForceDirectories(doc);
  // The content does not matter, since the handler receives only the path.
  WriteFileAtomic(doc + "CSY_katalog.pdf", "%PDF");
  main.actLangExecute(1033);
  main.Command("mniKatalog")->trigger();
  SetShellOpenHandler({});
  EXPECT_EQ(opened, doc + "CSY_katalog.pdf");
}

// Backs up a closed project, restores it under another name beside the original, and follows each
// dialog the picker shows on the way.
TEST_F(MainWindow, PickerBacksUpAndRestoresAProject) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  Questions.Type("Hall");
  main.actProjectNewExecute();
  const std::string hall = main.Ws.ProjectFile;
  ASSERT_TRUE(main.actProjectCloseExecute());

  // The picker gets a question object of its own, so its log holds none of the main window's
  // entries and can be read by index.
  TScriptedQuestions asked;
  TfrmOpenProject picker(nullptr, PickerContext(asked));
  picker.Setup(hall);
  const std::string piz = MakeTestDir("picker-backup") + "/Hall.piz";
  asked.Choose(piz);
  picker.btnBackupProjectClick();
  // One file choice and then one message. The order is fixed, so entry 0 is the dialog and entry 1
  // the report.
  ASSERT_EQ(asked.Asked.size(), 2u);
  EXPECT_EQ(asked.Asked[0].File.Kind, TFilePickKind::Save);
  EXPECT_EQ(std::filesystem::path(asked.Asked[0].File.Start).filename(), "Hall.piz");
  EXPECT_EQ(asked.Asked[1].Kind, TScriptedQuestions::TKind::Tell);
  EXPECT_FALSE(asked.Asked[1].Error) << asked.Asked[1].Text;
  EXPECT_TRUE(FileExists(piz));

  asked.Asked.clear();
  // The answers are used in the order of the dialogs: the backup file first, then the new name, as
  // "Hall" still exists.
  asked.Choose(piz).Type("Hall copy");
  picker.btnRestoreBackupProjectClick();
  ASSERT_EQ(asked.Texts(TScriptedQuestions::TKind::AskText).size(), 1u);
  // Entry 0 is the file choice and entry 1 the name box, which proposes the name of the project in
  // the backup.
  EXPECT_EQ(asked.Asked[1].Proposal, "Hall");
  EXPECT_EQ(picker.SelectedFile(), ProjectsFolder() + "Hall copy/project.oxrm");
  EXPECT_EQ(picker.List().SelectedCaption(), "Hall copy");
  EXPECT_EQ(picker.List().Entries().size(), 2u);
  // The new name has to be written into the restored file too; the folder alone would leave the
  // old name in it.
  EXPECT_EQ(TMemIniFile(picker.SelectedFile()).ReadString("SETUP", "NAME", ""), "Hall copy");
}

// A file that is no backup has to be refused in the window's language before anything is created
// in the projects folder.
TEST_F(MainWindow, APickersRestoreRefusalIsInTheWindowsLanguage) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  // Makes sure that the window speaks Czech, as the texts expected below depend on it.
  ASSERT_EQ(main.Ws.Language->GetGlobalText("btnYES", ""), "&Ano");
  TfrmOpenProject picker(&main, main.WindowContext(TContextLink::LeftOut));
  picker.Setup("");
  const std::string piz = MakeTestDir("picker-not-a-backup") + "/notes.piz";
  ASSERT_TRUE(WriteFileAtomic(piz, "these are notes, not a backup"));
  Questions.Asked.clear();
  Questions.Choose(piz).Type("Sklad");
  picker.btnRestoreBackupProjectClick();
  // Keeps each message together with its error flag, which Messages() leaves out.
  std::vector<std::pair<std::string, bool>> shown;
  for (const auto& a : Questions.Asked)
    if (a.Kind == TScriptedQuestions::TKind::Tell) shown.emplace_back(a.Text, a.Error);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].second);
  // rfind with position 0 looks only at the start, so this checks that the message begins with the
  // sentence and the path. A reason may follow.
  EXPECT_EQ(shown[0].first.rfind("Toto není soubor zálohy projektu:\n" + piz, 0), 0u) << shown[0].first;
  EXPECT_FALSE(DirectoryExists(ProjectsFolder() + "Sklad"));

  // The box the picker shows it in: its type's title is Czech too.
  auto box = CreateTranslatedMessageDialog(shown[0].first, mtError, mbOK, main.Ws.Language.get(), nullptr);
  EXPECT_EQ(box->windowTitle().toStdString(), "Chyba");
  box->show();
  EXPECT_FALSE(SaveScreenshot(box.get(), "restore_refused_cs").empty());
  box->hide();
}

// The main window registers functions through which other areas open its dialogs. They refer to
// the window, so they must be withdrawn when it is destroyed, or a later call would use a dead
// object.
TEST_F(MainWindow, TheWindowOpenersGoWithTheMainWindow) {
  {
    TfrmMain main({}, &Questions);
    WorkOffLine(main);
    Quiet(main);
    EXPECT_TRUE(WindowOpeners().OpenEventsManager);
    EXPECT_TRUE(WindowOpeners().OpenWeekPrograms);
    EXPECT_TRUE(WindowOpeners().OpenTimeActions);
  }
  EXPECT_FALSE(WindowOpeners().OpenTimeActions);
  EXPECT_FALSE(WindowOpeners().OpenEventsManager);
}

TEST_F(MainWindow, TheEventsManagerCommandEditsTheOpenProjectsEvents) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  EXPECT_TRUE(main.Command("actShowEventManager")->isEnabled());
  Questions.Type("Events");
  main.actProjectNewExecute();
  ASSERT_TRUE(main.Ws.ProjectOpen());
  // Waits for the dialog that the command below opens modally, adds one event and confirms.
  WhenModal([](QWidget* w) {
    Child<QPushButton>(w, "btnAddNewEvent")->click();
    Child<QPushButton>(w, "btnOK_GlobalLang")->click();
  });
  main.actShowEventManagerExecute();
  // Loaded anew from the project file, so the event must really have been stored by OK.
  const TEventList saved = MasterEvent_LoadAllFromFile(main.Ws.ProjectFile, false);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]->Caption, "nová událost");

  // Through the opener another area uses: the new event handed in comes back selected.
  WhenModal([](QWidget* w) { Child<QPushButton>(w, "btnOK_GlobalLang")->click(); });
  // The event handed over does not exist in the project yet. The dialog adds it, and OK both
  // stores it and returns its identifier as the selection.
  const TEventsManagerResult r =
      OpenEventsManager(&main, main.Ws.Language.get(),
                        {.NewEvent = TNewEvent{"{12345678-1234-1234-1234-123456789ABC}", "Morning", 0x80}});
  EXPECT_EQ(r.Result, mrOk);
  EXPECT_EQ(r.GUID, "{12345678-1234-1234-1234-123456789ABC}");
  const TEventList after = MasterEvent_LoadAllFromFile(main.Ws.ProjectFile, false);
  // The event from the first part is still there, and the new one follows it with its caption and
  // mask unchanged.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1]->Caption, "Morning");
  EXPECT_EQ(after[1]->GroupMask, 0x80u);
}

TEST_F(MainWindow, TheIOSetupCommandReloadsTheHardwareAndTheTimeProgramsAfterTheEditor) {
  TfrmMain main({}, &Questions);
  Quiet(main);
  EXPECT_EQ(main.IOSetup, nullptr) << "the editor is made at its first use, not with the window";
  Questions.Type("IO");
  main.actProjectNewExecute();
  ASSERT_TRUE(main.Ws.ProjectOpen());
  ASSERT_FALSE(main.Ws.HardwareList.empty());
  // The caption as it is on disk, to which a cancelled edit has to return.
  const std::string stored = main.Ws.HardwareList[0]->Caption;
  TTimeProgList programs;
  auto program = std::make_unique<TCasovyProgram>(tpTeplota, true);
  program->Caption = "Hall";
  programs.push_back({"Hall", std::move(program)});
  // Written to the file behind the window's back, so the list in memory can contain it only after
  // a reload.
  ASSERT_TRUE(TimeProg_SaveAllCaption(main.Ws.ProjectFile, &programs, true));
  // Closed with OK the edit is saved; closed with Cancel the reload drops it.
  for (const char* button : {"btnCancel_GlobalLang", "btnOK_GlobalLang"}) {
    main.Ws.HardwareList[0]->Changed = true;  // never stored: only the list in memory has it
    main.Ws.HardwareList[0]->Caption = std::string("edited ") + button;
    WhenModal([button](QWidget* w) { Child<QPushButton>(w, button)->click(); });
    main.actIOSetupExecute();
    ASSERT_NE(main.IOSetup, nullptr);
    EXPECT_EQ(main.IOSetup->PlansUploaded, &main.Ws.PlansUploaded) << "the editor's build shares the window's";
    ASSERT_FALSE(main.Ws.HardwareList.empty());
    EXPECT_FALSE(main.Ws.HardwareList[0]->Changed) << "a fresh list";
    // After Cancel the reload brings back the stored caption; after OK it reads "edited
    // btnOK_GlobalLang" from the file.
    EXPECT_EQ(main.Ws.HardwareList[0]->Caption,
              std::string(button) == "btnOK_GlobalLang" ? std::string("edited ") + button : stored);
  }
  ASSERT_EQ(main.Ws.TimePrograms.size(), 1u);
  EXPECT_EQ(main.Ws.TimePrograms[0].Caption, "Hall");
}

// The picker's questions are answered Yes, each looked at while it is asked, and what it tells is
// kept apart; the main window's are scripted.
struct TPickerAndMainQuestions : TScriptedQuestions {
  QWidget* Main = nullptr;
  std::function<void(QWidget* picker)> WhilePickerAsks;
  std::vector<std::string> PickerTold;
  TModalResult Ask(QWidget* owner, const std::string& text, TMsgDlgButtons buttons, const std::string& caption = {}) override {
    if (owner == Main) return TScriptedQuestions::Ask(owner, text, buttons, caption);
    // Lets a test look at the picker while its question is open, which is the only moment the
    // state of the running work can be seen.
    if (WhilePickerAsks) WhilePickerAsks(owner);
    // Returned without passing through the base class, so the picker's questions do not appear in
    // the log and do not count there.
    return mrYes;
  }
  void Tell(QWidget* owner, const std::string& text, bool error) override {
    if (owner != Main) PickerTold.push_back(text);
    // Passed on for every owner, so the picker's messages are in the common log as well as in
    // PickerTold.
    TScriptedQuestions::Tell(owner, text, error);
  }
};

// A restore onto or a delete of the open project closes it first, asking as closing does; when it
// stays open, nothing is restored or deleted. Never both: its files are not written afterwards.
TEST_F(MainWindow, RestoringOntoOrDeletingTheOpenProjectClosesItFirstOrIsRefused) {
  // One row for each outcome: saving works, saving fails and the user keeps the project, or saving
  // fails and the user gives up the changes. "done" says whether the restore or delete may then
  // happen.
  struct Row {
    bool restore;
    bool saveFails;
    TModalResult closeUnsaved;  // the answer to "Close without saving?"
    bool done;
  } rows[] = {
      {true, false, mrNo, true}, {true, true, mrNo, false}, {true, true, mrYes, true},
      {false, false, mrNo, true}, {false, true, mrNo, false},
  };
  int n = 0;
  for (const Row& r : rows) {
    // The counter is raised here, so during the first row n is already 1. The folder name and the
    // screenshot condition below use the raised value.
    SCOPED_TRACE("row " + std::to_string(n++));
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    TPickerAndMainQuestions questions;
    TfrmMain main({}, &questions);
    questions.Main = &main;
    WorkOffLine(main);
    Quiet(main);
    questions.Type("Hall");
    main.actProjectNewExecute();
    const std::string hall = main.Ws.ProjectFile;
    ASSERT_TRUE(main.Ws.ProjectOpen());
    const std::string piz = MakeTestDir("open-restore" + std::to_string(n)) + "/Hall.piz";
    // The backup is taken before the edit below, so a restored project cannot contain the EDITED
    // key.
    ASSERT_TRUE(WriteProjectBackupFile(hall, piz).Ok);
    // A marker that exists only in memory. Found in the file after a restore, it would show that
    // the open project was written over the restored one.
    main.Ws.ProjectIni->WriteString("SETUP", "EDITED", "in memory");
    questions.Asked.clear();
    questions.PressAlways(r.closeUnsaved);
    // A folder in the shown plan's settings file's place: saving fails, also for root. The plan's
    // settings are edited too, as a plan written back only when changed would not be written.
    const std::string plan = ExtractFilePath(hall) + "PLAN1.oxrp";
    if (r.saveFails) {
      ASSERT_NE(main.Ws.PlanIni, nullptr);
      main.Ws.PlanIni->WriteString("SETUP", "EDITED", "in memory");
      // Removing the file and putting a folder in its place makes writing to that path impossible
      // without relying on permissions.
      ASSERT_EQ(::unlink(plan.c_str()), 0);
      ASSERT_TRUE(ForceDirectories(plan));
    }
    const std::vector<std::string>& shown = questions.PickerTold;
    // Runs inside the picker's question. The owner is the picker itself, which is why the cast is
    // possible.
    questions.WhilePickerAsks = [&](QWidget* owner) {
      // The question comes while the restore runs: its status line is shown.
      if (r.restore) {
        auto& picker = *static_cast<TfrmOpenProject*>(owner);
        EXPECT_EQ(picker.lblStatus_NoLang->text().toStdString(), "Obnovuji projekt ze zálohy...");
        if (n == 1) {
          EXPECT_FALSE(SaveScreenshot(&picker, "openproject-restoring").empty());
        }
      }
    };
    // The backup is restored under the name of the project that is open, which forces the picker
    // to ask and the window to close it.
    if (r.restore) questions.Choose(piz).Type("Hall");
    // Works on the real picker object without showing it as a dialog, then cancels so that the
    // command opens nothing afterwards.
    main.RunPicker = [&](TfrmOpenProject& picker) {
      if (r.restore) picker.btnRestoreBackupProjectClick();
      else picker.btnDeleteProjectClick();
      return mrCancel;
    };
    main.actProjectOpenExecute(true);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the busy cursor went with the work
    EXPECT_EQ(main.Ws.ProjectOpen(), !r.done);
    // Only the main window's questions are logged: one about closing without saving when the save
    // fails, otherwise none.
    EXPECT_EQ(questions.Texts(TScriptedQuestions::TKind::Ask).size(), r.saveFails ? 1u : 0u);
    // Refused: the picker must say why and name the project, and the file has to be still there.
    // The checks for a completed action do not apply.
    if (!r.done) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find(hall), std::string::npos) << shown[0];
      EXPECT_TRUE(FileExists(hall));
      continue;
    }
    // Closed before: the in-memory project went to disk first, then the restore or delete replaced it,
    // and nothing wrote over that afterwards.
    if (r.restore)
      EXPECT_EQ(TMemIniFile(hall).ReadString("SETUP", "EDITED", "<none>"), "<none>");
    else
      EXPECT_FALSE(FileExists(hall));
    // Closing the window is one more chance to write the old project, so the file is examined once
    // more after it.
    main.close();
    if (r.restore) EXPECT_EQ(TMemIniFile(hall).ReadString("SETUP", "EDITED", "<none>"), "<none>");
    else EXPECT_FALSE(FileExists(hall));
  }
}

TEST_F(MainWindow, TheTimeActionsCommandEditsTheOpenProjectsTimeActions) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  EXPECT_TRUE(main.Command("actTimeActionSetup")->isEnabled());
  EXPECT_TRUE(WindowOpeners().OpenTimeActions);
  Questions.Type("TimeActions");
  main.actProjectNewExecute();
  ASSERT_TRUE(main.Ws.ProjectOpen());
  // The lowest level used here is enough to add a time action, while the delete button stays
  // disabled for it.
  main.Ws.AccessLevel = alUser;
  WhenModal([](QWidget* w) {
    Child<QPushButton>(w, "btnAdd")->click();
    // a user may add, but neither delete nor change the style
    EXPECT_FALSE(Child<QPushButton>(w, "btnDelete")->isEnabled());
    Child<QPushButton>(w, "btnOK_GlobalLang")->click();
  });
  main.Command("actTimeActionSetup")->trigger();
  TTimeActionList saved;
  TimeAction_LoadAllCaption(main.Ws.ProjectFile, &saved, "");
  // The dialog was confirmed, so the one action added there has to be in the project file.
  EXPECT_EQ(saved.size(), 1u);

  // Through the opener another area uses.
  WhenModal([](QWidget* w) { Child<QPushButton>(w, "btnCancel_GlobalLang")->click(); });
  OpenTimeActions(&main, main.Ws.Language.get());
  TimeAction_LoadAllCaption(main.Ws.ProjectFile, &saved, "");
  // The same list is loaded into again and still has one entry, so loading replaces its content.
  // The cancelled dialog added nothing.
  EXPECT_EQ(saved.size(), 1u);
}

// Adds a program through the command, then uses the opener that other areas call to choose one: OK
// answers with the program, Cancel with an empty choice.
TEST_F(MainWindow, TheTimeProgramsCommandEditsTheOpenProjectsProgramsAndTheOpenerAnswersTheChosen) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Quiet(main);
  EXPECT_TRUE(main.Command("actTimeProgramsSetup")->isEnabled());
  Questions.Type("TimePrograms");
  main.actProjectNewExecute();
  ASSERT_TRUE(main.Ws.ProjectOpen());
  // Set before the dialog opens, because the buttons a user may press depend on the level.
  main.Ws.AccessLevel = alConfigurator;
  WhenModal([](QWidget* w) {
    Child<QPushButton>(w, "btnAdd")->click();
    Child<QPushButton>(w, "btnOK_GlobalLang")->click();
  });
  main.Command("actTimeProgramsSetup")->trigger();
  TTimeProgList saved;
  TimeProg_LoadAllCaption(main.Ws.ProjectFile, &saved, "", false);
  ASSERT_EQ(saved.size(), 1u);

  WhenModal([](QWidget* w) { Child<QPushButton>(w, "btnOK_GlobalLang")->click(); });
  // The program's identifier is handed in as the current choice, so confirming without a change
  // has to return the same one with its kind.
  const TWeekProgramChoice chosen = OpenWeekPrograms(&main, saved[0].Object->GUID, tpTeplota, main.Ws.Language.get());
  EXPECT_EQ(chosen.GUID, saved[0].Object->GUID);
  EXPECT_EQ(chosen.Kind, tpTeplota);
  WhenModal([](QWidget* w) { Child<QPushButton>(w, "btnCancel_GlobalLang")->click(); });
  const TWeekProgramChoice none = OpenWeekPrograms(&main, saved[0].Object->GUID, std::nullopt, main.Ws.Language.get());
  EXPECT_EQ(none.GUID, "");
  // A cancelled choice is recognised by the empty identifier together with the kind 255.
  EXPECT_EQ(none.Kind, 255u);
}

// OK in the options writes the project file and renames the window; Cancel must leave the new
// caption alone.
TEST_F(MainWindow, TheOptionsCommandRenamesTheOpenProjectInTheCaption) {
  TfrmMain main({}, &Questions);
  Quiet(main);
  Questions.Type("Options");
  main.actProjectNewExecute();
  ASSERT_TRUE(main.Ws.ProjectOpen());
  main.Ws.AccessLevel = alConfigurator;
  // The options command depends on the level as well as on the open project, so the level is
  // applied before the command is checked and triggered.
  main.ApplyAccessLevelToUi();
  ASSERT_TRUE(main.Command("actProjectOption")->isEnabled());
  WhenModal([](QWidget* w) {
    Child<QLineEdit>(w, "edtProjectName")->setText("Chata u lesa");
    Child<QPushButton>(w, "btnOK_GlobalLang")->click();
  });
  main.Command("actProjectOption")->trigger();
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Chata u lesa"));
  // The test does not touch the plan width, yet OK stores it along with the name. Reading the file
  // shows that the whole page was written.
  EXPECT_EQ(TMemIniFile(main.Ws.ProjectFile).ReadString("SETUP", "PlanWidth", ""), "800");
  // Cancel changes nothing, and the caption reads the same again.
  WhenModal([](QWidget* w) {
    Child<QLineEdit>(w, "edtProjectName")->setText("Jinak");
    Child<QPushButton>(w, "btnCancel_GlobalLang")->click();
  });
  main.Command("actProjectOption")->trigger();
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Chata u lesa"));
}
