// The main window's device manager command: the hardware list is loaded again after the manager,
// with what OK saved, and also when the manager broke off with an exception; the first opens the
// window prepares.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <map>

#include "TestEnvironment.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "common/FileOperations.h"
#include "common/Globals.h"
#include "common/SpecialFolders.h"
#include "deploy/ProjectsFolder.h"
#include "platform/FileIO.h"
#include "ui/devices/Frm_spravcezarizeni.h"
#include "ui/iosetup/Frm_iosetup.h"

namespace {

// Each test starts with a main window that has a minimal project open, in a projects folder
// emptied before and after. The project names no units, so what Units() counts comes from the test
// itself.
class DeviceManagerCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    OpenGlobalIni();
    const std::string dir = ProjectsFolder() + "Devices";
    ForceDirectories(dir);
    WriteFileAtomic(dir + "/project.oxrm", "[SETUP]\r\nNAME=Devices\r\n[PLANS]\r\nPLAN1=plan1\r\n");
    Main = std::make_unique<TfrmMain>(std::vector<std::string>{}, &Questions);
    Questions.PressAlways(mrNo);
    Main->Ws.ProjectFile = dir + "/project.oxrm";
    Main->actProjectOpenExecute(false);
    ASSERT_TRUE(Main->Ws.ProjectOpen());
  }
  void TearDown() override {
    // The window is destroyed before the project files and GlobalIni that it works with are taken
    // away.
    Main.reset();
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    GlobalIni.reset();
  }
  // Leaves out null entries and the system module, so a freshly loaded list of this project counts
  // 0 although it is not empty.
  int Units() const {
    int n = 0;
    for (const auto& m : Main->Ws.HardwareList) n += m && m->TypeCode != mtSystemModule;
    return n;
  }
  TScriptedQuestions Questions;
  std::unique_ptr<TfrmMain> Main;
  std::vector<std::string> Messages() const { return Questions.Texts(TScriptedQuestions::TKind::Tell); }
};

TEST_F(DeviceManagerCommand, WhatOKSavedIsInTheMainWindowsListAfterwards) {
  Main->RunDeviceManager = [](TfrmSpravceZarizeni& manager) {
    THardware_Module* unit = manager.Devices().AddUnit(3110, 0, 0, nullptr);
    unit->BusAddress = 0x21;
    // ShowModal does not return until the dialog closes, so the click has to be queued first; the
    // zero timer fires once the modal loop runs.
    QTimer::singleShot(0, &manager, [&manager] { manager.btnOK_GlobalLang->click(); });
    return manager.ShowModal();
  };
  Main->actSpravceZarizeniExecute();
  EXPECT_EQ(Main->LastResult, mrOk);
  ASSERT_EQ(Units(), 1);
}

TEST_F(DeviceManagerCommand, CancelOrAnExceptionLeavesTheListAsTheProjectHasIt) {
  Main->RunDeviceManager = [](TfrmSpravceZarizeni& manager) {
    // Added but not saved, so the reloaded list must not contain it.
    manager.Devices().AddUnit(3110, 0, 0, nullptr);
    throw std::runtime_error("broken");
    // Never reached, but without it the lambda would deduce void and not fit the handler's result
    // type.
    return mrCancel;
  };
  // Emptied by hand, so that a system module found afterwards can only come from the reload, which
  // must happen although the exception still reaches the caller.
  Main->Ws.HardwareList.clear();
  EXPECT_THROW(Main->actSpravceZarizeniExecute(), std::runtime_error);
  EXPECT_EQ(Units(), 0);
  EXPECT_FALSE(Main->Ws.HardwareList.empty()) << "loaded again, with its system module";
}

}  // namespace

namespace {

// Maps each path to the file's bytes, so comparing two such maps finds added, removed and changed
// files in one check.
std::map<std::string, std::string> FilesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(entry.path().string(), bytes), TReadResult::Ok);
    files[entry.path().string()] = bytes;
  }
  return files;
}

// What the main window prepares once its first project is open shows nothing, tells nothing and
// writes nothing; the IO editor it made is the one the command opens.
TEST_F(DeviceManagerCommand, PreparedFirstOpensShowTellAndWriteNothing) {
  const std::string dir = ExtractFilePath(Main->Ws.ProjectFile);
  const auto before = FilesOf(dir);
  ASSERT_EQ(Main->IOSetup, nullptr);
  Main->PrepareFirstOpens();
  // Later rounds pick up events that handlers of an earlier round have queued.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_NE(Main->IOSetup, nullptr);
  EXPECT_FALSE(Main->IOSetup->isVisible());
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_TRUE(w == Main.get() || !w->isVisible()) << w->objectName().toStdString();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(FilesOf(dir), before);
  // Kept to compare addresses: IOSetupEditor() has to hand out this same window, not build a
  // second one.
  const TfrmIOSetup* prepared = Main->IOSetup.get();
  EXPECT_EQ(&Main->IOSetupEditor(), prepared);
}

}  // namespace
