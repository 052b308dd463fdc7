// The main window's device manager command: the hardware list is loaded again after the manager,
// with what OK saved, and also when the manager broke off with an exception.
#include <gtest/gtest.h>

#include <QTimer>

#include "TestEnvironment.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "common/FileOperations.h"
#include "common/Globals.h"
#include "common/SpecialFolders.h"
#include "deploy/ProjectsFolder.h"
#include "platform/FileIO.h"
#include "ui/devices/Frm_spravcezarizeni.h"

namespace {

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
    Main.reset();
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    GlobalIni.reset();
  }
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
    QTimer::singleShot(0, &manager, [&manager] { manager.btnOK_GlobalLang->click(); });
    return manager.ShowModal();
  };
  Main->actSpravceZarizeniExecute();
  EXPECT_EQ(Main->LastResult, mrOk);
  ASSERT_EQ(Units(), 1);
}

TEST_F(DeviceManagerCommand, CancelOrAnExceptionLeavesTheListAsTheProjectHasIt) {
  Main->RunDeviceManager = [](TfrmSpravceZarizeni& manager) {
    manager.Devices().AddUnit(3110, 0, 0, nullptr);
    throw std::runtime_error("broken");
    return mrCancel;
  };
  Main->Ws.HardwareList.clear();
  EXPECT_THROW(Main->actSpravceZarizeniExecute(), std::runtime_error);
  EXPECT_EQ(Units(), 0);
  EXPECT_FALSE(Main->Ws.HardwareList.empty()) << "loaded again, with its system module";
}

}  // namespace
