// Loading the controller's own project: a configurator's or user's connection, and the picker's
// restore from the controller, against the virtual controller on loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "BuiltInLanguage.h"
#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "app/Frm_openproject.h"
#include "app/ProjectFromController.h"
#include "deploy/FileStoreUpload.h"
#include "link/ControllerMapAccess.h"
#include "link/IDInfo.h"
#include "tests/app/ConnectToController.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace fs = std::filesystem;

namespace {
// Each test gets its own virtual controller, UDP server and main window. The members' declaration
// order matters: Server keeps a reference to Controller and Main a pointer to Questions, and since
// C++ destroys members in reverse order, each user goes before the thing it uses.
class LoadFromController : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Port 0 leaves the choice of a free port to the system, so the tests ask Server.Port() for
    // the real number.
    ASSERT_TRUE(Server.Start(0, error)) << error;
    Questions.PressAlways(mrYes);
  }
  // The link is closed here, while Server is still alive to answer; the members are destroyed only
  // after TearDown.
  void TearDown() override { Main.actDisConnectExecute(); }

  // A build run's file store with the project "Hall" in it, written over an administrator's link.
  void StoreProjectInController() {
    // Works through a second window with its own questions, so its messages never reach Messages()
    // or Said(). A failed ASSERT in here returns from this helper only; the calling test runs on
    // and meets the failure at its own checks.
    const std::string dir = MakeTestDir("Hall");
    PutFile(dir + "/project.oxrm", "[SETUP]\r\nNAME=Hall\r\nPROJECTID={AAAAAAAA-1111-2222-3333-444444444444}\r\n");
    PutFile(dir + "/PLAN1.jpg", "plan one");
    TScriptedQuestions questions;
    TfrmMain admin({}, &questions);
    admin.RunConnect = TConnectTo{Server.Port()};
    admin.actConnectExecute(true);
    ASSERT_NE(admin.Ws.CommThread, nullptr);
    bool plansUploaded = false;
    TKPXUploadResult r = MakeAndWriteAllKPXFile(dir + "/project.oxrm", admin.Ws.CommThread.get(), nullptr, plansUploaded);
    ASSERT_TRUE(r.Ok) << (r.Notes.empty() ? "" : r.Notes.back());
    // The build run that stored it also named the project in the controller.
    TIDInfo entry;
    // The entry is read first and then changed in two fields, so whatever else the controller
    // keeps in it is written back as it was. The identifier must match PROJECTID in the stored
    // file, as the tests compare against that same text.
    ASSERT_TRUE(GetTIDInfo(admin.Ws.CommThread.get(), &entry));
    entry.SetProjectID("{AAAAAAAA-1111-2222-3333-444444444444}");
    entry.SetName("Hall");
    ASSERT_TRUE(SetTIDInfo(admin.Ws.CommThread.get(), &entry));
    // The administrator leaves before the test connects Main to the same server.
    admin.actDisConnectExecute();
  }
  // Looks for the text anywhere in a message, so a message with details around the text counts
  // too.
  bool Said(const char* text) const {
    for (const auto& m : Messages())
      if (m.find(text) != std::string::npos) return true;
    return false;
  }

  TVirtualController Controller{"", false};
  TVcUdpServer Server{Controller};
  // The main window's and its connection dialog's messages.
  std::vector<std::string> Messages() const { return Questions.Texts(TScriptedQuestions::TKind::Tell); }
  TScriptedQuestions Questions;
  TfrmMain Main{{}, &Questions};
};
}  // namespace

TEST_F(LoadFromController, AConfiguratorsMenuConnectOpensTheControllersProject) {
  StoreProjectInController();
  // The second argument picks the access level; with the port alone, as in the helper above, the
  // connection is an administrator's.
  Main.RunConnect = TConnectTo{Server.Port(), "rbKonfig"};
  Main.actConnectExecute(true);
  ASSERT_NE(Main.Ws.CommThread, nullptr);
  EXPECT_FALSE(Main.ProgramEnded);
  ASSERT_TRUE(Main.Ws.ProjectOpen()) << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(Main.Ws.Caption, "Hall");
  EXPECT_TRUE(Main.Ws.ProjectFromController);
  EXPECT_EQ(Main.Ws.OriginText, " {CPU}");
  EXPECT_EQ(Main.Ws.ProjectID, "{AAAAAAAA-1111-2222-3333-444444444444}");
  // Shows that the restored copy was opened and not the "Hall" folder the helper uploaded from,
  // which still exists on disk.
  EXPECT_NE(Main.Ws.ProjectFile.find("/OXR/RESTORE/BACKUP/project/"), std::string::npos) << Main.Ws.ProjectFile;
  // The picture went in as PLAN1.jpg and is looked for as PLAN1.JPG, so on a case-sensitive file
  // system this pins the upper-case name of the restored copy.
  EXPECT_TRUE(fs::exists(Main.Ws.ProjectDir + "PLAN1.JPG"));
  EXPECT_FALSE(Said("'Hall'")) << "the controller's own project is no foreign one";
}

TEST_F(LoadFromController, AnAdministratorsMenuConnectKeepsTheOpenProject) {
  StoreProjectInController();
  Main.RunConnect = TConnectTo{Server.Port()};
  Main.actConnectExecute(true);
  ASSERT_NE(Main.Ws.CommThread, nullptr);
  // The project is in the controller and the link is up, yet nothing is opened: what differs from
  // the configurator's test is the level.
  EXPECT_FALSE(Main.Ws.ProjectOpen());
  EXPECT_FALSE(Main.Ws.ProjectFromController);
}

TEST_F(LoadFromController, TheFirstActivationOfAUserWithoutAStoredProjectEndsTheProgram) {
  // Nothing was stored in the controller here. Each level gets a new window and new questions, so
  // ProgramEnded and the messages of the first round cannot satisfy the second.
  for (const char* level : {"rbKonfig", "rbUser"}) {
    TScriptedQuestions questions;
    TfrmMain first({}, &questions);
    first.RunConnect = TConnectTo{Server.Port(), level};
    first.FirstActivation();
    EXPECT_TRUE(first.ProgramEnded) << level;
    EXPECT_FALSE(first.Ws.ProjectOpen());
    const auto shown = questions.Texts(TScriptedQuestions::TKind::Tell);
    ASSERT_FALSE(shown.empty()) << level;
    const std::string text = first.Ws.Language->GetGlobalText("textMSG_LoadProjectError", "");
    // rfind with start 0 yields 0 only when the message begins with the text, which leaves room
    // for a reason after it.
    EXPECT_EQ(shown.back().rfind(text, 0), 0u) << shown.back();
    first.actDisConnectExecute();
  }
}

TEST_F(LoadFromController, ThePickersRestoreButtonLoadsWithAThreadOnly) {
  // Starts as true so that the check for false fails if the picker is never run. The second half
  // works the other way round: the value left over is false and true is expected.
  bool enabled = true;
  Main.RunPicker = [&](TfrmOpenProject& picker) {
    enabled = picker.btnLoadFromPLC->isEnabled();
    return mrCancel;
  };
  Main.actProjectOpenExecute(true);
  EXPECT_FALSE(enabled) << "off line";

  StoreProjectInController();
  Main.RunConnect = TConnectTo{Server.Port()};
  Main.actConnectExecute(true);
  ASSERT_NE(Main.Ws.CommThread, nullptr);
  Main.RunPicker = [&](TfrmOpenProject& picker) {
    enabled = picker.btnLoadFromPLC->isEnabled();
    // The click closes the picker with the button's own result, and that result is handed on as if
    // the user had pressed it.
    picker.btnLoadFromPLC->click();
    return picker.ModalResult();
  };
  Main.actProjectOpenExecute(true);
  EXPECT_TRUE(enabled);
  ASSERT_TRUE(Main.Ws.ProjectOpen()) << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(Main.Ws.Caption, "Hall");
  EXPECT_TRUE(Main.Ws.ProjectFromController);
  EXPECT_EQ(Main.LastResult, mrOk);
  EXPECT_FALSE(Main.ProgramEnded);
}

TEST_F(LoadFromController, ARestoreFromAControllerWithoutABackupEndsTheProgram) {
  Main.RunConnect = TConnectTo{Server.Port()};
  Main.actConnectExecute(true);
  ASSERT_NE(Main.Ws.CommThread, nullptr);
  // The picker answers mrRetry without a click. The checks below show that this answer starts the
  // restore, which finds nothing stored.
  Main.RunPicker = [](TfrmOpenProject&) { return mrRetry; };
  Main.actProjectOpenExecute(true);
  EXPECT_TRUE(Main.ProgramEnded);
  EXPECT_FALSE(Main.Ws.ProjectOpen());
  EXPECT_TRUE(Said(Main.Ws.Language->GetGlobalText("textMSG_LoadProjectError", "").c_str()));
  // The reason is in the window's language too, and the English details stay in the log.
  EXPECT_TRUE(Said(Main.Ws.Language->GetGlobalText("textMSG_LoadProjectNoBackup", "").c_str()));
  // Guards against the internal English reason leaking into a message box; Said() would find it
  // even inside a longer message.
  EXPECT_FALSE(Said("the controller holds no project backup"));
}

// Each reason a load from the controller gives comes from the language files.
TEST(ReadProjectFromController, TheReasonsAreInBothLanguageFiles) {
  // The same three keys for Czech (1029) and English (1033). A reworded language file has to be
  // matched here, since the texts are compared in full.
  const struct {
    int Lcid;
    const char* Key;
    const char* Text;
  } cases[] = {
      {1029, "textMSG_LoadProjectNotConnected", "Program není připojen k řídicímu systému."},
      {1029, "textMSG_LoadProjectStoreUnread", "Souborový prostor řídicího systému se nepodařilo přečíst."},
      {1029, "textMSG_LoadProjectNoBackup", "Řídicí systém nemá zálohu projektu, kterou by šlo přečíst."},
      {1033, "textMSG_LoadProjectNotConnected", "The program is not connected to a controller."},
      {1033, "textMSG_LoadProjectStoreUnread", "The controller's file store could not be read."},
      {1033, "textMSG_LoadProjectNoBackup", "The controller holds no project backup that could be read."},
  };
  for (const auto& c : cases) {
    auto language = BuiltInLanguage(c.Lcid);
    // A missing key gives the default "?", which equals none of the texts, so a gap in a language
    // file fails here with its language and key.
    EXPECT_EQ(language->GetGlobalText(c.Key, "?"), c.Text) << c.Lcid << " " << c.Key;
  }
  // Ties the table to the code: a load with a null thread must report one of the keys listed
  // above.
  const TControllerProject r = ReadProjectFromController(nullptr, nullptr, 1 << 20);
  ASSERT_NE(r.ErrorKey, nullptr);
  EXPECT_STREQ(r.ErrorKey, "textMSG_LoadProjectNotConnected");
}

TEST(ReadProjectFromController, WithoutAThreadNothingIsRead) {
  // A null thread is a valid call that comes back with a filled Error and Ok() false.
  TControllerProject r = ReadProjectFromController(nullptr, nullptr, 1 << 20);
  EXPECT_FALSE(r.Ok());
  EXPECT_FALSE(r.Error.empty());
}
