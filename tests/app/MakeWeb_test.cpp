/*
 * Drives the command that builds web pages from a project, from the menu action to the files in
 * the WEB work folder. The tests use real project and output folders, which the fixture empties,
 * and a scripted object answers the window's questions. One test follows an unsaved plan object
 * into the page and the plan file, one tries the command without a project, and one measures the
 * command's button in Czech at 150 percent.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "FormScreenshot.h"
#include "OffLineConnect.h"
#include "TestEnvironment.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "app/Frm_openproject.h"
#include "common/FileOperations.h"
#include "common/Globals.h"
#include "deploy/DeployFiles.h"
#include "deploy/ProjectsFolder.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/plans/Frm_planssetup.h"

namespace {
class MakeWebCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    // Pages of an earlier test must be gone: one test looks for a page it has just built, and
    // another expects that there is no WEB folder at all.
    mini_DeleteFile(WorkFolder("WEB"), false);
    OpenGlobalIni();
  }
  void TearDown() override {
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    GlobalIni.reset();
  }
  // Creates and opens a project with the given name. The answers are queued first because the
  // command asks for them while it runs; the plan setup is cancelled and the project still opens.
  void Open(TfrmMain& main, const std::string& name) {
    Questions.PressAlways(mrYes);
    main.RunPlansSetupDialog = [](TfrmPlansSetup&) { return mrCancel; };
    Questions.Type(name);
    main.actProjectNewExecute();
    ASSERT_TRUE(main.Ws.ProjectOpen());
  }
  TScriptedQuestions Questions;
  std::vector<std::string> Messages() const { return Questions.Texts(TScriptedQuestions::TKind::Tell); }
};
}  // namespace

TEST_F(MakeWebCommand, AnUnsavedNewObjectIsOnItsPage) {
  TfrmMain main({}, &Questions);
  Open(main, "Web house");
  ASSERT_NE(main.Ws.PlanIni, nullptr);
  // The shown plan's key names both files checked below, the page with .xsl and the plan with
  // .oxrp.
  const std::string key = main.Ws.Plans.at(static_cast<size_t>(main.Ws.ShownPlanIndex)).Key;
  // The object is written straight into the plan's ini in memory: O1 in the object list names the
  // section that describes it. Nothing here saves it, so the command has to.
  main.Ws.PlanIni->WriteString("OBJECTS", "O1", "NEWLABEL");
  main.Ws.PlanIni->WriteInteger("NEWLABEL", "Type", 10);
  main.Ws.PlanIni->WriteString("NEWLABEL", "Caption", "Fresh <label>");
  ASSERT_TRUE(main.Command("actMakeWeb")->isEnabled());
  main.Command("actMakeWeb")->trigger();
  const std::string web = WorkFolder("WEB");
  // Only where the pages went, in the window's language.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Webové stránky jsou uloženy ve složce:\n" + web);
  std::string page;
  ASSERT_EQ(ReadWholeFile(web + key + ".xsl", page), TReadResult::Ok);
  // The caption must arrive escaped: the space in "Fresh <label>" becomes &#160; and the angle
  // brackets become &lt; and &gt;.
  EXPECT_NE(page.find("Fresh&#160;&lt;label&gt;"), std::string::npos);
  EXPECT_FALSE(FileExists(web + "oxr.pub"));
  // The plan's file was written first, so what the page shows is on disk too.
  std::string plan;
  ReadWholeFile(main.Ws.ProjectDir + key + ".oxrp", plan);
  EXPECT_NE(plan.find("NEWLABEL"), std::string::npos);
  main.close();
}

TEST_F(MakeWebCommand, NeedsAnOpenProject) {
  TfrmMain main({}, &Questions);
  Questions.PressAlways(mrYes);
  EXPECT_FALSE(main.Command("actMakeWeb")->isEnabled());
  // Called directly, since a disabled action would not trigger; the method has to turn down the
  // missing project on its own.
  main.actMakeWebExecute();
  EXPECT_FALSE(DirectoryExists(WorkFolder("WEB")));
}

TEST_F(MakeWebCommand, DesignToolBarScreenshotInCzechAt150Percent) {
  // Set before the window is built, so its widgets are created at the larger font.
  TFontScale font(150);
  TfrmMain main({}, &Questions);
  Questions.PressAlways(mrYes);
  // The first activation's picker makes a new project, as the program does off line.
  WorkOffLine(main);
  main.RunPicker = [](TfrmOpenProject&) { return mrAbort; };
  main.RunPlansSetupDialog = [](TfrmPlansSetup&) { return mrCancel; };
  Questions.Type("Hala web");
  main.show();
  QApplication::processEvents();
  ASSERT_TRUE(main.Ws.ProjectOpen());
  main.btnSetModeDesign->setChecked(true);
  QApplication::processEvents();
  ASSERT_NE(main.btnMakeWeb, nullptr);
  EXPECT_TRUE(main.btnMakeWeb->isVisible());
  EXPECT_EQ(main.btnMakeWeb->text().toStdString(), "Vytvořit webové stránky");
  // A button narrower than its size hint would cut off the long Czech text.
  EXPECT_GE(main.btnMakeWeb->width(), main.btnMakeWeb->sizeHint().width());
  EXPECT_FALSE(SaveScreenshot(main.tlbDesignMode, "design_toolbar_cs_150").empty());
  EXPECT_FALSE(SaveScreenshot(&main, "main_design_cs_150").empty());
  main.close();
}
