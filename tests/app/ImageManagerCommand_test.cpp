// The main window's image library command and the plan setup a new project opens with.
#include <gtest/gtest.h>

#include <QApplication>

#include "FileTestUtil.h"
#include "OffLineConnect.h"
#include "TestEnvironment.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "app/Frm_openproject.h"
#include "app/ProjectLifecycle.h"
#include "common/FileOperations.h"
#include "common/Globals.h"
#include "platform/FileIO.h"
#include "ui/plans/Frm_imgmanager.h"
#include "ui/plans/Frm_planssetup.h"

namespace {

// Fixture for a window with a one-plan project already open. Questions is declared before main, so
// the object whose address the window receives outlives it.
class ImageManagerCommand : public ::testing::Test {
 protected:
  // The order matters: the project files exist before the open command reads them, and the
  // connection and picker answers are set before anything can ask for them. The access level is
  // raised last and then applied, since setting Ws.AccessLevel is a separate step from updating
  // the actions.
  void SetUp() override {
    OpenGlobalIni();
    Dir = MakeTestDir("imgmanager-command") + "/";
    PutFile(Dir + "PLAN1.oxrp", "[SETUP]\r\n[OBJECTS]\r\n");
    PutFile(Dir + "project.oxrm", "[SETUP]\r\nNAME=Dům\r\n[PLANS]\r\nPLAN1=Přízemí\r\n");
    main = std::make_unique<TfrmMain>(std::vector<std::string>{}, &Questions);
    WorkOffLine(*main);
    main->RunPicker = [](TfrmOpenProject&) { return mrCancel; };
    main->Ws.ProjectFile = Dir + "project.oxrm";
    main->actProjectOpenExecute(false);
    main->Ws.AccessLevel = alAdmin;
    main->ApplyAccessLevelToUi();
  }
  void TearDown() override {
    main.reset();
    GlobalIni.reset();
  }
  std::string Dir;
  TScriptedQuestions Questions;
  std::unique_ptr<TfrmMain> main;
  std::vector<std::string> Messages() const { return Questions.Texts(TScriptedQuestions::TKind::Tell); }
};

TEST_F(ImageManagerCommand, IsShownAndEnabledInDesignModeOnly) {
  QAction* command = main->Command("actImageManager");
  EXPECT_TRUE(command->isVisible());
  EXPECT_FALSE(command->isEnabled());
  EXPECT_TRUE(main->miProjekt->actions().contains(command));
  main->btnSetModeDesign->setChecked(true);
  EXPECT_TRUE(command->isEnabled());
  main->btnSetModeManager->setChecked(true);
  EXPECT_FALSE(command->isEnabled());
}

// Both flags start each round at the value that the expected change would flip. Cancel must keep
// PlansUploaded true while OK turns it false, and PictureCacheStale must go from false to true in
// both rounds.
TEST_F(ImageManagerCommand, OkForcesThePlansUploadAndEitherWayThePicturesAreReadAgain) {
  main->btnSetModeDesign->setChecked(true);
  for (const TModalResult result : {mrCancel, mrOk}) {
    main->Ws.PlansUploaded = true;
    main->Ws.PictureCacheStale = false;
    // Declared inside the loop, so a round in which the dialog handler is not called leaves it
    // empty and fails the folder check.
    std::string listed;
    main->RunImageManager = [&](TfrmImageManager& manager) {
      listed = manager.Library.ImageDir;
      return result;
    };
    main->Command("actImageManager")->trigger();
    EXPECT_EQ(listed, Dir + "IMGLIB/");
    EXPECT_EQ(main->Ws.PlansUploaded, result != mrOk);
    EXPECT_TRUE(main->Ws.PictureCacheStale);
  }
}

class NewProjectPlanSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    OpenGlobalIni();
  }
  void TearDown() override {
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    GlobalIni.reset();
  }
};

TEST_F(NewProjectPlanSetup, ANewProjectOpensThePlanSetupOfItsFirstPlan) {
  TScriptedQuestions questions;
  TfrmMain main({}, &questions);
  WorkOffLine(main);
  // Queued before the command runs, because the new project asks for its name while
  // actProjectNewExecute is still executing.
  questions.Type("Sklep");
  std::string shownCaption;
  // The proposed caption is read before it is overwritten; the typed one must then end up in the
  // only plan.
  main.RunPlansSetupDialog = [&](TfrmPlansSetup& dialog) {
    shownCaption = dialog.lbledtPlanCaption->text().toStdString();
    dialog.lbledtPlanCaption->setText("Suterén");
    return mrOk;
  };
  main.actProjectNewExecute();
  ASSERT_TRUE(main.Ws.ProjectOpen());
  EXPECT_FALSE(shownCaption.empty());
  ASSERT_EQ(main.Ws.Plans.size(), 1u);
  EXPECT_EQ(main.Ws.Plans[0].Caption, "Suterén");
}

}  // namespace
