#include "app/Frm_main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "FormScreenshot.h"
#include "app/Frm_openproject.h"
#include "app/Frm_splashscreen.h"
#include "app/OpenProjectList.h"
#include "common/FileOperations.h"
#include "common/Globals.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "ui/forms/WindowOpeners.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "automation/Timeactions.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "common/SpecialFolders.h"
#include "TestEnvironment.h"

namespace {
std::string Read(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    OpenGlobalIni();
  }
  void TearDown() override {
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    GlobalIni.reset();
  }
  // Messages are collected instead of shown.
  void Quiet(TfrmMain& main) {
    main.ShowMessage = [this](const std::string& text, bool) { Messages.push_back(text); };
    main.Ask = [](const std::string&, TMsgDlgButtons) { return mrNo; };
  }
  std::vector<std::string> Messages;
};
}  // namespace

TEST_F(MainWindow, NewProjectFromTheFirstPickerThenReopenLeavesTheFilesByteForByte) {
  TfrmMain main;
  Quiet(main);
  bool firstHadCloseBox = true;
  int pickers = 0;
  main.RunPicker = [&](TfrmOpenProject& picker) {
    ++pickers;
    if (pickers == 1) {
      firstHadCloseBox = picker.windowFlags().testFlag(Qt::WindowCloseButtonHint);
      return mrAbort;  // "New project"
    }
    EXPECT_TRUE(picker.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(picker.List().SelectedCaption(), "Hall");  // LastProject preselected
    return mrOk;
  };
  main.AskProjectName = [](std::string& name) {
    EXPECT_EQ(name, "project");
    name = "Hall";
    return true;
  };
  main.FirstActivation();
  EXPECT_FALSE(firstHadCloseBox);
  ASSERT_TRUE(main.Ws.ProjectOpen());
  EXPECT_EQ(main.windowTitle().toStdString(), "Hall");
  EXPECT_EQ(main.StatusPanels[2]->text().toStdString(), " {HDD}");
  const std::string dir = ProjectsFolder() + "Hall/";
  EXPECT_EQ(GlobalIni->ReadString("MainSetup", "LastProject", ""), dir + "project.oxrm");
  ASSERT_TRUE(main.actProjectSaveExecute());
  ASSERT_TRUE(main.actProjectCloseExecute());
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
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}

TEST_F(MainWindow, CancelledNameBoxShowsThePickerAgainAndCancelledPickerKeepsTheProject) {
  TfrmMain main;
  Quiet(main);
  int pickers = 0, names = 0;
  main.RunPicker = [&](TfrmOpenProject&) { return ++pickers == 1 ? mrAbort : mrCancel; };
  main.AskProjectName = [&](std::string&) { return ++names > 1; };
  main.actProjectOpenExecute(true);
  EXPECT_EQ(pickers, 2);
  EXPECT_FALSE(main.Ws.ProjectOpen());

  main.AskProjectName = [](std::string& name) { name = "Kept"; return true; };
  main.actProjectNewExecute();
  ASSERT_TRUE(main.Ws.ProjectOpen());
  main.RunPicker = [](TfrmOpenProject&) { return mrCancel; };
  main.actProjectOpenExecute(true);
  EXPECT_EQ(main.Ws.Caption, "Kept");
}

TEST_F(MainWindow, ANameOfAnExistingProjectIsAskedAgain) {
  TfrmMain main;
  Quiet(main);
  main.AskProjectName = [](std::string& name) { name = "Twice"; return true; };
  main.actProjectNewExecute();
  const std::string first = main.Ws.ProjectFile;
  int asked = 0;
  main.AskProjectName = [&](std::string& name) {
    name = ++asked == 1 ? "Twice" : "Other";
    return true;
  };
  main.actProjectNewExecute();
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("exists"), std::string::npos);
  EXPECT_NE(main.Ws.ProjectFile, first);
}

TEST_F(MainWindow, CommandsAwaitingLaterPartsAreDisabledWithAHint) {
  TfrmMain main;
  Quiet(main);
  main.RunPicker = [](TfrmOpenProject&) { return mrCancel; };
  main.FirstActivation();
  for (const char* name : {"actIOSetup", "actConnect", "actSaveConfigToSYS", "actShowMonitor"}) {
    QAction* a = main.Command(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_FALSE(a->isEnabled()) << name;
    EXPECT_TRUE(a->toolTip().contains("awaits")) << name;
  }
  EXPECT_TRUE(main.Command("actProjectNew")->isEnabled());
  EXPECT_TRUE(main.Command("actProjectOpen")->isEnabled());
  EXPECT_EQ(main.Command("actProjectNew")->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_EQ(main.Command("actIOSetup")->shortcut(), QKeySequence("F11"));
}

TEST_F(MainWindow, DesignModeShowsThePaletteAndForcesThePlansUploadAgain) {
  TfrmMain main;
  Quiet(main);
  main.show();
  main.Ws.PlansUploaded = true;
  main.btnSetModeDesign->setChecked(true);
  EXPECT_FALSE(main.Ws.PlansUploaded);
  EXPECT_TRUE(main.pnlLeftPanel_NoLang->isVisible());
  EXPECT_TRUE(main.tlbDesignMode->isVisible());
  main.btnSetModeManager->setChecked(true);
  EXPECT_FALSE(main.tlbDesignMode->isVisible());
  main.hide();
}

TEST_F(MainWindow, EscapeLeavesTheMainWindowOpenAndACloseThatCannotSaveAsks) {
  TfrmMain main;
  Quiet(main);
  main.AskProjectName = [](std::string& name) { name = "Closing"; return true; };
  main.actProjectNewExecute();
  main.show();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&main, &esc);
  EXPECT_TRUE(main.isVisible());
  // The project folder vanishes: the save fails, the question is answered No, both stay open.
  mini_DeleteFile(ProjectsFolder() + "Closing", false);
  EXPECT_FALSE(main.close());
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(main.Ws.ProjectOpen());
  main.Ask = [](const std::string&, TMsgDlgButtons) { return mrYes; };
  EXPECT_TRUE(main.close());
  EXPECT_FALSE(main.Ws.ProjectOpen());
  EXPECT_EQ(GlobalIni->ReadInteger("MainSetup", "LastConnection", -1), 0);
}

TEST_F(MainWindow, PickerWithoutCloseBoxIgnoresEscape) {
  TfrmOpenProject picker(nullptr);
  picker.Setup("");
  picker.SetCloseBox(false);
  EXPECT_FALSE(picker.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  picker.show();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&picker, &esc);
  EXPECT_TRUE(picker.isVisible());
  EXPECT_FALSE(picker.btnOpenProject->isEnabled());  // no projects
  picker.SetCloseBox(true);
  picker.show();
  QApplication::sendEvent(&picker, &esc);
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(picker.ModalResult(), mrCancel);
}

TEST_F(MainWindow, AClickClosesTheAboutBoxButNotTheSplash) {
  TfrmSplashScreen splash(nullptr, {"oxr"});
  splash.show();
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(splash.Image1, &click);
  EXPECT_TRUE(splash.isVisible());
  EXPECT_FALSE(splash.isEnabled());

  TfrmSplashScreen about(nullptr, {"oxr"});
  about.AboutPanel(OXR_PROGRAM);
  about.show();
  EXPECT_TRUE(about.mmoInfo_NoLang->toPlainText().startsWith("Halvex\nver   : "));
  QApplication::sendEvent(about.Image1, &click);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.ModalResult(), mrOk);
}

TEST_F(MainWindow, ScreenshotsInCzechAtTwoFontSizes) {
  for (int scale : {100, 150}) {
    TFontScale font(scale);
    const std::string suffix = "_cs_" + std::to_string(scale);
    TfrmMain main;
    Quiet(main);
    main.AskProjectName = [scale](std::string& name) { name = "Hala " + std::to_string(scale); return true; };
    main.actProjectNewExecute();
    main.Ws.AccessLevel = alAdmin;  // what the program has off line
    main.ApplyAccessLevelToUi();
    main.show();
    EXPECT_FALSE(SaveScreenshot(&main, "main" + suffix).empty());
    // Every tool-bar button shows its whole text.
    for (QToolButton* b : {main.btnProjekt, main.btnNastaveni, main.btnNapoveda})
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();

    TfrmOpenProject picker(&main, main.Ws.Language.get());
    picker.Setup(main.Ws.ProjectFile);
    picker.show();
    EXPECT_FALSE(SaveScreenshot(&picker, "openproject" + suffix).empty());
    for (QPushButton* b : picker.findChildren<QPushButton*>())
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString() << suffix;
    picker.hide();

    TfrmSplashScreen about(nullptr, {"oxr"}, main.Ws.Language.get());
    about.AboutPanel(OXR_PROGRAM);
    about.show();
    EXPECT_FALSE(SaveScreenshot(&about, "about" + suffix).empty());
    about.hide();
    main.Ask = [](const std::string&, TMsgDlgButtons) { return mrYes; };
    main.close();
  }
}

TEST_F(MainWindow, LanguageSwitchKeepsThePaletteKindAndTranslatesTheWindow) {
  TfrmMain main;
  Quiet(main);
  main.show();
  main.cbbSelectObjectType->setCurrentIndex(2);
  main.actLangExecute(1033);
  EXPECT_EQ(main.cbbSelectObjectType->currentIndex(), 2);
  EXPECT_EQ(main.Command("actProjectNew")->text().toStdString(), "New project");
  main.actLangExecute(1029);
  EXPECT_EQ(main.Command("actProjectNew")->text().toStdString(), "Nový projekt");
  EXPECT_EQ(main.cbbSelectObjectType->currentIndex(), 2);
  main.Ask = [](const std::string&, TMsgDlgButtons) { return mrYes; };
  main.close();
}

TEST_F(MainWindow, ADocumentsFolderThatCannotBeWrittenEndsTheProgram) {
  TfrmMain main;
  Quiet(main);
  main.RunPicker = [](TfrmOpenProject&) -> TModalResult {
    ADD_FAILURE() << "no picker without the write probe";
    return mrCancel;
  };
  const std::string blocker = MakeTestDir("docs-blocked") + "/file";
  ASSERT_TRUE(WriteFileAtomic(blocker, "a file where the folder should be"));
  main.DocumentsDir = blocker + "/OXR/";
  main.show();
  main.FirstActivation();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("práva"), std::string::npos) << Messages[0];
  EXPECT_FALSE(main.isVisible());
}

TEST_F(MainWindow, CatalogueFallsBackToTheCzechOneInEnglish) {
  TfrmMain main;
  Quiet(main);
  std::string opened;
  SetShellOpenHandler([&](const std::string& target) {
    opened = target;
    return true;
  });
  const std::string doc = JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\doc\\");
  ForceDirectories(doc);
  WriteFileAtomic(doc + "CSY_katalog.pdf", "%PDF");
  main.actLangExecute(1033);
  main.Command("mniKatalog")->trigger();
  SetShellOpenHandler({});
  EXPECT_EQ(opened, doc + "CSY_katalog.pdf");
}

TEST_F(MainWindow, PickerBacksUpAndRestoresAProject) {
  TfrmMain main;
  Quiet(main);
  main.AskProjectName = [](std::string& name) { name = "Hall"; return true; };
  main.actProjectNewExecute();
  const std::string hall = main.Ws.ProjectFile;
  ASSERT_TRUE(main.actProjectCloseExecute());

  TfrmOpenProject picker(nullptr);
  std::vector<std::pair<std::string, bool>> shown;
  picker.ShowMessage = [&](const std::string& text, bool error) { shown.emplace_back(text, error); };
  picker.Setup(hall);
  const std::string piz = MakeTestDir("picker-backup") + "/Hall.piz";
  std::string proposed;
  picker.ChooseBackupTarget = [&](const std::string& p) {
    proposed = p;
    return piz;
  };
  picker.btnBackupProjectClick();
  EXPECT_EQ(proposed, "Hall.piz");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].second) << shown[0].first;
  EXPECT_TRUE(FileExists(piz));

  picker.ChooseBackupSource = [&] { return piz; };
  picker.AskProjectName = [](std::string& name) {
    EXPECT_EQ(name, "Hall");
    name = "Hall copy";
    return true;
  };
  picker.btnRestoreBackupProjectClick();
  EXPECT_EQ(picker.SelectedFile(), ProjectsFolder() + "Hall copy/project.oxrm");
  EXPECT_EQ(picker.List().SelectedCaption(), "Hall copy");
  EXPECT_EQ(picker.List().Entries().size(), 2u);
  EXPECT_EQ(TMemIniFile(picker.SelectedFile()).ReadString("SETUP", "NAME", ""), "Hall copy");
}

TEST_F(MainWindow, TheWindowOpenersGoWithTheMainWindow) {
  {
    TfrmMain main;
    Quiet(main);
    EXPECT_TRUE(WindowOpeners().OpenEventsManager);
    EXPECT_TRUE(WindowOpeners().OpenWeekPrograms);
    EXPECT_TRUE(WindowOpeners().OpenTimeActions);
  }
  EXPECT_FALSE(WindowOpeners().OpenTimeActions);
  EXPECT_FALSE(WindowOpeners().OpenEventsManager);
}

TEST_F(MainWindow, TheEventsManagerCommandEditsTheOpenProjectsEvents) {
  TfrmMain main;
  Quiet(main);
  EXPECT_TRUE(main.Command("actShowEventManager")->isEnabled());
  main.AskProjectName = [](std::string& name) { name = "Events"; return true; };
  main.actProjectNewExecute();
  ASSERT_TRUE(main.Ws.ProjectOpen());
  WhenModal([](QWidget* w) {
    Child<QPushButton>(w, "btnAddNewEvent")->click();
    Child<QPushButton>(w, "btnOK_GlobalLang")->click();
  });
  main.actShowEventManagerExecute();
  const TEventList saved = MasterEvent_LoadAllFromFile(main.Ws.ProjectFile, false);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]->Caption, "new event");

  // Through the opener another area uses: the new event handed in comes back selected.
  WhenModal([](QWidget* w) { Child<QPushButton>(w, "btnOK_GlobalLang")->click(); });
  const TEventsManagerResult r =
      OpenEventsManager(&main, main.Ws.Language.get(), TNewEvent{"{12345678-1234-1234-1234-123456789ABC}", "Morning", 0x80});
  EXPECT_EQ(r.Result, mrOk);
  EXPECT_EQ(r.GUID, "{12345678-1234-1234-1234-123456789ABC}");
  const TEventList after = MasterEvent_LoadAllFromFile(main.Ws.ProjectFile, false);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1]->Caption, "Morning");
  EXPECT_EQ(after[1]->GroupMask, 0x80u);
}

TEST_F(MainWindow, TheTimeActionsCommandEditsTheOpenProjectsTimeActions) {
  TfrmMain main;
  Quiet(main);
  EXPECT_TRUE(main.Command("actTimeActionSetup")->isEnabled());
  EXPECT_TRUE(WindowOpeners().OpenTimeActions);
  main.AskProjectName = [](std::string& name) { name = "TimeActions"; return true; };
  main.actProjectNewExecute();
  ASSERT_TRUE(main.Ws.ProjectOpen());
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
  EXPECT_EQ(saved.size(), 1u);

  // Through the opener another area uses.
  WhenModal([](QWidget* w) { Child<QPushButton>(w, "btnCancel_GlobalLang")->click(); });
  OpenTimeActions(&main, main.Ws.Language.get());
  TimeAction_LoadAllCaption(main.Ws.ProjectFile, &saved, "");
  EXPECT_EQ(saved.size(), 1u);
}

TEST_F(MainWindow, TheTimeProgramsCommandEditsTheOpenProjectsProgramsAndTheOpenerAnswersTheChosen) {
  TfrmMain main;
  Quiet(main);
  EXPECT_TRUE(main.Command("actTimeProgramsSetup")->isEnabled());
  main.AskProjectName = [](std::string& name) { name = "TimePrograms"; return true; };
  main.actProjectNewExecute();
  ASSERT_TRUE(main.Ws.ProjectOpen());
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
  EXPECT_EQ(OpenWeekPrograms(&main, saved[0].Object->GUID, tpTeplota, main.Ws.Language.get()), saved[0].Object->GUID);
  WhenModal([](QWidget* w) { Child<QPushButton>(w, "btnCancel_GlobalLang")->click(); });
  EXPECT_EQ(OpenWeekPrograms(&main, saved[0].Object->GUID, std::nullopt, main.Ws.Language.get()), "");
}
