// The main window's commands: each in a menu of the menu bar with a letter of its own, reached from
// the keyboard, the main ones on the tool bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>
#include <set>

#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "app/Frm_openproject.h"
#include "ui/plans/Frm_planssetup.h"
#include "common/FileOperations.h"
#include "common/Globals.h"
#include "common/SpecialFolders.h"
#include "platform/IniFile.h"
#include "tests/app/OffLineConnect.h"

namespace {
// Opens the program's global settings for each test and drops them afterwards, so that no settings
// object is carried from one test to the next.
class MainMenus : public ::testing::Test {
 protected:
  void SetUp() override { OpenGlobalIni(); }
  void TearDown() override { GlobalIni.reset(); }
};

// Walks a menu depth first. An entry that opens a submenu is recorded itself before its children,
// and the set keeps an action that appears in two menus once.
void CollectActions(QMenu* menu, std::set<QAction*>& into) {
  for (QAction* a : menu->actions()) {
    into.insert(a);
    if (a->menu()) CollectActions(a->menu(), into);
  }
}

// Every entry of the menu (and of its submenus) has a mnemonic no sibling has.
void ExpectOwnMnemonics(const QList<QAction*>& actions, const std::string& where) {
  // One set per level: letters must differ among siblings only, and the recursion starts a new set
  // for each submenu, where the same letter may come again.
  std::set<QString> letters;
  for (QAction* a : actions) {
    if (a->isSeparator() || a->text().isEmpty()) continue;
    // Qt turns "&File" into Alt+F and returns an empty sequence for a text without an ampersand,
    // which fails the first check.
    const QKeySequence m = QKeySequence::mnemonic(a->text());
    EXPECT_FALSE(m.isEmpty()) << where << ": " << a->text().toStdString();
    // The insertion reports false for a letter already taken by a sibling, so the second of two
    // equal mnemonics is the one named.
    EXPECT_TRUE(letters.insert(m.toString()).second) << where << ": " << a->text().toStdString();
    if (a->menu()) ExpectOwnMnemonics(a->menu()->actions(), where + " > " + a->text().toStdString());
  }
}
}  // namespace

TEST_F(MainMenus, EveryToolBarCommandAndTheConnectionAreInAMenuWithItsOwnLetterInBothLanguages) {
  TfrmMain main;
  WorkOffLine(main);
  // Keeps the real picker from opening as a modal dialog when the shown window is first activated,
  // which would block the test.
  main.RunPicker = [](TfrmOpenProject&) { return mrCancel; };
  main.show();
  std::set<QAction*> inMenus;
  // Gathers everything reachable from the menu bar first. The commands of three tool bars and a
  // list of named ones are then looked up in it.
  for (QAction* m : main.menuBar()->actions()) CollectActions(m->menu(), inMenus);
  std::vector<QAction*> wanted;
  for (QToolBar* bar : {main.tlbToolBar, main.tlbSwitchMD, main.tlbDesignMode})
    for (QAction* a : bar->actions())
      if (!a->isSeparator() && !a->objectName().isEmpty())
        wanted.push_back(a);
  for (const char* n : {"actConnect", "actDisConnect", "mniPLC_RUN_NoLang", "mniPLC_HALT_NoLang", "actModeManager",
                        "actModeDesign", "actSaveConfigToSYS", "actLogView", "actShowMonitor", "actIOLog",
                        "actTimeProgramsSetup", "actTimeActionSetup", "actPlansAdd", "actPlansSetup"})
    wanted.push_back(main.Command(n));
  for (QAction* a : wanted) EXPECT_TRUE(inMenus.count(a)) << a->objectName().toStdString();

  struct Texts {
    int lcid;
    const char* controller;
    const char* connect;
    const char* save;
    const char* designer;
  } languages[] = {{1029, "Řídicí systém", "Připojit", "Uložit konfiguraci do řídicího systému", "Návrhář"},
                   {1033, "Controller", "Connect", "Save configuration to controller", "Designer"}};
  for (const Texts& t : languages) {
    main.actLangExecute(t.lcid);
    // Qt derives iconText from the text without the mnemonic's ampersand, so the expected strings
    // are written plain. The mnemonics are checked separately below.
    EXPECT_EQ(main.miRidiciSystem->menuAction()->iconText().toStdString(), t.controller);
    EXPECT_EQ(main.Command("actConnect")->iconText().toStdString(), t.connect);
    EXPECT_EQ(main.Command("actSaveConfigToSYS")->iconText().toStdString(), t.save);
    EXPECT_EQ(main.Command("actModeDesign")->iconText().toStdString(), t.designer);
    // Checked again after each switch, because a translation brings its own letters and may give
    // two siblings the same one.
    ExpectOwnMnemonics(main.menuBar()->actions(), "menu bar " + std::to_string(t.lcid));
  }
  main.close();
}

TEST_F(MainMenus, AltWithAMenusLetterOpensItAndF10TheFirst) {
  TfrmMain main;
  WorkOffLine(main);
  main.RunPicker = [](TfrmOpenProject&) { return mrCancel; };
  main.show();
  // Keyboard shortcuts reach the menu bar only in an active window, so the activation is set by
  // hand.
  QApplication::setActiveWindow(&main);
  main.actLangExecute(1033);
  const QKeySequence letter = QKeySequence::mnemonic(main.miRidiciSystem->title());
  ASSERT_FALSE(letter.isEmpty());
  // The mnemonic comes as a combination of Alt and a letter. Only the key is taken from it, and
  // Alt is passed as the modifier.
  QTest::keyClick(&main, static_cast<Qt::Key>(letter[0].key()), Qt::AltModifier);
  EXPECT_TRUE(main.miRidiciSystem->isVisible());
  // The open menu has to go first, or F10 would be sent while another menu is active.
  main.miRidiciSystem->hide();
  QTest::keyClick(&main, Qt::Key_F10);
  EXPECT_EQ(main.menuBar()->activeAction(), main.miProjekt->menuAction());
  main.miProjekt->hide();
  main.close();
}

// The mode has two faces, the tool bar buttons and the menu entries. The test changes it once from
// each side and expects the other side to follow.
TEST_F(MainMenus, TheMenusManagerAndDesignerEntriesSwitchTheModeAndFollowIt) {
  TfrmMain main;
  WorkOffLine(main);
  main.RunPicker = [](TfrmOpenProject&) { return mrCancel; };
  main.show();
  QApplication::processEvents();  // the first activation
  main.Ws.AccessLevel = alAdmin;
  main.ApplyAccessLevelToUi();
  ASSERT_TRUE(main.Command("actModeDesign")->isEnabled());
  main.Command("actModeDesign")->trigger();
  EXPECT_TRUE(main.btnSetModeDesign->isChecked());
  EXPECT_TRUE(main.DesignMode());
  main.btnSetModeManager->click();
  EXPECT_TRUE(main.Command("actModeManager")->isChecked());
  EXPECT_FALSE(main.Command("actModeDesign")->isChecked());
  main.close();
}

TEST_F(MainMenus, TheCommandRowShownAfterTheStartShowsItsTextsWhereTheWindowHoldsThem) {
  TScriptedQuestions questions;
  TfrmMain main({}, &questions);
  WorkOffLine(main);
  main.RunPicker = [](TfrmOpenProject&) { return mrAbort; };
  // The picker's mrAbort asks for a new project, and this is the name typed for it. With a project
  // open the window stays and the command row can be shown.
  questions.Type("Row");
  main.RunPlansSetupDialog = [](TfrmPlansSetup&) { return mrCancel; };
  // At the user's level the row is not part of the window when it first appears. Raising the level
  // later shows it, which is the moment examined here.
  main.Ws.AccessLevel = alUser;
  main.show();
  QApplication::processEvents();  // the first activation
  for (const int width : {4000, kMainMinWidth}) {
    // Resized while the row is hidden, then shown: it is fitted to the window as it is shown.
    main.tlbToolBar->hide();
    main.resize(width, main.height());
    QApplication::processEvents();
    // Raising the level brings the hidden row back, and at that point its style must match the
    // width set meanwhile: texts at 4000 pixels, icons alone at the minimum width.
    main.Ws.AccessLevel = alAdmin;
    main.ApplyAccessLevelToUi();
    ASSERT_TRUE(main.tlbToolBar->isVisible()) << width;
    EXPECT_EQ(main.tlbToolBar->toolButtonStyle(),
              width == kMainMinWidth ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon)
        << width;
  }
  // Fitted again, the row is measured for the texts it shows now: texts that no longer fit leave
  // the icons alone, and back.
  main.resize(4000, main.height());
  QApplication::processEvents();
  ASSERT_EQ(main.tlbToolBar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  // Remembers each visible command with its real text, so that the texts can be put back after the
  // overlong ones.
  std::vector<std::pair<QAction*, QString>> texts;
  for (QAction* a : main.tlbToolBar->actions())
    if (a->isVisible() && !a->isSeparator()) {
      texts.emplace_back(a, a->iconText());
      // 400 wide letters for each command do not fit even a window 4000 pixels wide. The window is
      // not resized, so only a new measurement can notice it.
      a->setIconText(QString(400, QChar(u'W')));
    }
  ASSERT_FALSE(texts.empty());
  main.ApplyAccessLevelToUi();
  EXPECT_EQ(main.tlbToolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
  for (auto& [a, text] : texts) a->setIconText(text);
  main.ApplyAccessLevelToUi();
  EXPECT_EQ(main.tlbToolBar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  // Closing may ask a question when the project cannot be saved; Yes lets the window go in any
  // case.
  questions.PressAlways(mrYes);
  main.close();
}

TEST_F(MainMenus, TheOverflowClosesAfterAChoiceAndOnEscape) {
  TScriptedQuestions questions;
  TfrmMain main({}, &questions);
  WorkOffLine(main);
  // The first picker makes a new project, so that the window stays.
  main.RunPicker = [](TfrmOpenProject&) { return mrAbort; };
  questions.Type("Hall");
  main.RunPlansSetupDialog = [](TfrmPlansSetup&) { return mrCancel; };
  main.show();
  QApplication::processEvents();  // the first activation
  main.Ws.AccessLevel = alAdmin;
  main.ApplyAccessLevelToUi();
  // Narrower than its texts: the last commands go to the overflow.
  main.resize(kMainMinWidth, main.height());
  QApplication::processEvents();
  // Forces the texts back on at a width where the window would fold the row to icons, so that Qt
  // has to move the last commands into its overflow.
  main.tlbToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QApplication::processEvents();
  // Qt gives its overflow button this internal object name, and the tool bar offers no accessor
  // for it. The pointer is checked before use.
  auto* overflow = main.tlbToolBar->findChild<QToolButton*>("qt_toolbar_ext_button");
  ASSERT_TRUE(overflow && overflow->isVisible());
  overflow->click();
  ASSERT_TRUE(overflow->isChecked());
  // A command chosen in the overflow (the bar's own signal: off line its commands are disabled).
  emit main.tlbToolBar->actionTriggered(main.Command("actLogView"));
  EXPECT_FALSE(overflow->isChecked());
  overflow->click();
  ASSERT_TRUE(overflow->isChecked());
  // The Escape key is sent to the main window, not to the overflow, so it is the window that has
  // to close it.
  QApplication::setActiveWindow(&main);
  QTest::keyClick(&main, Qt::Key_Escape);
  EXPECT_FALSE(overflow->isChecked());
  questions.PressAlways(mrYes);
  main.close();
}

// One choice in the language menu has three effects, checked for each language: the tick moves to
// the entry, the setting is stored, and Qt's own dialog texts change.
TEST_F(MainMenus, TheLanguageMenuMarksTheLanguageKeepsItForTheNextStartAndQtsDialogsSpeakIt) {
  TfrmMain main;
  WorkOffLine(main);
  main.RunPicker = [](TfrmOpenProject&) { return mrCancel; };
  main.Ws.Language->AvailableLanguages = {{"Čeština", 1029}, {"English", 1033}};
  main.FillLanguageMenu();
  main.show();
  // Qt's Czech texts are an optional part of an installation. Without that file the lookup has to
  // keep returning the English source text.
  const bool czechQt =
      QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_cs.qm");
  for (int lcid : {1033, 1029}) {
    QAction* item = main.miNastaveniJazyk->findChild<QAction*>(QString("mniLang_%1_NoLang").arg(lcid));
    ASSERT_NE(item, nullptr) << lcid;
    item->trigger();
    for (QAction* other : main.miNastaveniJazyk->actions())
      EXPECT_EQ(other->isChecked(), other == item) << other->objectName().toStdString();
    // Read through a new object from the file itself, so the choice must already be on disk and
    // not only in GlobalIni.
    EXPECT_EQ(TMemIniFile(GlobalIniPath()).ReadInteger("connect", "lang", 0), lcid);
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    if (lcid == 1033 || !czechQt)
      EXPECT_EQ(lookIn, "Look in:") << lcid;
    else
      EXPECT_NE(lookIn, "Look in:") << "Qt's Czech texts are installed but not loaded";
  }
  main.close();
}

// Unknown identifiers such as 4242 map to an empty locale. Apply returns false when it installs
// nothing, as for English, the language of Qt's source texts.
TEST(QtTranslations, WindowsLanguageIdsMapToQtsLocales) {
  EXPECT_EQ(QtLocaleOfLcid(1029), "cs");
  EXPECT_EQ(QtLocaleOfLcid(1033), "en");
  EXPECT_EQ(QtLocaleOfLcid(1051), "sk");
  EXPECT_EQ(QtLocaleOfLcid(4242), "");
  TQtTranslations english;
  EXPECT_FALSE(english.Apply(1033)) << "English needs no file";
}
